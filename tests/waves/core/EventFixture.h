/*
 * Helpers for tests of level events: a component that records the events delivered to it, level
 * settings with ready-made events, and builders for receivers on root or child objects.
 * LevelSettings delivers to registered receivers, and each one answers from its listensTo list
 * whether an event concerns it. The builders fill that list first and register last, so a receiver
 * is complete when it becomes known.
 */
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "tests/waves/core/LevelFixture.h"
#include "waves/core/ILevelEventReceiver.h"
#include "waves/core/LevelCustomEvent.h"
#include "waves/core/LevelSettings.h"

namespace waves::test {

/// A receiver component that records what it hears; `onReceive` runs inside each delivery.
class RecordingReceiver : public eng::MonoBehaviour, public ILevelEventReceiver {
    ENG_COMPONENT(RecordingReceiver, eng::MonoBehaviour)
public:
    struct Heard {
        std::string name;
        eng::Vector3 origin;
    };

    std::vector<std::string> listensTo;
    std::vector<Heard> heard;
    // May be left empty. It is called after the event was added to heard, so the callback finds
    // the current delivery as the last entry.
    std::function<void(RecordingReceiver&, std::string_view, const eng::Vector3&)> onReceive;

    void ValidateEventNames() override {}
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override {
        // The name arrives as a view, so it is copied to stay valid after the delivery.
        heard.push_back({std::string(eventName), origin});
        if (onReceive) onReceive(*this, eventName, origin);
    }
    // Compares whole names, case included; an empty list listens to nothing.
    bool ListensToEvent(std::string_view eventName) override {
        return std::find(listensTo.begin(), listensTo.end(), eventName) != listensTo.end();
    }
    // Registers by raw pointer together with the transform, from which a position or place in the
    // hierarchy can be read.
    void RegisterReceiver() override { LevelSettings::RegisterEventReceiver(this, transform()); }
    void UnregisterReceiver() override { LevelSettings::UnregisterEventReceiver(this); }
};

inline LevelCustomEvent Definition(std::string name, LevelEventReceiveMode mode,
                                   LevelEventReceiverFilter filter = LevelEventReceiverFilter::AllReceivers) {
    LevelCustomEvent definition(std::move(name));
    definition.receiveMode = mode;
    definition.receiverFilter = filter;
    return definition;
}

/// Level settings defining "Boom" (mode 0, all receivers) and "Hit" (mode 5, all), plus `extra`.
inline eng::Ref<LevelSettings> SpawnLevelSettings(eng::test::TestWorld& world,
                                                  std::vector<LevelCustomEvent> extra = {}) {
    eng::Ref<LevelSettings> settings;
    // The settings are filled in inside the spawn callback, so they are complete when Spawn
    // returns.
    world.Spawn("Level", [&](eng::GameObject& go) {
        settings = waves::test::AddLevelSettings(go);
        settings->useWaves = false;  // no levels: the start-up checks stay quiet
        settings->customEvents.push_back(Definition("Boom", LevelEventReceiveMode::Always));
        settings->customEvents.push_back(Definition("Hit", LevelEventReceiveMode::OriginChildren));
        // Extra definitions come after "Boom" and "Hit" and are moved out of the by-value
        // parameter, so the caller's own vector is untouched when passed as a copy.
        for (auto& definition : extra) settings->customEvents.push_back(std::move(definition));
    });
    return settings;
}

/// A root object at `position` carrying a receiver of `names`, registered unless told otherwise.
inline eng::Ref<RecordingReceiver> SpawnReceiver(eng::test::TestWorld& world, const std::string& name,
                                                 const eng::Vector3& position, std::vector<std::string> names,
                                                 bool registered = true) {
    eng::Ref<RecordingReceiver> receiver;
    world.Spawn(name, [&](eng::GameObject& go) {
        go.transform()->SetPosition(position);
        receiver = go.AddComponent<RecordingReceiver>();
        receiver->listensTo = std::move(names);
    });
    // With registered set to false the receiver exists but is unknown to LevelSettings until the
    // test registers it.
    if (registered) receiver->RegisterReceiver();
    return receiver;
}

/// A receiver on a new child of `parent`, at the parent's position plus `offset`.
inline eng::Ref<RecordingReceiver> AddChildReceiver(eng::Ref<eng::Transform> parent, const std::string& name,
                                                    std::vector<std::string> names, bool registered = true,
                                                    const eng::Vector3& offset = eng::Vector3::zero()) {
    const eng::Ref<eng::GameObject> child = eng::GameObject::Create(name);
    // Passing false keeps the local pose instead of the world pose. The offset set next is in the
    // parent's space, so a rotated or scaled parent turns or stretches it.
    child->transform()->SetParent(parent, false);
    child->transform()->SetLocalPosition(offset);
    const eng::Ref<RecordingReceiver> receiver = child->AddComponent<RecordingReceiver>();
    receiver->listensTo = std::move(names);
    if (registered) receiver->RegisterReceiver();
    return receiver;
}

}  // namespace waves::test
