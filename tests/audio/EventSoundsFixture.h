#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/EventSounds.h"
#include "audio/SoundDirector.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics3d/Colliders.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {

/// A manager built in code: groups of one 10 s voice each (the event groups "E0".."E48", "A" and "B" on
/// the buses "Bus1" and "Bus2", "C" on no bus), the custom event "Boom", one playlist player, a
/// listener; 2D and 3D physics and animation installed, 1/64 s frames.
class EventSoundsTest : public LiveVoices {
public:
    EventSoundsTest() {
        world.engine().Install<eng::Physics2D>();
        world.engine().Install<eng::Animation>();
    }

    /// `build` adds more groups to the manager's object.
    eng::Ref<SoundDirector> Manager(const std::function<void(SoundDirector&)>& configure = {},
                                    const std::function<void(eng::GameObject&)>& build = {}) {
        return Spawn(
            [&](eng::GameObject& go) {
                for (int n = 0; n < kEventSoundKindCount; ++n)
                    ClipGroup(go, "E" + std::to_string(n), 1, 10.0f);
                ClipGroup(go, "A", 1, 10.0f, [](SoundGroup& g) { g.busIndex = 2; });
                ClipGroup(go, "B", 1, 10.0f, [](SoundGroup& g) { g.busIndex = 3; });
                ClipGroup(go, "C", 1, 10.0f);
                if (build) build(go);
            },
            [&](SoundDirector& d) {
                d.buses.resize(2);
                d.buses[0].name = "Bus1";
                d.buses[1].name = "Bus2";
                d.customEvents = {CustomEventDefinition("Boom")};
                if (configure) configure(d);
            });
    }

    /// Where the actors and the objects they touch stand: away from the manager's listener follower,
    /// whose trigger sphere would otherwise raise real 3D contacts beside the injected ones.
    static constexpr eng::Vector3 kApart{0.0f, 0.0f, 1000.0f};

    /// An object with an EventSounds configured by `configure` before it wakes, and 2D and 3D colliders
    /// that the injected physics messages name.
    eng::Ref<EventSounds> Actor(const std::function<void(EventSounds&)>& configure,
                                const std::function<void(eng::GameObject&)>& build = {},
                                const std::string& name = "Actor") {
        eng::Ref<EventSounds> events;
        world.Spawn(name, [&](eng::GameObject& go) {
            go.transform()->SetPosition(kApart);
            go.AddComponent<eng::BoxCollider2D>();
            go.AddComponent<eng::SphereCollider>();
            if (build) build(go);
            events = go.AddComponent<EventSounds>();
            if (configure) configure(*events);
        });
        return events;
    }

    /// Another object to touch, on that layer with that tag.
    eng::Ref<eng::GameObject> Other(int layer = 0, const std::string& tag = "Untagged") {
        return world.Spawn("Other", [&](eng::GameObject& go) {
            go.SetLayer(layer);
            go.SetTag(tag);
            go.transform()->SetPosition(kApart);
            go.AddComponent<eng::BoxCollider2D>();
            go.AddComponent<eng::SphereCollider>();
        });
    }

    static EventSoundAction Play(const std::string& group) {
        EventSoundAction action;
        action.soundGroup = group;
        return action;
    }

    /// Every switch on, each setting playing "E<n>"; the custom event "Boom" plays "E16" and entering
    /// the animator state "Idle" plays "E27".
    static void EverySwitchOn(EventSounds& e) {
        e.usePoolEvents = true;
        e.useApplicationEvents = true;
        for (int n = 0; n < kEventSoundKindCount; ++n) {
            const auto kind = static_cast<EventSoundKind>(n);
            if (bool* on = e.SwitchFor(kind)) *on = true;
            if (EventSoundSetting* setting = e.SettingFor(kind))
                setting->actions = {Play("E" + std::to_string(n))};
        }
        EventSoundSetting custom;
        custom.isCustomEventSetting = true;
        custom.customEventActive = true;
        custom.customEventName = "Boom";
        custom.actions = {Play("E16")};
        e.customEventSettings = {custom};
        EventSoundSetting state;
        state.stateWatchActive = true;
        state.stateName = "Idle";
        state.actions = {Play("E27")};
        e.animatorStateSettings = {state};
    }

    /// The groups with a playing voice, in the manager's order.
    static std::vector<std::string> Playing() {
        std::vector<std::string> out;
        for (const std::string& name : SoundDirector::GroupNames()) {
            const GroupInfo* info = SoundDirector::GetGroupInfo(name);
            if (info == nullptr) continue;
            if (std::any_of(info->voices.begin(), info->voices.end(),
                            [](const VoiceInfo& v) { return v.voice && v.voice->IsPlaying(); }))
                out.push_back(name);
        }
        return out;
    }

    /// The groups playing now, then every voice stopped.
    static std::vector<std::string> TakePlaying() {
        std::vector<std::string> out = Playing();
        SoundDirector::StopAllGroups();
        return out;
    }
};

}  // namespace audio::test
