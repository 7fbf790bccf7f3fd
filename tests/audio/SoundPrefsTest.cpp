// Saved sound settings: absent until stored, applied to the running manager and at its start-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundPrefs.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/persist/PlayerPrefs.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::PlayerPrefs;
using eng::Ref;

// Builds the stored form of a name list, with a separator before the first name and after each
// one. With "|" as the separator, {"Ghost", "Jump"} would give "|Ghost|Jump|", and an empty list
// gives a single separator, not an empty string.
std::string Listed(const std::vector<std::string>& names) {
    std::string list(text::kSavedNameSeparator);
    for (const std::string& name : names) list.append(name).append(text::kSavedNameSeparator);
    return list;
}

// A manager with the group "Jump" (volume 0.8, one voice at 0.9) on the bus "SFX" (0.5).
class SoundPrefsTest : public LiveVoices {
public:
    // Group bus indices start at 2 for `buses[0]`, so `busIndex = 2` puts "Jump" on "SFX". With
    // nothing saved the voice's level is the product 0.8 * 0.9 * 0.5 = 0.36; the start-up test
    // below replaces the first factor.
    Ref<SoundDirector> SpawnKit() {
        return Spawn(
            [](GameObject& go) {
                const Ref<SoundGroup> jump = AddGroup(go, "Jump", [](SoundGroup& g) {
                    g.volume = 0.8f;
                    g.busIndex = 2;
                });
                GiveClip(*AddVoice(*jump->gameObject(), "jump_a", 1, 0.9f), 1.0f);
            },
            [](SoundDirector& d) {
                d.buses.resize(1);
                d.buses[0].name = "SFX";
                d.buses[0].volume = 0.5f;
            });
    }
};

TEST_F(SoundPrefsTest, NothingStoredReadsAbsentAndAppliesNothing) {
    EXPECT_FALSE(SoundPrefs::LoadMasterVolume().has_value());
    EXPECT_FALSE(SoundPrefs::LoadGroupsMuted().has_value());
    EXPECT_FALSE(SoundPrefs::LoadMusicMasterVolume().has_value());
    EXPECT_FALSE(SoundPrefs::LoadMusicMuted().has_value());
    EXPECT_FALSE(SoundPrefs::LoadBusVolume("SFX").has_value());
    EXPECT_FALSE(SoundPrefs::LoadGroupVolume("Jump").has_value());
    const Ref<SoundDirector> d = SpawnKit();
    // Applied by hand on top of the start-up, so the values below show that an absent setting
    // leaves the manager's own value alone and does not overwrite it with zero or a default.
    SoundPrefs::ApplySavedSettings();
    EXPECT_EQ(d->masterVolume, 1.0f);
    EXPECT_FALSE(d->groupsMuted);
    EXPECT_EQ(d->musicMasterVolume, 1.0f);
    EXPECT_FALSE(d->musicMuted);
    EXPECT_EQ(d->buses[0].volume, 0.5f);
    EXPECT_EQ(SoundDirector::FindGroup("Jump")->volume, 0.8f);
}

// Zero and false are the values most easily mistaken for "nothing stored". Both must read back as
// present, and saving `nullopt` must remove the entry, so that the next load is absent again.
TEST_F(SoundPrefsTest, StoringAbsentDeletesAndZeroIsAValue) {
    SoundPrefs::SaveMasterVolume(0.0f);
    EXPECT_EQ(SoundPrefs::LoadMasterVolume(), std::optional<float>(0.0f));
    SoundPrefs::SaveMasterVolume(std::nullopt);
    EXPECT_FALSE(SoundPrefs::LoadMasterVolume().has_value());
    EXPECT_FALSE(PlayerPrefs::HasKey(text::kMasterVolumeKey));

    SoundPrefs::SaveGroupsMuted(false);
    EXPECT_EQ(SoundPrefs::LoadGroupsMuted(), std::optional<bool>(false));
    SoundPrefs::SaveGroupsMuted(std::nullopt);
    EXPECT_FALSE(SoundPrefs::LoadGroupsMuted().has_value());
}

