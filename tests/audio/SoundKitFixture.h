#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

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

/// A test world with audio installed and every stubbed forward call recorded in `calls`.
class SoundKitTest : public ::testing::Test {
public:
    SoundKitTest() {
        world.engine().Install<eng::Audio>();
        ForwardCalls& f = ForwardCalls::Get();
        f.removeFollowerChildren = [this] { calls.push_back("RemoveFollowerChildren"); };
        f.fireCustomEvent = [this](std::string_view name, eng::Ref<eng::Transform>) {
            calls.push_back("FireCustomEvent " + std::string(name));
        };
        f.runEventActions = [this](EventSounds&, int number) {
            calls.push_back("RunEventActions " + std::to_string(number) +
                            (SoundDirector::IsWarming() ? " warming" : " not warming"));
        };
        f.duckForTime = [this](PlaylistPlayer& p, float length, float unduck, float pitch, float rise,
                               float decibels) {
            calls.push_back("DuckForTime " + p.gameObject()->name() + " " + Num(length) + " " + Num(unduck) +
                            " " + Num(pitch) + " " + Num(rise) + " " + Num(decibels));
        };
        f.playerCommand = [this](PlaylistPlayer& p, std::string_view command) {
            calls.push_back(std::string(command) + " " + p.gameObject()->name());
        };
        f.initListenerFollower = [this] { calls.push_back("InitListenerFollower"); };
        f.applySavedSettings = [this] { calls.push_back("ApplySavedSettings"); };
        f.loadGroupVolume = [this](std::string_view name) -> std::optional<float> {
            const auto found = savedGroupVolumes.find(std::string(name));
            if (found == savedGroupVolumes.end()) return std::nullopt;
            return found->second;
        };
        f.loadBusVolume = [this](std::string_view name) -> std::optional<float> {
            const auto found = savedBusVolumes.find(std::string(name));
            if (found == savedBusVolumes.end()) return std::nullopt;
            return found->second;
        };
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
    std::map<std::string, float> savedGroupVolumes;
    std::map<std::string, float> savedBusVolumes;
    // Last, so the engine shuts down before the recorders it may still call go away.
    eng::test::TestWorld world;
};

}  // namespace audio::test
