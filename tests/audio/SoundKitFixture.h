#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/CustomEventReceiver.h"
#include "audio/EventSounds.h"
#include "audio/ForwardCalls.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioCallLog.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/testing/TestWorld.h"

namespace audio::test {

/// A child object of `parent`, parented before any component is added so nothing wakes early.
inline eng::Ref<eng::GameObject> Child(eng::GameObject& parent, const std::string& name) {
    eng::Ref<eng::GameObject> child = eng::GameObject::Create(name);
    child->transform()->SetParent(parent.transform());
    return child;
}

/// A voice object under `group`: an AudioSource of that volume, a SoundVariation and its updater.
inline eng::Ref<SoundVariation> AddVoice(eng::GameObject& group, const std::string& name, int weight = 1,
                                         float volume = 1.0f) {
    eng::Ref<eng::GameObject> go = Child(group, name);
    eng::Ref<eng::AudioSource> source = go->AddComponent<eng::AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetVolume(volume);
    eng::Ref<SoundVariation> voice = go->AddComponent<SoundVariation>();
    voice->weight = weight;
    go->AddComponent<SoundVariationUpdater>();
    return voice;
}

/// A silent mono 44100 Hz clip of that length, set on the voice's source.
inline eng::Ref<eng::AudioClip> GiveClip(SoundVariation& voice, float seconds,
                                         const std::string& name = "clip") {
    eng::Ref<eng::AudioClip> clip =
        eng::AudioClip::Create(name, static_cast<int>(seconds * 44100.0f + 0.5f), 1, 44100);
    voice.GetComponent<eng::AudioSource>()->SetClip(clip);
    return clip;
}

/// A group object under the manager's object.
inline eng::Ref<SoundGroup> AddGroup(eng::GameObject& director, const std::string& name,
                                     const std::function<void(SoundGroup&)>& configure = {}) {
    eng::Ref<eng::GameObject> go = Child(director, name);
    eng::Ref<SoundGroup> group = go->AddComponent<SoundGroup>();
    if (configure) configure(*group);
    return group;
}

/// A custom-event receiver that records each event it receives as "name (x, y, z)", optionally with a
/// reaction. It subscribes to the names of `events` (set before it wakes) and registers its own
/// transform while enabled.
class RecordingReceiver : public eng::MonoBehaviour, public ICustomEventReceiver {
    ENG_COMPONENT(RecordingReceiver, eng::MonoBehaviour)
public:
    std::vector<std::string> events;
    /// Names GetAllEvents lists that it does not subscribe to.
    std::vector<std::string> unsubscribed;
    /// Names it subscribes to that GetAllEvents does not list (so it never registers for them).
    std::vector<std::string> unlisted;
    std::vector<std::string> received;
    std::function<void(std::string_view)> onReceive;
    bool registerOnEnable = true;
    bool unregisterOnDisable = true;

    void CheckForIllegalCustomEvents() override {}
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override {
        received.push_back(std::string(eventName) + " (" + eng::FormatFloat(origin.x) + ", " +
                           eng::FormatFloat(origin.y) + ", " + eng::FormatFloat(origin.z) + ")");
        if (onReceive) onReceive(eventName);
    }
    bool SubscribesToEvent(std::string_view eventName) override {
        return std::find(events.begin(), events.end(), eventName) != events.end() ||
               std::find(unlisted.begin(), unlisted.end(), eventName) != unlisted.end();
    }
    void RegisterReceiver() override { SoundDirector::RegisterEventReceiver(*this, transform()); }
    void UnregisterReceiver() override { SoundDirector::UnregisterEventReceiver(*this); }
    std::vector<EventSoundSetting> GetAllEvents() override {
        std::vector<EventSoundSetting> all;
        for (const auto* list : {&events, &unsubscribed}) {
            for (const std::string& name : *list) all.emplace_back().customEventName = name;
        }
        return all;
    }

protected:
    void OnEnable() override {
        if (registerOnEnable) RegisterReceiver();
    }
    void OnDisable() override {
        if (unregisterOnDisable) UnregisterReceiver();
    }
};

/// Runs `call` from its Awake, before the manager's own (put it on the manager's object to act inside
/// the manager's start-up, while it is not ready).
class EarlyCaller : public eng::MonoBehaviour {
    ENG_COMPONENT(EarlyCaller, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kDirector - 1))
public:
    std::function<void()> call;

protected:
    void Awake() override {
        if (call) call();
    }
};

/// A test world with audio installed and its call log on; tests record what they observe in `calls`.
class SoundKitTest : public ::testing::Test {
public:
    SoundKitTest() {
        world.engine().Install<eng::Audio>();
        world.audio().SetCallLogging(true);
    }

    /// Spawns the manager's object: `build` adds its children first, then the manager is added with
    /// `configure` applied, and everything wakes together.
    eng::Ref<SoundDirector> SpawnDirector(const std::function<void(eng::GameObject&)>& build = {},
                                          const std::function<void(SoundDirector&)>& configure = {},
                                          const std::string& name = "SoundDirector") {
        eng::Ref<SoundDirector> director;
        world.Spawn(name, [&](eng::GameObject& go) {
            if (build) build(go);
            director = go.AddComponent<SoundDirector>();
            if (configure) configure(*director);
        });
        return director;
    }

    /// A playlist player object with its two sources (play on awake off); `configure` runs before it
    /// wakes.
    eng::Ref<PlaylistPlayer> SpawnPlayer(const std::string& name,
                                         const std::function<void(PlaylistPlayer&)>& configure = {}) {
        eng::Ref<PlaylistPlayer> player;
        world.Spawn(name, [&](eng::GameObject& go) {
            go.AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
            go.AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
            player = go.AddComponent<PlaylistPlayer>();
            if (configure) configure(*player);
        });
        return player;
    }

    static std::string Num(float value) { return eng::FormatFloat(value); }

    /// The recorded calls whose text starts with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        }
        return out;
    }

    std::vector<std::string> calls;
    // Last, so the engine shuts down before the recorders it may still call go away.
    eng::test::TestWorld world;
};

}  // namespace audio::test
