#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AmbientSound.h"
#include "character/Ladder.h"
#include "character/Water.h"
#include "character/abilities/CharacterGravity.h"
#include "combat/level/KeyOperatedZone.h"
#include "combat/level/Teleporter.h"
#include "combat/pickups/Coin.h"
#include "demo/prefabs/GameMixer.h"
#include "demo/prefabs/Level2Objects.h"
#include "demo/prefabs/LevelObjects.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Find.h"
#include "engine/particles/ParticleSystem.h"
#include "flow/checkpoints/Checkpoint.h"
#include "tests/demo/level2/Level2PrefabFixture.h"

namespace demo::test {
namespace {

using eng::Ref;
using eng::Vector3;
using Objects = Level2ObjectLayout;

class Level2ObjectsTest : public Level2PrefabTest {
protected:
    static float Cutoff() {
        float value = -1.0f;
        EXPECT_TRUE(GameMixer()->GetFloat(character::Water::kMixerParameterName, value));
        return value;
    }
    int DoorPlays() {
        return world().log().Count(eng::LogType::Warning,
                                   "Cannot play the sound group 'Door': there is no such group. Requested by "
                                   "'KeyDoor(Clone)'.");
    }
    /// An area object built by `builder` over `rect`, after a frame.
    Ref<eng::GameObject> Area(void (*builder)(eng::GameObject&, const eng::Rect&), const eng::Rect& rect) {
        const Ref<eng::GameObject> area = eng::GameObject::Create("Area");
        builder(*area, rect);
        world().Step();
        return area;
    }
};

// Stood on, the platform waits its 2 s and then falls at 2 units a second; below the level it is gone,
// and the player's respawn at its checkpoint puts it back where it was.
TEST_F(Level2ObjectsTest, TheFallingPlatformDropsAfterTwoSecondsAndComesBackOnTheRespawn) {
    const Ref<eng::GameObject> checkpoint = Place(LevelObjectLayout::kCheckpoint, {-10.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> platform = Place(Objects::kFallingPlatform, {0.0f, 3.0f, 0.0f});
    AssignToCheckpoint(platform, checkpoint);
    SpawnPlayer({0.5f, 4.1f, 0.0f});
    world().Step(4);
    ASSERT_NEAR(PlayerPosition().y, 4.0f, 0.05f);

    // A little less than 2 s in all on it: still in place.
    world().Step(2 * 64 - 8);
    EXPECT_EQ(platform->transform()->position().y, 3.0f);
    world().Step(16);
    const float y = platform->transform()->position().y;
    EXPECT_LT(y, 3.0f);
    world().Step(32);
    EXPECT_NEAR(platform->transform()->position().y - y, -1.0f, 1e-3f);

    world().Step(8 * 64);
    EXPECT_FALSE(platform->activeSelf());
    checkpoint->GetComponent<flow::Checkpoint>()->SpawnPlayer(player);
    world().Step();
    EXPECT_TRUE(platform->activeSelf());
    EXPECT_EQ(platform->transform()->position(), Vector3(0.0f, 3.0f, 0.0f));
}

// Used without the key the door stays; with the key it rises 3 cells, the key is used up and the "Door"
// group is asked for once (the scene makes the group; here the audio manager reports it missing); a
// second key opens nothing more.
TEST_F(Level2ObjectsTest, TheKeyDoorRisesThreeCellsOnceAfterTheKeyZonesUse) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> door = Place(Objects::kKeyDoor, {5.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> panel = door->transform()->Find(Objects::kDoorPanel)->gameObject();
    const auto zone = door->GetComponent<combat::KeyOperatedZone>();
    // Against the door's left side, inside the zone.
    MovePlayer({4.0f, 0.5f, 0.0f});
    world().Step(2);

    zone->TriggerButtonAction();
    world().Step(64);
    EXPECT_EQ(panel->transform()->position().y, 0.5f);

    Main().AddItem(Level2Item(Level2ItemLayout::kKeyItem), 1);
    zone->TriggerButtonAction();
    world().Step(3 * 64);
    EXPECT_NEAR(panel->transform()->position().y, 3.5f, 1e-4f);
    EXPECT_EQ(Main().CountItem(Level2ItemLayout::kKeyItem), 0);
    EXPECT_EQ(DoorPlays(), 1);

    Main().AddItem(Level2Item(Level2ItemLayout::kKeyItem), 1);
    zone->TriggerButtonAction();
    world().Step(2 * 64);
    EXPECT_NEAR(panel->transform()->position().y, 3.5f, 1e-4f);
    EXPECT_EQ(Main().CountItem(Level2ItemLayout::kKeyItem), 1);
    EXPECT_EQ(DoorPlays(), 1);
}

// Entering a teleporter does nothing by itself; its use puts the player exactly on the destination the
// scene gave it, which does not send it back.
TEST_F(Level2ObjectsTest, TheTeleporterPutsItsUserExactlyOnItsDestination) {
    const Ref<eng::GameObject> from = Place(Objects::kTeleporter, {2.0f, 0.5f, 0.0f});
    const Ref<eng::GameObject> to = Place(Objects::kTeleporter, {14.0f, 0.5f, 0.0f});
    SetTeleporterDestination(from, to);
    SpawnPlayer({-3.0f, 0.5f, 0.0f});
    MovePlayer({2.0f, 0.5f, 0.0f});
    world().Step(8);
    EXPECT_NEAR(PlayerPosition().x, 2.0f, 1e-4f);

    from->GetComponent<combat::Teleporter>()->TriggerButtonAction();
    EXPECT_EQ(PlayerPosition(), to->transform()->position());
    world().Step(8);
    EXPECT_NEAR(PlayerPosition().x, 14.0f, 1e-4f);
}

// In the water the game mixer's water cutoff goes to 500 within its 0.3 s tween, and back to 22000 as
// long after leaving; the gravity zone turns the player's gravity to 180 while inside.
TEST_F(Level2ObjectsTest, TheWaterMufflesTheMixerAndTheGravityZoneTurnsGravityUp) {
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    Area(BuildWaterArea, eng::Rect(5.0f, 0.0f, 4.0f, 3.0f));
    Area(BuildGravityZoneArea, eng::Rect(15.0f, 0.0f, 6.0f, 4.0f));
    EXPECT_EQ(Cutoff(), 22000.0f);

    MovePlayer({7.0f, 1.0f, 0.0f});
    world().Step(static_cast<int>(0.3 * 64) + 2);
    EXPECT_EQ(Cutoff(), Objects::kUnderwaterCutoff);
    MovePlayer({0.0f, 0.5f, 0.0f});
    world().Step(static_cast<int>(0.3 * 64) + 2);
    EXPECT_EQ(Cutoff(), 22000.0f);

    const auto gravity = player->GetComponent<character::CharacterGravity>();
    MovePlayer({18.0f, 1.0f, 0.0f});
    world().Step(2);
    EXPECT_EQ(gravity->GravityAngle(), Objects::kGravityZoneAngle);
    MovePlayer({0.0f, 0.5f, 0.0f});
    world().Step(2);
    EXPECT_EQ(gravity->GravityAngle(), 0.0f);
}

// A jump into the bonus block from below releases one coin, once; the torch's flame and the waterfall's
// spray play and the waterfall asks for its ambient group; the ladder's platform tops it.
TEST_F(Level2ObjectsTest, TheBonusBlockGivesOneCoinTheTorchBurnsAndTheLadderHasItsTop) {
    const Ref<eng::GameObject> torch = Place(Objects::kTorch, {-5.0f, 0.5f, 0.0f});
    // The scene makes the group before the waterfall wakes; here the ambient sound finds none.
    world().log().Expect(eng::LogType::Error, "There is no sound group named 'Waterfall'.");
    const Ref<eng::GameObject> waterfall = Place(Objects::kWaterfall, {-12.0f, 6.5f, 0.0f});
    Place(Objects::kBonusBlock, {0.0f, 2.5f, 0.0f});
    SpawnPlayer({0.0f, 0.5f, 0.0f});
    const auto controller = player->GetComponent<character::TalonfieldController>();
    for (int jump = 0; jump < 2; ++jump) {
        controller->SetVerticalForce(8.0f);
        world().Step(64);
        ASSERT_NEAR(PlayerPosition().y, 0.5f, 0.05f);
    }
    EXPECT_EQ(eng::Object::FindObjectsOfType<combat::Coin>().size(), 1u);

    world().Step(64);
    const Ref<eng::ParticleSystem> flame =
        torch->transform()->Find(Objects::kFlame)->GetComponent<eng::ParticleSystem>();
    EXPECT_TRUE(flame->isPlaying());
    EXPECT_GT(flame->particleCount(), 0);
    const Ref<eng::ParticleSystem> spray =
        waterfall->transform()->Find("Spray")->GetComponent<eng::ParticleSystem>();
    EXPECT_GT(spray->particleCount(), 0);
    EXPECT_EQ(waterfall->GetComponent<audio::AmbientSound>()->soundGroupName, Objects::kWaterfallSound);

    const Ref<eng::GameObject> ladder = Area(BuildLadderArea, eng::Rect(20.0f, 0.0f, 1.0f, 6.0f));
    const auto rungs = ladder->GetComponent<character::Ladder>();
    ASSERT_NE(rungs->PlatformCollider(), nullptr);
    EXPECT_EQ(rungs->LadderPlatform->layer(), character::PlatformLayers::OneWayPlatforms);
    EXPECT_NEAR(rungs->PlatformCollider()->bounds().max().y, 6.0f, 1e-4f);
}

}  // namespace
}  // namespace demo::test
