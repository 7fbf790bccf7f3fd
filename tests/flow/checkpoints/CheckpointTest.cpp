/*
 * Checks which touches make a checkpoint the level's current one. Checkpoints are spawned first
 * and the level manager after them; one step starts the level, and the tests then move or spawn a
 * toucher onto a trigger box and step again so that physics reports the contact. The result is
 * read from the level manager's CurrentCheckpoint, while TouchCounter proves that a contact took
 * place at all.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/physics2d/Collider2D.h"
#include "flow/checkpoints/Checkpoint.h"
#include "flow/level/LevelManager.h"
#include "tests/flow/checkpoints/CheckpointsFixture.h"

namespace flowtest::checkpoints {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector3;
using flow::Checkpoint;

// The two lie 7 units apart, so a 1x1 character on one box cannot touch the other.
const Vector3 kFirst{3.0f, 0.0f, 0.0f};
const Vector3 kSecond{10.0f, 0.0f, 0.0f};
/// Away from every checkpoint.
const Vector3 kPark{-20.0f, 0.0f, 0.0f};

/// Counts the touches the checkpoint's object receives.
class TouchCounter : public eng::MonoBehaviour {
    ENG_COMPONENT(TouchCounter, eng::MonoBehaviour)
public:
    int touches = 0;

protected:
    // Counts entries only, so a toucher that stays inside the box still counts once.
    void OnTriggerEnter2D(Ref<eng::Collider2D>) override { ++touches; }
};

using CheckpointTouch = CheckpointsFixture;

TEST_F(CheckpointTouch, TheLastCheckpointThePlayerTouchedIsCurrentWhateverTheirOrder) {
    const Ref<Checkpoint> first = SpawnCheckpoint(kFirst);
    const Ref<Checkpoint> second = SpawnCheckpoint(kSecond);
    SpawnLevelManager();
    world.Step();
    ASSERT_TRUE(levelManager->CurrentCheckpoint == first) << "the level starts at the first along x";

    // Setting the position alone reports nothing; the trigger entry comes with the physics step of
    // the next frame.
    MoveTo(Player()->gameObject(), kSecond);
    world.Step();
    EXPECT_TRUE(levelManager->CurrentCheckpoint == second);

    MoveTo(Player()->gameObject(), kFirst);
    world.Step();
    EXPECT_TRUE(levelManager->CurrentCheckpoint == first) << "going back moves the respawn point back";
}

// One row per kind of toucher; `becomesCurrent` is the expected outcome at the second checkpoint.
struct TouchCase {
    const char* name;
    Kind toucher;
    bool ignoreTriggerEntry;
    bool becomesCurrent;
};

class CheckpointToucher : public CheckpointsFixture, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(CheckpointToucher, OnlyAPlayerMakesACheckpointCurrent) {
    const TouchCase& row = GetParam();
    const Ref<Checkpoint> first = SpawnCheckpoint(kFirst);
    // The flag and the counter are set before the checkpoint wakes, so both are there for its
    // first contact.
    const Ref<Checkpoint> second = SpawnCheckpoint(kSecond, [&row](GameObject& go) {
        go.GetComponent<Checkpoint>()->IgnoreTriggerEntry = row.ignoreTriggerEntry;
        go.AddComponent<TouchCounter>();
    });
    SpawnLevelManager();
    world.Step();
    // The player is taken off the first checkpoint, so in the rows without a player only the
    // spawned toucher is at a checkpoint. Leaving must not change the current one.
    MoveTo(Player()->gameObject(), kPark);
    world.Step();
    ASSERT_TRUE(levelManager->CurrentCheckpoint == first);

    if (row.toucher == Kind::Player) {
        MoveTo(Player()->gameObject(), kSecond);
    } else {
        SpawnCharacter(row.toucher, kSecond);
    }
    world.Step(2);

    // Without this check, the rows that expect no change would also pass if the toucher had missed
    // the box.
    ASSERT_EQ(second->GetComponent<TouchCounter>()->touches, 1) << "the checkpoint was touched";
    EXPECT_TRUE(levelManager->CurrentCheckpoint == (row.becomesCurrent ? second : first));
}

INSTANTIATE_TEST_SUITE_P(Touchers, CheckpointToucher,
                         ::testing::Values(TouchCase{"Player", Kind::Player, false, true},
                                           TouchCase{"AiCharacter", Kind::AI, false, false},
                                           TouchCase{"NoCharacter", Kind::NoCharacter, false, false},
                                           TouchCase{"PlayerOnIgnoringCheckpoint", Kind::Player, true,
                                                     false}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

// The player touches a checkpoint while no level manager exists. Looking for one must not bring
// one into being, so the search afterwards has to come back empty.
TEST_F(CheckpointTouch, ATouchInASceneWithoutALevelManagerCreatesNone) {
    const Ref<Checkpoint> checkpoint =
        SpawnCheckpoint(kFirst, [](GameObject& go) { go.AddComponent<TouchCounter>(); });
    SpawnCharacter(Kind::Player, kFirst);
    world.Step(2);

    ASSERT_EQ(checkpoint->GetComponent<TouchCounter>()->touches, 1);
    EXPECT_TRUE(eng::Object::FindObjectsOfType<flow::LevelManager>().empty());
}

}  // namespace
}  // namespace flowtest::checkpoints
