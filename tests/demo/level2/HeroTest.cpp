/*
 * Drives the hero through a whole scene with simulated key presses and checks what comes out:
 * movement state, position, collider height, sprite, particles, health, inventories and sounds.
 * Each test calls Load first, which builds the scene from a text map and sets `hero`; the other
 * helpers read that reference. A typical test then steps some frames to let the hero settle,
 * presses keys, steps again and reads the result. A key stays held until it is released, so the
 * order of presses, steps and releases is part of what is tested. Positions are in map cells with
 * the ground's top at y 1, and 64 frames make a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/SoundPlayed.h"
#include "character/CharacterLevelBounds.h"
#include "character/Ladder.h"
#include "character/TalonfieldController.h"
#include "character/Water.h"
#include "character/abilities/CharacterButtonActivation.h"
#include "character/abilities/CharacterCrouch.h"
#include "character/abilities/CharacterDash.h"
#include "character/abilities/CharacterGlide.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterHorizontalMovement.h"
#include "character/abilities/CharacterJetpack.h"
#include "character/abilities/CharacterJump.h"
#include "character/abilities/CharacterLadder.h"
#include "character/abilities/CharacterPause.h"
#include "character/abilities/CharacterSwim.h"
#include "combat/inventory/CharacterInventory.h"
#include "combat/inventory/Inventory.h"
#include "combat/inventory/InventoryItem.h"
#include "combat/pickups/Coin.h"
#include "combat/weapons/CharacterHandleWeapon.h"
#include "demo/assets/GameAssets.h"
#include "demo/assets/GameSounds.h"
#include "demo/prefabs/Level2Objects.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/InputDriver.h"
#include "game/components/GameWallAbilities.h"
#include "game/health/GameHealth.h"
#include "tests/demo/level2/HeroScene.h"

namespace {

using demo::HeroLayout;
using eng::Ref;

// Adds readers and input helpers to the scene fixture. Those that look at the hero need Load to
// have run, since it is what sets `hero`.
class HeroTest : public demo::test::HeroScene {
protected:
    // Reads the renderer on the character's model, so it gives the picture shown at this moment
    // and can be compared with the registered assets.
    Ref<eng::Sprite> Sprite() const {
        return hero->CharacterModel->GetComponent<eng::SpriteRenderer>()->sprite();
    }
    // Height of the collider as it is now, which shrinks while the hero crouches or crawls.
    float BoxHeight() const { return hero->GetComponent<eng::BoxCollider2D>()->size().y; }

    // A static trigger covering [left, right] x [bottom, top] with a component of kind T.
    template <class T>
    static Ref<T> AddTrigger(const char* name, float left, float bottom, float right, float top) {
        const Ref<eng::GameObject> object = eng::GameObject::Create(name);
        // The transform goes to the middle of the area and the box gets its full extent: 5..6 by
        // 1..7 gives the centre (5.5, 4) and the size (1, 6).
        object->transform()->SetPosition(eng::Vector3(0.5f * (left + right), 0.5f * (bottom + top), 0.0f));
        const Ref<eng::BoxCollider2D> box = object->AddComponent<eng::BoxCollider2D>();
        box->SetSize({right - left, top - bottom});
        box->SetIsTrigger(true);
        // T comes last, so the box already has its size and is a trigger when the component is
        // added.
        return object->AddComponent<T>();
    }

    // Steps `frames` frames, noting whether the hero was ever in `state`.
    bool StepSeeing(int frames, Movements state) {
        // The state is read after each step, so a state held only before the call does not count.
        // All frames are run even once the state was seen, so the time that passes does not depend
        // on the result.
        bool seen = false;
        for (int i = 0; i < frames; ++i) {
            world().Step();
            seen = seen || State() == state;
        }
        return seen;
    }

    // Lets go of all the keys before stepping, so they are released in the same frame; the two
    // steps then let the game act on it.
    void ReleaseAll(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) world().input().Release(key);
        world().Step(2);
    }
};

TEST_F(HeroTest, IsTheSecondLevelsPlayerWithItsHealthTagAndEveryAbility) {
    Load();
    EXPECT_EQ(hero->gameObject()->tag(), "Player");
    EXPECT_EQ(hero->PlayerID, "Player1");
    EXPECT_EQ(hero->gameObject()->layer(), demo::PlayerLayout::kLayer);
    // GameHealth is looked up by its own type here, while the count further down asks for the base
    // type, so a leftover plain Health beside it would make two.
    const Ref<game::GameHealth> health = hero->GetComponent<game::GameHealth>();
    ASSERT_NE(health, nullptr);
    EXPECT_EQ(health->CurrentHealth, 5);
    EXPECT_EQ(health->MaximumHealth, 5);
    EXPECT_EQ(health->damageShakePreset, "Hit");
    // The first level's plain health is replaced, not doubled.
    EXPECT_EQ(hero->gameObject()->GetComponents<character::Health>().size(), 1u);
    EXPECT_NEAR(BoxHeight(), HeroLayout::kHeight, 1e-6f);

    // Pairs each check with a name, so that a failure says which ability is missing and the
    // remaining ones are still checked.
    struct Part {
        const char* name;
        bool present;
    };
    const Part parts[] = {
        {"horizontal movement", hero->GetComponent<character::CharacterHorizontalMovement>() != nullptr},
        {"jump", hero->GetComponent<character::CharacterJump>() != nullptr},
        {"crouch", hero->GetComponent<character::CharacterCrouch>() != nullptr},
        {"ladder", hero->GetComponent<character::CharacterLadder>() != nullptr},
        {"button activation", hero->GetComponent<character::CharacterButtonActivation>() != nullptr},
        {"game wall clinging", hero->GetComponent<game::GameWallClinging>() != nullptr},
        {"game wall jump", hero->GetComponent<game::GameWallJump>() != nullptr},
        {"dash", hero->GetComponent<character::CharacterDash>() != nullptr},
        {"jetpack", hero->GetComponent<character::CharacterJetpack>() != nullptr},
        {"gravity", hero->GetComponent<character::CharacterGravity>() != nullptr},
        {"swim", hero->GetComponent<character::CharacterSwim>() != nullptr},
        {"glide", hero->GetComponent<character::CharacterGlide>() != nullptr},
        {"level bounds", hero->GetComponent<character::CharacterLevelBounds>() != nullptr},
        {"weapon handling", hero->GetComponent<combat::CharacterHandleWeapon>() != nullptr},
        {"inventory link", hero->GetComponent<combat::CharacterInventory>() != nullptr},
        {"animator", hero->CharacterAnimator != nullptr},
        // Escape pauses and quits the game, so the hero has no pause of its own.
        {"no pause", hero->GetComponent<character::CharacterPause>() == nullptr},
    };
    for (const Part& part : parts) EXPECT_TRUE(part.present) << part.name;
    // The fall into the pit relies on this setting: crossing the bottom bound has to kill, not
    // just stop, the hero.
    EXPECT_EQ(hero->GetComponent<character::CharacterLevelBounds>()->Bottom,
              character::CharacterLevelBounds::BoundsBehavior::Kill);
    // Turns each unexpected log entry into a failure of its own, so a set-up that only complains
    // in the log does not pass.
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;
}

// Each ability answers its control on open ground: the keys are held for the frames given (the axes
// ease in over some ten frames) and the state must show up among them.
TEST_F(HeroTest, EachAbilityReactsToItsControl) {
    // One row per control: the keys held together, how long they are held and the state that must
    // appear in that time.
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        int frames;
        Movements expected;
    };
    const Case cases[] = {
        {"walk", {"right"}, 16, Movements::Walking},
        {"crouch", {"down"}, 24, Movements::Crouching},
        {"crawl", {"down", "right"}, 24, Movements::Crawling},
        {"jump", {"space"}, 8, Movements::Jumping},
        {"dash", {"c"}, 8, Movements::Dashing},
        {"jetpack", {"x"}, 16, Movements::Jetpacking},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scene for each case, so the speed, place or state left by one ability cannot
        // affect the next.
        Load();
        world().Step(16);
        // Starting from Idle makes sure the expected state comes from the keys and was not there
        // before them.
        ASSERT_EQ(State(), Movements::Idle);
        for (const std::string& key : c.keys) world().input().Press(key);
        // The state needs to show up in just one of the frames. Crawling, for one, may pass
        // through other states while the two axes ease in.
        EXPECT_TRUE(StepSeeing(c.frames, c.expected));
        ReleaseAll(c.keys);
    }
}

TEST_F(HeroTest, CrawlsThroughAOneCellTunnelAtOneCellHighAndStandsUpAfterIt) {
    Load();
    // On open ground to the left of the block at x 10..15, whose underside at y 2 leaves a gap
    // from y 1 to 2.
    PlaceAt(7.5f, 1.75f);
    world().Step(16);
    world().input().Press("down");
    world().input().Press("right");
    // The axis takes a few frames to pass the threshold.
    world().Step(16);
    EXPECT_EQ(State(), Movements::Crawling);
    EXPECT_NEAR(BoxHeight(), HeroLayout::kCrouchedHeight, 1e-6f);
    EXPECT_EQ(Sprite(), demo::assets::RegisterAssets().heroCrouch);
    // Inside, letting go of down keeps the hero crouched under the ceiling.
    ASSERT_TRUE(world().StepUntil([&] { return Position().x > 11.0f; }, 256)) << Position().x;
    world().input().Release("down");
    world().Step(16);
    // Right is still held, so the hero moves on during those 16 frames. It must not have reached
    // the block's end at x 15 yet, or the tunnel checks below would say nothing.
    ASSERT_LT(Position().x, 14.5f);
    EXPECT_TRUE(hero->GetComponent<character::CharacterCrouch>()->InATunnel());
    EXPECT_NEAR(BoxHeight(), HeroLayout::kCrouchedHeight, 1e-6f);
    // Out the other side it stands up again.
    ASSERT_TRUE(world().StepUntil([&] { return Position().x > 17.0f; }, 256)) << Position().x;
    world().input().Release("right");
    world().Step(16);
    EXPECT_NEAR(BoxHeight(), HeroLayout::kHeight, 1e-6f);
    EXPECT_NE(State(), Movements::Crawling);
    EXPECT_NE(State(), Movements::Crouching);
    EXPECT_NE(Sprite(), demo::assets::RegisterAssets().heroCrouch);
}

TEST_F(HeroTest, ClingsToAWallAndJumpsOffIt) {
    Load();
    // Two cells from the wall's face at x 24, so the jump to the right meets the wall in the air.
    PlaceAt(22.0f, 1.75f);
    world().Step(16);
    world().input().Press("right");
    world().input().Press("space");
    world().Step(2);
    // Released early so that the press at the wall is a new one and not the first jump's key still
    // being held.
    world().input().Release("space");
    // Right stays held all the while, which keeps the hero pushing against the wall.
    ASSERT_TRUE(world().StepUntil([&] { return State() == Movements::WallClinging; }, 128))
        << static_cast<int>(State());
    world().input().Press("space");
    EXPECT_TRUE(StepSeeing(8, Movements::WallJumping));
    ReleaseAll({"space", "right"});
}

// The second level's bonus block, two cells over the ground: the hero's jump into it from below
// releases its one coin, which rises over the block; a second jump releases nothing.
TEST_F(HeroTest, AJumpIntoABonusBlockFromBelowReleasesItsOneCoin) {
    Load();
    demo::RegisterLevel2Prefabs();
    world().Step(16);
    // Straight above the hero, so a jump without steering hits it. Centred on y 3.5, the block
    // fills y 3 to 4, with its underside two cells over the ground.
    const eng::Vector3 block(Position().x, 3.5f, 0.0f);
    eng::Instantiate(eng::PrefabRegistry::Get(demo::Level2ObjectLayout::kBonusBlock), block,
                     eng::Quaternion::identity());
    world().Step(2);
    // The first pass releases the coin and the second must add none, so the same count of one is
    // right after both.
    for (int jump = 0; jump < 2; ++jump) {
        SCOPED_TRACE(jump);
        world().input().Press("space");
        // Starts from the hero's centre, which is below the head heights taken in the loop and so
        // never ends up as the maximum.
        float top = Position().y;
        for (int frame = 0; frame < 12; ++frame) {
            world().Step();
            // The head is half the standing height above the centre. Its highest point should be
            // the block's underside, 3.5 - 0.5 = 3.
            top = std::max(top, Position().y + 0.5f * HeroLayout::kHeight);
        }
        world().input().Release("space");
        // The head meets the block itself, not something under it.
        EXPECT_NEAR(top, block.y - 0.5f, 0.02f);
        // The hero has to be back on the ground before the next pass, or the second press would
        // not start a jump from below.
        ASSERT_TRUE(world().StepUntil(
            [&] { return hero->GetComponent<character::TalonfieldController>()->State().IsCollidingBelow; },
            128));
        world().Step(32);
        // Counted after half a second more, which leaves time for a late second coin to show up.
        EXPECT_EQ(eng::Object::FindObjectsOfType<combat::Coin>().size(), 1u);
    }
    const std::vector<Ref<combat::Coin>> coins = eng::Object::FindObjectsOfType<combat::Coin>();
    ASSERT_EQ(coins.size(), 1u);
    // Risen onto the block's top.
    EXPECT_NEAR(coins.front()->transform()->position().x, block.x, 1e-3f);
    // Above y 4, the block's top.
    EXPECT_GT(coins.front()->transform()->position().y, block.y + 0.5f);
}

TEST_F(HeroTest, ClimbsALadderAndSwimsInWater) {
    Load();
    // Both areas stand on the ground and lie clear of each other, so the hero touches one at a
    // time.
    AddTrigger<character::Ladder>("Ladder", 5.0f, 1.0f, 6.0f, 7.0f);
    AddTrigger<character::Water>("Water", 16.0f, 1.0f, 22.0f, 4.0f);
    PlaceAt(5.5f, 1.75f);
    world().Step(8);
    world().input().Press("up");
    EXPECT_TRUE(StepSeeing(16, Movements::LadderClimbing));
    const float climbed = Position().y;
    // The hero was placed at y 1.75, so this shows it really rose and did not merely enter the
    // climbing state.
    EXPECT_GT(climbed, 1.8f);
    world().input().Release("up");

    // Up is released before the move, as idle swimming is expected of a hero with no direction
    // held. The point is the middle of the water at x 16..22, y 1..4.
    PlaceAt(19.0f, 2.5f);
    EXPECT_TRUE(StepSeeing(8, Movements::SwimmingIdle));
}

TEST_F(HeroTest, TheJetpackBlowsItsExhaustOnlyWhileItFlies) {
    Load();
    const Ref<eng::ParticleSystem> exhaust =
        hero->GetComponent<character::CharacterJetpack>()->ParticleEmitter;
    ASSERT_NE(exhaust, nullptr);
    world().Step(16);
    // Checked before any key is pressed: the emitter must not be running from the moment the hero
    // spawns.
    EXPECT_FALSE(exhaust->emission().enabled);
    world().input().Press("x");
    world().Step(32);
    EXPECT_EQ(State(), Movements::Jetpacking);
    EXPECT_TRUE(exhaust->emission().enabled);
    // Emission being enabled is not enough; particles must really have come out.
    EXPECT_GT(exhaust->particleCount(), 0);
    world().input().Release("x");
    // A full second, so that the particles already in the air have time to die out and the count
    // can reach 0.
    world().Step(64);
    EXPECT_FALSE(exhaust->emission().enabled);
    EXPECT_EQ(exhaust->particleCount(), 0);
}

// With the second level's objects: the gravity zone turns the hero upside down and back, the
// interact key uses a teleporter.
TEST_F(HeroTest, AGravityZoneTurnsTheHeroUpsideDownWhileInside) {
    Load();
    const Ref<eng::GameObject> zone = eng::GameObject::Create("GravityZone");
    // The area covers x 16..22 and y 1..12, so x 19 lies inside it and x 8 well outside.
    demo::BuildGravityZoneArea(*zone, eng::Rect(16.0f, 1.0f, 6.0f, 11.0f));
    const Ref<character::CharacterGravity> gravity = hero->GetComponent<character::CharacterGravity>();
    world().Step(4);
    // A zone elsewhere in the level must not affect a hero standing outside it.
    EXPECT_NEAR(gravity->GravityAngle(), 0.0f, 1e-3f);
    PlaceAt(19.0f, 3.0f);
    world().Step(16);
    EXPECT_NEAR(gravity->GravityAngle(), 180.0f, 1e-3f);
    // The absolute value accepts 180 and -180, which are the same orientation.
    EXPECT_NEAR(std::abs(hero->transform()->eulerAngles().z), 180.0f, 1e-3f);
    PlaceAt(8.0f, 1.75f);
    world().Step(16);
    EXPECT_NEAR(gravity->GravityAngle(), 0.0f, 1e-3f);
    // A full turn counts as none: std::remainder takes 359.9995 to -0.0005, which passes, where a
    // plain comparison with 0 would fail.
    EXPECT_NEAR(std::remainder(hero->transform()->eulerAngles().z, 360.0f), 0.0f, 1e-3f);
}

TEST_F(HeroTest, TheInteractKeyUsesATeleporterAndLandsTheHeroOnItsDestination) {
    Load();
    // The prefab has to be registered before the lookups below can find it.
    demo::RegisterLevel2Prefabs();
    const Ref<eng::GameObject> from =
        eng::Instantiate(eng::PrefabRegistry::Get(demo::Level2ObjectLayout::kTeleporter),
                         eng::Vector3(6.5f, 1.5f, 0.0f), eng::Quaternion::identity());
    const Ref<eng::GameObject> to =
        eng::Instantiate(eng::PrefabRegistry::Get(demo::Level2ObjectLayout::kTeleporter),
                         eng::Vector3(20.5f, 1.5f, 0.0f), eng::Quaternion::identity());
    // The link is made in one direction only, from the first teleporter to the second.
    demo::SetTeleporterDestination(from, to);
    PlaceAt(6.5f, 1.75f);
    world().Step(8);
    world().input().Press("e");
    // The hero cannot walk the 14 cells in 8 frames, so passing x 20 means it was teleported.
    ASSERT_TRUE(world().StepUntil([&] { return Position().x > 20.0f; }, 8));
    EXPECT_NEAR(Position().x, 20.5f, 1e-4f);
    world().input().Release("e");
}

TEST_F(HeroTest, GlideStaysLockedWithTheLevelsDefaultUpgrades) {
    Load();
    world().Step(16);
    // The jump gets the hero off the ground before the glide key is tried.
    world().input().Press("space");
    world().Step(4);
    world().input().Release("space");
    world().input().Press("g");
    // The glide key is held for a whole second, long enough to cover the fall as well as the rise.
    EXPECT_FALSE(StepSeeing(64, Movements::Gliding));
}

// Below the level the hero dies; the level manager brings the same hero back at the spawn with its
// full health and its items.
TEST_F(HeroTest, FallingBelowTheLevelKillsTheHeroWhoRespawnsWholeAtTheSpawn) {
    Load();
    // Taken right after loading, as the place to which the hero must come back.
    const eng::Vector3 spawn = Position();
    const Ref<combat::Inventory> main = hero->GetComponent<combat::CharacterInventory>()->MainInventory();
    const Ref<combat::InventoryItem> gem = eng::ScriptableObject::CreateInstance<combat::InventoryItem>();
    gem->ItemID = "TestGem";
    // Given before the death, so that finding it afterwards shows the inventory survived the
    // respawn.
    ASSERT_TRUE(main->AddItem(gem, 1));
    // Over the middle of the pit at x 30..34, where no ground stops the fall.
    PlaceAt(32.0f, 3.0f);
    using Conditions = character::CharacterStates::CharacterConditions;
    ASSERT_TRUE(
        world().StepUntil([&] { return hero->ConditionState->CurrentState() == Conditions::Dead; }, 256));
    // Below the ground's top, so the death came in the pit and not on the way down to it.
    EXPECT_LT(Position().y, 1.0f);
    ASSERT_TRUE(world().StepUntil([&] { return hero->ConditionState->CurrentState() == Conditions::Normal; },
                                  64 * 4));
    world().Step(8);
    const eng::Ref<flow::LevelManager> manager = eng::Object::FindObjectOfType<flow::LevelManager>();
    ASSERT_EQ(manager->Players().size(), 1u);
    // The same object is compared, not just the number of players: the hero is revived in place
    // and not replaced by a new instance.
    EXPECT_EQ(manager->Players().front(), hero);
    EXPECT_NEAR(Position().x, spawn.x, 1e-3f);
    EXPECT_NEAR(Position().y, spawn.y, 0.06f);
    EXPECT_EQ(hero->GetComponent<game::GameHealth>()->CurrentHealth, HeroLayout::kHealth);
    EXPECT_EQ(main->CountItem("TestGem"), 1);
}

TEST_F(HeroTest, TheInventoryLinkFindsTheThreeSceneInventoriesAndOwnsThem) {
    Load();
    const Ref<combat::CharacterInventory> link = hero->GetComponent<combat::CharacterInventory>();
    struct Expected {
        Ref<combat::Inventory> found;
        const char* name;
        combat::InventoryType type;
    };
    // The main and hotbar inventories share the type Main, so only their names tell them apart; a
    // mix-up of the two would show in the name check.
    const Expected inventories[] = {
        {link->MainInventory(), HeroLayout::kMainInventoryName, combat::InventoryType::Main},
        {link->WeaponInventory(), HeroLayout::kWeaponInventoryName, combat::InventoryType::Equipment},
        {link->HotbarInventory(), HeroLayout::kHotbarInventoryName, combat::InventoryType::Main},
    };
    for (const Expected& expected : inventories) {
        SCOPED_TRACE(expected.name);
        ASSERT_NE(expected.found, nullptr);
        EXPECT_EQ(expected.found->gameObject()->name(), expected.name);
        EXPECT_EQ(expected.found->InventoryType, expected.type);
        EXPECT_FALSE(expected.found->Persistent);
        // The owner is the hero's object itself, although the inventories stay outside its
        // hierarchy.
        EXPECT_EQ(expected.found->Owner(), hero->gameObject());
        // Not the hero's children: a respawn or a swap of the hero keeps them.
        EXPECT_EQ(expected.found->transform()->parent(), nullptr);
    }
}

// "Step" is heard while the hero walks, and neither while it stands nor while it is in the air.
TEST_F(HeroTest, TheWalkStatePlaysStepOnlyWhileWalking) {
    Load();
    // The handler keeps its own share of the counter, so the counter lives as long as the handler
    // does, even past the end of this test.
    auto steps = std::make_shared<int>(0);
    audio::SoundPlayed() += [steps](std::string_view group) {
        if (group == HeroLayout::kStepGroup) ++*steps;
    };
    world().Step(32);
    EXPECT_EQ(*steps, 0) << "standing";

    world().input().Press("right");
    world().Step(64);
    // A stride of four frames at 8 a second and two footfalls a stride: four a second.
    EXPECT_GE(*steps, 3);
    // One either side of the expected four, since the second may begin or end between two
    // footfalls.
    EXPECT_LE(*steps, 5);
    world().input().Release("right");
    // Gives the walk time to end before the count is stored, so a last footfall is not blamed on
    // standing.
    world().Step(8);

    const int afterWalking = *steps;
    world().Step(64);
    EXPECT_EQ(*steps, afterWalking) << "standing again";
    world().input().Press("space");
    world().Step(12);
    world().input().Release("space");
    // Compared with the count from before the second of standing, so a step in either phase fails
    // the test.
    EXPECT_EQ(*steps, afterWalking) << "in the air";
    for (const auto& entry : world().log().Unexpected()) ADD_FAILURE() << entry.text;
}

}  // namespace

namespace {

// The shaft starts 4 cells wide at x 9..13 from the floor at y 1 up to y 10. Above that it is 5
// wide and shifts right, x 9..14 up to y 11 and x 10..15 up to the rim at y 13. The spawn is at
// the foot of the left wall.
constexpr std::string_view kShaftMap = R"(name Shaft
size 24x16
tileSize 16
music Music
legend # ground
legend S prefab Checkpoint spawn
legend E prefab LevelExit exit
map:
........................
........................
........................
##########.....#########
##########.....#########
#########.....##########
#########....###########
#########....###########
#########....###########
#########....###########
#########....###########
#########....###########
#########....###########
#########....###########
#########S...#########E#
########################
)";

// A shaft as the second level has one, 10 cells high with its walls 4 apart: from the foot of one wall,
// a jump, then at each cling a wall jump (pressed while still pushing toward the wall) and a steer
// toward the other wall climb out of it.
TEST_F(HeroTest, ClimbsATenCellShaftByWallJumpsFromWallToWall) {
    Load(kShaftMap);
    world().Step(16);
    // The resting height of the hero on the shaft's floor; the climb is measured from here, not
    // from y 0.
    const float floor = Position().y;
    std::string toward = "right";
    world().input().Press(toward);
    // Time to cross from the left wall to the right one, so the first jump starts at that wall's
    // foot.
    world().Step(48);
    world().input().Press("space");
    int clings = 0;
    int jumps = 0;
    Movements previous = State();
    // Frames until the jump key is let go. It passes 0 once per press and then runs on below it,
    // so the release happens once until a new press sets it back to 12.
    int hold = 12;
    // Stops half a cell above the height asked for below, or after 8 seconds; a climb that gets
    // stuck then fails on its height.
    for (int frame = 0; frame < 64 * 8 && Position().y < floor + 10.5f; ++frame) {
        world().Step();
        if (--hold == 0) world().input().Release("space");
        const Movements now = State();
        if (now == Movements::WallJumping && previous != Movements::WallJumping) ++jumps;
        // Only the change into clinging counts, so holding on to the wall for several frames is
        // one cling.
        if (now == Movements::WallClinging && previous != Movements::WallClinging) {
            ++clings;
            world().input().Press("space");
            hold = 12;
            // One frame with the direction still toward the wall, so the jump is made while
            // clinging. Switching the direction first could end the cling before the jump.
            world().Step();
            // This step is outside the loop's own, so its jump is counted here. `previous` is then
            // set to the state after it, which keeps the next pass from counting the same jump
            // again.
            if (State() == Movements::WallJumping) ++jumps;
            world().input().Release(toward);
            toward = toward == "right" ? "left" : "right";
            world().input().Press(toward);
        }
        previous = State();
    }
    // The counts in the message tell a climb that never clung from one whose wall jumps did not
    // work.
    EXPECT_GE(Position().y, floor + 10.0f) << clings << " clings, " << jumps << " wall jumps";
    EXPECT_GE(clings, 3);
    EXPECT_GE(jumps, 3);
    // Each cling must lead to exactly one wall jump, with no press lost and none made without a
    // cling.
    EXPECT_EQ(jumps, clings);
    ReleaseAll({toward, "space"});
}
// The second level's gap of 7 cells, over a pit open to the bottom: a running jump alone falls short,
// a dash pressed near its top (held a few frames) carries the hero over.
constexpr std::string_view kGapMap = R"(name Gap
size 32x8
tileSize 16
music Music
legend # ground
legend S prefab Checkpoint spawn
legend E prefab LevelExit exit
map:
................................
................................
................................
................................
................................
................................
..S...........................E.
############.......#############
)";

// The gap spans x 12..19 with the ground's top at y 1. Both passes make the same run and jump, so
// the dash alone decides whether the hero gets across.
TEST_F(HeroTest, AJumpFallsShortOfTheSevenCellGapAndADashCarriesItOver) {
    for (const bool dash : {false, true}) {
        SCOPED_TRACE(dash ? "with a dash" : "jump only");
        Load(kGapMap);
        world().Step(16);
        world().input().Press("right");
        // Takes off within the last half cell before the edge at x 12, already running.
        ASSERT_TRUE(world().StepUntil([&] { return Position().x > 11.5f; }, 256));
        world().input().Press("space");
        world().Step(12);
        world().input().Release("space");
        if (dash) {
            // With the 12 frames of the held jump, the dash comes 24 frames after the press.
            world().Step(12);
            world().input().Press("c");
            world().Step(3);
            world().input().Release("c");
        }
        // Ends at a landing or once the hero is clearly down in the pit, whichever comes first.
        // The result is not used, as the checks below tell the two apart.
        world().StepUntil(
            [&] {
                return hero->GetComponent<character::TalonfieldController>()->State().IsCollidingBelow ||
                       Position().y < 0.5f;
            },
            256);
        world().Step(2);
        if (dash) {
            // At or beyond the far edge, and above ground level, so the hero stands on the other
            // side and does not hang at its face.
            EXPECT_GE(Position().x, 19.0f);
            EXPECT_GT(Position().y, 1.0f);
        } else {
            EXPECT_LT(Position().y, 1.0f) << Position().x;
        }
        // Let go at the end of the pass, so the next one does not begin with the key held.
        world().input().Release("right");
    }
}

}  // namespace