TEST_F(SoundPrefsTest, SavingWithAManagerAppliesAtOnce) {
    const Ref<SoundDirector> d = SpawnKit();
    const Ref<PlaylistPlayer> a = SpawnPlayer("A");
    const Ref<PlaylistPlayer> b = SpawnPlayer("B");
    world.Step();
    SoundPrefs::SaveMusicMuted(true);
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt(text::kMusicMutedKey, -1), 1);
    EXPECT_TRUE(d->musicMuted);
    EXPECT_TRUE(a->IsMuted() && b->IsMuted());
    // A player has two sources, and both have to follow the mute, or a crossfade would bring the
    // music back. The active one is looked at on A and the transition one on B.
    EXPECT_TRUE(a->ActiveSource()->mute() && b->TransitionSource()->mute());

    SoundPrefs::SaveMasterVolume(0.25f);
    EXPECT_EQ(d->masterVolume, 0.25f);
    SoundPrefs::SaveGroupsMuted(true);
    EXPECT_TRUE(d->groupsMuted);
    SoundPrefs::SaveMusicMasterVolume(0.6f);
    EXPECT_EQ(d->musicMasterVolume, 0.6f);

    SoundPrefs::SaveBusVolume("SFX", 0.4f);
    // The second save of the same bus must not list its name twice.
    SoundPrefs::SaveBusVolume("SFX", 0.4f);
    EXPECT_FLOAT_EQ(d->buses[0].volume, 0.4f);
    EXPECT_EQ(SoundPrefs::SavedBusNames(), Listed({"SFX"}));
    // An unknown name is stored and listed, applied to nothing.
    SoundPrefs::SaveGroupVolume("Ghost", 0.2f);
    SoundPrefs::SaveGroupVolume("Jump", 0.7f);
    EXPECT_FLOAT_EQ(SoundDirector::FindGroup("Jump")->volume, 0.7f);
    EXPECT_EQ(SoundPrefs::SavedGroupNames(), Listed({"Ghost", "Jump"}));
}

// With no manager running, a save writes the volume but leaves the list of saved names untouched,
// so neither list key exists yet. The manager spawned afterwards must still find the volumes,
// which means that its start-up cannot depend on those lists.
TEST_F(SoundPrefsTest, AVolumeSavedBeforeTheManagerIsStoredOnlyAndAppliedAtItsStart) {
    SoundPrefs::SaveGroupVolume("Jump", 0.3f);
    SoundPrefs::SaveBusVolume("SFX", 0.5f);
    EXPECT_FALSE(PlayerPrefs::HasKey(text::kSavedGroupNamesKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(text::kSavedBusNamesKey));
    EXPECT_EQ(SoundPrefs::LoadGroupVolume("Jump"), std::optional<float>(0.3f));

    SpawnKit();
    const Ref<SoundGroup> jump = SoundDirector::FindGroup("Jump");
    EXPECT_FLOAT_EQ(jump->volume, 0.3f);
    // The saved volume replaces the current one, while the base volume keeps the value the group
    // was built with.
    EXPECT_FLOAT_EQ(jump->BaseVolume(), 0.8f);
    const auto played = SoundDirector::PlaySound("Jump");
    ASSERT_TRUE(SoundDirector::IsOutcomeSuccess(played));
    // 0.3 saved group volume * 0.9 voice volume * 0.5 bus volume = 0.135.
    EXPECT_NEAR(played->voice->GetComponent<eng::AudioSource>()->volume(), 0.135f, 1e-5f);
    // Reading a list never stored stores the empty list.
    EXPECT_EQ(SoundPrefs::SavedGroupNames(), Listed({}));
    EXPECT_TRUE(PlayerPrefs::HasKey(text::kSavedGroupNamesKey));
}

// Each row stores one setting and lists what all four must be after the restart. The three that
// were not stored are expected at their defaults, which catches a start-up that applies a setting
// nobody saved.
TEST_F(SoundPrefsTest, SavedSettingsComeBackAfterARestartEachOnlyWhenStored) {
    struct Row {
        const char* stored;
        float master;
        bool groupsMuted;
        float musicMaster;
        bool musicMuted;
    };
    const std::vector<Row> rows = {
        {"master", 0.2f, false, 1.0f, false},
        {"groups", 1.0f, true, 1.0f, false},
        {"music master", 1.0f, false, 0.3f, false},
        {"music muted", 1.0f, false, 1.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored);
        // Without this the setting stored by the row before would still be there and would break
        // the defaults this row expects.
        PlayerPrefs::DeleteAll();
        const std::string stored = row.stored;
        if (stored == "master") SoundPrefs::SaveMasterVolume(row.master);
        if (stored == "groups") SoundPrefs::SaveGroupsMuted(true);
        if (stored == "music master") SoundPrefs::SaveMusicMasterVolume(row.musicMaster);
        if (stored == "music muted") SoundPrefs::SaveMusicMuted(true);
        // The settings are written out before the restart, as the new run is to read them back
        // from storage.
        PlayerPrefs::Save();
        world.Restart();
        world.engine().Install<eng::Audio>();

        // The player exists before the manager here, so the manager's start-up has to carry a
        // saved mute over to players that are already there.
        const Ref<PlaylistPlayer> player = SpawnPlayer("Music");
        const Ref<SoundDirector> d = SpawnKit();
        world.Step();
        EXPECT_FLOAT_EQ(d->masterVolume, row.master);
        EXPECT_EQ(d->groupsMuted, row.groupsMuted);
        // The mute must reach the group itself and not stop at the manager's flag.
        EXPECT_EQ(SoundDirector::FindGroup("Jump")->isMuted, row.groupsMuted);
        EXPECT_FLOAT_EQ(d->musicMasterVolume, row.musicMaster);
        EXPECT_EQ(d->musicMuted, row.musicMuted);
        EXPECT_EQ(player->IsMuted(), row.musicMuted);
    }
}

}  // namespace
}  // namespace audio::test
