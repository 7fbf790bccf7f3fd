/*
 * Tests the score multiplier that doubles with each boost, halves when its time window runs out
 * and drives a popup, a timer bar, sounds and music. The fixture builds these parts around a
 * manager whose sound calls are recorded, and it listens to the playlist player for started songs.
 * Tests call Build first and then move time by whole frames, 64 to the second, so a window of five
 * seconds is 320 frames. The bar drains by its own clock and is refilled by the manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/PlaylistPlayer.h"
#include "audio/SoundDirector.h"
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/progress/ComboManager.h"
#include "game/progress/ComboPopup.h"
#include "game/progress/ComboTimerBar.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using game::ComboManager;
using game::ComboPopup;
using game::ComboTimerBar;

// Records the 2D sound plays instead of asking the sound director.
class RecordingComboManager : public ComboManager {
    ENG_COMPONENT(RecordingComboManager, ComboManager)
public:
    std::vector<std::string> sounds;

protected:
    // The manager reaches this through the virtual call, so its own choice of sound still runs and
    // sounds keeps the group names in order.
    void PlaySound2D(const std::string& soundGroup) override { sounds.push_back(soundGroup); }
};

// A combo manager with its popup, timer bar and the combo music, started; `songs` records each song
// the player starts.
class ComboManagerTest : public gametest::ProgressTest {
protected:
    // Spawns the player, popup and bar before the manager, which needs references to them, and
    // ends with the step in which the manager starts. The single default playlist leaves the
    // manager no choice at the start, so the songs can be predicted.
    void Build(std::vector<std::string> playlists = {"Combo"}) {
        player = SpawnMusic(playlists);
        // Added before the manager exists, so the song begun at its start is recorded too; tests
        // that count from zero clear songs after Build.
        player->SongChanged.Add([this](std::string name) { songs.push_back(name); });
        const Ref<GameObject> popupObject = world.Spawn("Popup", [](GameObject& go) {
            go.AddComponent<eng::Text>();
            go.AddComponent<eng::Animator>();
            go.AddComponent<ComboPopup>();
        });
        popup = popupObject->GetComponent<ComboPopup>();
        const Ref<GameObject> barObject = world.Spawn("Bar", [](GameObject& go) {
            // The image goes on the same object as the bar, because the bar works with the image
            // of its own object.
            const Ref<eng::Image> image = go.AddComponent<eng::Image>();
            go.AddComponent<ComboTimerBar>()->image = image;
        });
        bar = barObject->GetComponent<eng::Image>();
        const Ref<ComboPopup> popupRef = popup;
        const Ref<ComboTimerBar> barRef = barObject->GetComponent<ComboTimerBar>();
        combo = world
                    .Spawn("Combo",
                           [&](GameObject& go) {
                               auto created = go.AddComponent<RecordingComboManager>();
                               created->popup = popupRef;
                               created->timerBar = barRef;
                               created->playlistPlayer = player;
                               created->playlistNames = playlists;
                               // Sounds are named from step 4 upwards; the step to 2 has none.
                               created->sound4 = "Combo4";
                               created->sound8 = "Combo8";
                               created->sound16 = "Combo16";
                               created->sound32 = "Combo32";
                               created->sound64 = "Combo64";
                               created->sound128 = "Combo128";
                           })
                    ->GetComponent<RecordingComboManager>();
        // Runs the manager's start, which resets the combo and begins a playlist.
        world.Step();
    }

    std::string PopupText() const { return popup->text->text(); }

    Ref<ComboPopup> popup;
    Ref<eng::Image> bar;
    Ref<RecordingComboManager> combo;
    Ref<audio::PlaylistPlayer> player;
    std::vector<std::string> songs;
};

TEST_F(ComboManagerTest, BoostsDoubleAndTimeoutsHalveOnTheWindow) {
    Build();
    songs.clear();

    combo->IncreaseCombo();  // frame 0
    EXPECT_EQ(combo->multiplier, 2);
    EXPECT_EQ(songs, std::vector<std::string>{"2"});
    EXPECT_TRUE(combo->sounds.empty());
    EXPECT_NE(PopupText().find('2'), std::string::npos);
    EXPECT_EQ(bar->fillAmount(), 1.0f);

    // One second into the first window. The second boost sets the time back to five seconds
    // instead of adding to the four that are left.
    world.Step(64);
    combo->IncreaseCombo();
    EXPECT_EQ(combo->multiplier, 4);
    EXPECT_EQ(combo->sounds, std::vector<std::string>{"Combo4"});
    EXPECT_EQ(songs, (std::vector<std::string>{"2", "4"}));
    EXPECT_NE(PopupText().find('4'), std::string::npos);
    EXPECT_EQ(combo->timeLeft, 5.0f);

    // Half of the 320-frame window, so the bar stands at 0.5.
    world.Step(160);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 1e-5f);

    // The second boost came at frame 64, so the window ends at 64 + 320 = 384. One frame before
    // that the multiplier must still be 4.
    world.Step(159);  // frame 383
    EXPECT_EQ(combo->multiplier, 4);
    world.Step();  // frame 384: six seconds after the first boost
    EXPECT_EQ(combo->multiplier, 2);
    EXPECT_EQ(songs.back(), "2");
    // A halving opens a new full window, so the next one comes after another 320 frames, at 704.
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_EQ(combo->timeLeft, 5.0f);

    world.Step(319);  // frame 703
    EXPECT_EQ(combo->multiplier, 2);
    world.Step();  // frame 704
    EXPECT_EQ(combo->multiplier, 1);
    EXPECT_EQ(songs, (std::vector<std::string>{"2", "4", "2", "1"}));
    EXPECT_EQ(combo->sounds, std::vector<std::string>{"Combo4"});  // no sound on halving

    // At multiplier 1 the window still runs down once more, from 704 to 1024, but its end halves
    // nothing and starts no song.
    world.Step(319);  // frame 1023
    EXPECT_GT(combo->timeLeft, 0.0f);
    world.Step();
    EXPECT_EQ(combo->timeLeft, 0.0f);
    // Once the time is at 0 it stays there: no new window opens, and the combo still counts as
    // active.
    world.Step(200);
    EXPECT_EQ(combo->timeLeft, 0.0f);
    EXPECT_EQ(combo->multiplier, 1);
    EXPECT_EQ(songs.size(), 4u);
    EXPECT_EQ(combo->sounds.size(), 1u);
    EXPECT_TRUE(combo->comboActive);
}

TEST_F(ComboManagerTest, EveryStepFromFourUpPlaysItsSoundAndTheCapReplaysTheLast) {
    Build();
    songs.clear();
    // Seven doublings lead from 1 to 128. They give seven songs but six sounds, as the step to 2
    // is silent.
    for (int i = 0; i < 7; ++i) combo->IncreaseCombo();
    EXPECT_EQ(combo->multiplier, 128);
    EXPECT_EQ(combo->sounds,
              (std::vector<std::string>{"Combo4", "Combo8", "Combo16", "Combo32", "Combo64", "Combo128"}));
    EXPECT_EQ(songs, (std::vector<std::string>{"2", "4", "8", "16", "32", "64", "128"}));

    // Fewer than 320 frames, so the multiplier is still 128 when the next boost comes.
    world.Step(100);
    combo->IncreaseCombo();
    // At the cap a boost no longer doubles, but it refills the window and the bar and starts the
    // last sound and song again.
    EXPECT_EQ(combo->multiplier, 128);
    EXPECT_EQ(combo->timeLeft, 5.0f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_EQ(combo->sounds.back(), "Combo128");
    EXPECT_EQ(combo->sounds.size(), 7u);
    EXPECT_EQ(songs.back(), "128");
    EXPECT_EQ(songs.size(), 8u);
}

TEST_F(ComboManagerTest, ResetComboLeavesTheMusicAndTheBarAlone) {
    Build();
    for (int i = 0; i < 4; ++i) combo->IncreaseCombo();
    ASSERT_EQ(combo->multiplier, 16);
    // Half a second lets the bar drain a little, so the fill kept below is already under 1.
    world.Step(32);
    const float fill = bar->fillAmount();
    const std::size_t started = songs.size();

    combo->ResetCombo();
    EXPECT_EQ(combo->multiplier, 1);
    EXPECT_EQ(combo->timeLeft, 0.0f);
    EXPECT_FALSE(combo->comboActive);
    // One frame on, no song for multiplier 1 has been started, although a halving down to 1 does
    // start one.
    world.Step();
    EXPECT_EQ(songs.size(), started);
    EXPECT_EQ(combo->multiplier, 1);
    EXPECT_LT(bar->fillAmount(), fill);  // still draining, never refilled
}

TEST_F(ComboManagerTest, StartBeginsOneOfThePlaylists) {
    const std::vector<std::string> names = {"Calm", "Drive", "Storm"};
    Build(names);
    // Which of the three was chosen is not known in advance, so the name is read back and compared
    // with the list and the log line.
    const std::string begun = player->CurrentPlaylistName();
    EXPECT_NE(std::find(names.begin(), names.end(), begun), names.end());
    EXPECT_TRUE(world.log().Contains(LogType::Log, ComboManager::PlaylistLine + begun));
    EXPECT_EQ(songs, std::vector<std::string>{"1"});  // its first song
    EXPECT_TRUE(player->ActiveSource()->isPlaying());
    EXPECT_EQ(combo->multiplier, 1);
}

TEST_F(ComboManagerTest, StartWithoutPlaylistsLogsTheIndexErrorAfterResetting) {
    // Announced before Build because the exception is logged during the step at its end.
    world.log().Expect(LogType::Exception, "outside the bounds");
    // An explicit empty list, not the default argument, so the manager has no playlist to choose
    // from.
    Build({});
    EXPECT_FALSE(player->HasPlaylist());
    // The reset comes before the choice of playlist, so the combo is in order although the start
    // broke off there.
    EXPECT_EQ(combo->multiplier, 1);
    EXPECT_FALSE(combo->comboActive);
}

TEST_F(ComboManagerTest, PopupShowsPointsAndTexts) {
    Build();
    combo->ShowPrimaryPointsPopup(20);
    EXPECT_EQ(PopupText(), std::string(ComboPopup::PrimaryPointsPrefix) + "20");
    combo->ShowSecondaryPointsPopup(35);
    EXPECT_EQ(PopupText(), std::string(ComboPopup::SecondaryPointsPrefix) + "35");
    combo->ShowTextPopup("Stomp!");
    EXPECT_EQ(PopupText(), "Stomp!");
}

TEST_F(ComboManagerTest, TimerBarTakesTheImageOfItsOwnObject) {
    Build();
    // A set reference to another image is replaced by the bar's own; an unset one is only logged.
    const Ref<eng::Image> elsewhere =
        world.Spawn("Elsewhere", [](GameObject& go) { go.AddComponent<eng::Image>(); })
            ->GetComponent<eng::Image>();
    const Ref<GameObject> own = world.Spawn("Own", [&](GameObject& go) {
        go.AddComponent<eng::Image>();
        go.AddComponent<ComboTimerBar>()->image = elsewhere;
    });
    const Ref<GameObject> unset =
        world.Spawn("Unset", [](GameObject& go) { go.AddComponent<ComboTimerBar>(); });
    world.Step(32);
    EXPECT_TRUE(own->GetComponent<ComboTimerBar>()->image == own->GetComponent<eng::Image>());
    EXPECT_LT(own->GetComponent<eng::Image>()->fillAmount(), 1.0f);
    // Still full, so the bar let go of the image it had been given and drains its own.
    EXPECT_EQ(elsewhere->fillAmount(), 1.0f);
    EXPECT_TRUE(unset->GetComponent<ComboTimerBar>()->image == nullptr);
    // One line in all, from the object without an image; the bar whose reference was replaced logs
    // nothing.
    EXPECT_EQ(world.log().Count(LogType::Log, ComboTimerBar::NoImageLine), 1);
}

}  // namespace
