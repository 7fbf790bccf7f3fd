#pragma once

// A level scene for the game layer's progress: a game manager (thresholds 0, 100, 300) with a mixer, a
// recording interface manager, the save manager installed as the progress store, and on request the
// combo music (a sound manager and a playlist player). Everything is stepped at 1/64 s.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "flow/GameManager.h"
#include "flow/gui/GUIManager.h"
#include "foundation/SaveLoadManager.h"
#include "game/progress/GameSaveManager.h"
#include "tests/flow/FlowTestFakes.h"

namespace gametest {

using Bytes = std::vector<std::uint8_t>;

using flowtest::RecordingGUIManager;

inline eng::Ref<eng::AudioMixer> MixerWithVolumeParameter() {
    eng::Ref<eng::AudioMixer> mixer = eng::AudioMixer::Create("Mixer");
    mixer->ExposeParameter(flow::GameManager::MixerVolumeParameter, mixer->masterGroup(),
                           eng::AudioMixerSetting::Volume);
    return mixer;
}

/// The game manager and the recording interface manager, built (not yet stepped); the save manager is
/// the progress store.
class ProgressTest : public ::testing::Test {
protected:
    ProgressTest() { BuildManagers(); }

    void BuildManagers() {
        game::GameSaveManager::InstallProgressStore();
        const eng::Ref<eng::AudioMixer> mixer = MixerWithVolumeParameter();
        manager = world
                      .Spawn("GameManager",
                             [mixer](eng::GameObject& go) {
                                 auto created = go.AddComponent<flow::GameManager>();
                                 created->TargetMixer = mixer;
                                 created->LevelThresholds = {0, 100, 300};
                             })
                      ->GetComponent<flow::GameManager>();
        gui = world.Spawn("GUI", [](eng::GameObject& go) { go.AddComponent<RecordingGUIManager>(); })
                  ->GetComponent<RecordingGUIManager>();
    }

    /// A save manager in the scene (it loads as it wakes).
    eng::Ref<game::GameSaveManager> SpawnSaveManager(bool modeScoring = false) {
        manager->ModeScoring = modeScoring;
        return world.Spawn("Progress", [](eng::GameObject& go) { go.AddComponent<game::GameSaveManager>(); })
            ->GetComponent<game::GameSaveManager>();
    }

    static std::string SavePath() {
        return foundation::SaveLoadManager::DetermineSavePath(game::GameSaveManager::FolderName) +
               foundation::SaveLoadManager::DetermineSaveFileName(game::GameSaveManager::FileName);
    }

    static Bytes ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    static void WriteBytes(const std::string& path, const Bytes& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    /// The combo music: a sound manager holding the playlists, each with the songs "1", "2", "4" …
    /// "128" of a minute, and a playlist player on its own object with its two sources.
    eng::Ref<audio::PlaylistPlayer> SpawnMusic(const std::vector<std::string>& playlists) {
        world.engine().Install<eng::Audio>();
        world.Spawn("SoundDirector", [&](eng::GameObject& go) {
            const eng::Ref<audio::SoundDirector> director = go.AddComponent<audio::SoundDirector>();
            director->songCrossfadeSeconds = 0.0f;
            director->playlists.clear();
            for (const std::string& name : playlists) {
                audio::Playlist& playlist = director->playlists.emplace_back();
                playlist.playlistName = name;
                for (const char* song : {"1", "2", "4", "8", "16", "32", "64", "128"}) {
                    playlist.songs.emplace_back().clip = eng::AudioClip::Create(song, 48000 * 60, 1, 48000);
                }
            }
        });
        eng::Ref<audio::PlaylistPlayer> player;
        world.Spawn("Music", [&](eng::GameObject& go) {
            for (int i = 0; i < 2; ++i) go.AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
            player = go.AddComponent<audio::PlaylistPlayer>();
        });
        return player;
    }

    eng::test::TestWorld world;
    eng::Ref<flow::GameManager> manager;
    eng::Ref<RecordingGUIManager> gui;
};

}  // namespace gametest
