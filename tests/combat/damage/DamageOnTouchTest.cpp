/*
 * Checks what a touching damager does to targets, to walls and to itself: knockback, damage, self
 * damage, self knockback, freeze frames, the ignore list and gizmos. Recording versions of the
 * health and controller, together with a freeze event listener, write into one shared journal, so
 * the order of effects across objects can be compared as a list of strings. The fixture spawns a
 * damager with a trigger box and kinematic targets, and a test steps the world once for each
 * contact it wants. Controllers stay disabled, so a speed remains as last set. The parameterised
 * suite runs one contact per row; the other tests cover behaviour over several steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "character/Character.h"
#include "character/Health.h"
#include "character/TalonfieldController.h"
#include "combat/damage/DamageOnTouch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/IEventListener.h"
#include "foundation/TimeEvents.h"

namespace combat {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using eng::Vector3;
using Journal = std::vector<std::string>;

// The layers are distinct so that a mask of 1 << kTargetLayer selects the targets but neither the
// damager nor an object moved to kOtherLayer.
constexpr int kTargetLayer = 9;
constexpr int kOtherLayer = 10;
constexpr int kDamagerLayer = 11;
// Well outside the damager's trigger, which reaches 2 to each side of its centre, so a target
// parked here can start without being touched.
constexpr float kFarAway = 50.0f;

std::string Text(float value) {
    // Stream formatting drops trailing zeros, so 10.0f becomes "10" and 0.1f becomes "0.1". The
    // expected journal strings depend on this; std::to_string would give "10.000000".
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Text(Vector2 value) { return "(" + Text(value.x) + ", " + Text(value.y) + ")"; }

// Health that writes every damage call, with its arguments, into the test's journal.
class RecordingHealth : public character::Health {
    ENG_COMPONENT(RecordingHealth, character::Health)
public:
    std::shared_ptr<Journal> journal;

    void Damage(int damage, Ref<GameObject> instigator, float flickerDuration,
                float invincibilityDuration) override {
        // Written before the base class runs, so a call appears even when the health refuses the
        // damage, for example while invulnerable. Tests use this to tell "called" from "hurt". The
        // journal must be set before the first call, which AddHealth takes care of.
        journal->push_back(gameObject()->name() + " Damage(" + std::to_string(damage) + ", " +
                           (instigator == nullptr ? std::string("none") : instigator->name()) + ", " +
                           Text(flickerDuration) + ", " + Text(invincibilityDuration) + ")");
        Health::Damage(damage, instigator, flickerDuration, invincibilityDuration);
    }
};

// A controller that writes the forces it is given. Tests keep it disabled, so it never steps and its
// speed is exactly the last force set.
class RecordingController : public character::TalonfieldController {
    ENG_COMPONENT(RecordingController, character::TalonfieldController)
public:
    std::shared_ptr<Journal> journal;

    void SetForce(Vector2 force) override {
        // The entry comes first and the base call then really changes the speed, which the
        // speed-based knockback rules read back later.
        journal->push_back(gameObject()->name() + " SetForce" + Text(force));
        TalonfieldController::SetForce(force);
    }
    void AddForce(Vector2 force) override {
        journal->push_back(gameObject()->name() + " AddForce" + Text(force));
        TalonfieldController::AddForce(force);
    }
    /// Gives the controller a speed without writing it down.
    void SetSpeedQuietly(Vector2 speed) { TalonfieldController::SetForce(speed); }
};

// Puts freeze events into the same journal as the damage calls, which lets a test prove that the
// freeze comes before the damage.
class FreezeRecorder : public foundation::IEventListener<foundation::SWFreezeFrameEvent> {
public:
    explicit FreezeRecorder(std::shared_ptr<Journal> journal) : _journal(std::move(journal)) {}
    void OnEvent(foundation::SWFreezeFrameEvent record) override {
        _journal->push_back("Freeze(" + Text(record.FreezeDuration) + ")");
    }

private:
    std::shared_ptr<Journal> _journal;
};

struct DamagerRecipe {
    Vector3 position = Vector3::zero();
    /// Its own health of 100, as a damager that hurts itself carries.
    bool health = false;
    bool controller = false;
    // Runs last in the spawn callback, after the mask is set, so it can override anything the
    // recipe has built, and still before the first step of the test. It may be left empty.
    std::function<void(GameObject&, DamageOnTouch&)> configure{};
};

// A damager at the origin whose 4 x 2 trigger reaches targets from x -2 to 2, and targets with a 1 x 1
// box, a kinematic body, a controller and a health of 30 on the target layer.
class DamageOnTouchTest : public ::testing::Test {
protected:
    DamageOnTouchTest() {
        // Journals are compared exactly after a single step, so the tests rely on physics
        // advancing together with the frames.
        world.LockPhysicsToFrames(true);
        // The event manager is handed a weak pointer, so the listener lives as long as the
        // fixture's `freezes` member and needs no removal call here. The type is spelled out
        // because the shared pointer is to the derived class.
        foundation::EventManager::AddListener<foundation::SWFreezeFrameEvent>(
            std::weak_ptr<foundation::IEventListener<foundation::SWFreezeFrameEvent>>(freezes));
    }

    Ref<DamageOnTouch> SpawnDamager(const DamagerRecipe& recipe = {}) {
        const Ref<GameObject> go = world.Spawn("Damager", [&](GameObject& object) {
            object.SetLayer(kDamagerLayer);
            object.transform()->SetPosition(recipe.position);
            const auto box = object.AddComponent<eng::BoxCollider2D>();
            box->SetSize({4.0f, 2.0f});
            box->SetIsTrigger(true);
            eng::AddKinematicBody2D(object);
            // Health and controller are optional: without health the damager cannot be hurt, and
            // without a controller there is nothing to record self knockback.
            if (recipe.health) AddHealth(object, 100);
            if (recipe.controller) AddController(object);
            const auto damager = object.AddComponent<DamageOnTouch>();
            damager->TargetLayerMask = 1 << kTargetLayer;
            if (recipe.configure) recipe.configure(object, *damager);
        });
        return go->GetComponent<DamageOnTouch>();
    }

    // With `health` false the target keeps its box, body and controller, and the damager treats it
    // as a wall.
    Ref<GameObject> SpawnTarget(Vector2 position, bool health = true, const std::string& name = "Target") {
        return world.Spawn(name, [&](GameObject& object) {
            object.SetLayer(kTargetLayer);
            object.transform()->SetPosition({position.x, position.y, 0.0f});
            object.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
            eng::AddKinematicBody2D(object);
            AddController(object);
            if (health) AddHealth(object, 30);
        });
    }

    // Initial and maximum health get the same value, so an object begins full: 30 for targets and
    // 100 for the damager.
    void AddHealth(GameObject& object, int initialHealth) {
        const auto health = object.AddComponent<RecordingHealth>();
        health->journal = journal;
        health->InitialHealth = initialHealth;
        health->MaximumHealth = initialHealth;
    }

    void AddController(GameObject& object) {
        const auto controller = object.AddComponent<RecordingController>();
        controller->journal = journal;
        controller->SetEnabled(false);
    }

    static int HealthOf(const Ref<GameObject>& object) {
        // Looks up the base type, so it works for recording and plain healths alike. The object
        // must have a health, as the result is used without a check.
        return object->GetComponent<character::Health>()->CurrentHealth;
    }

    static void MoveTo(const Ref<GameObject>& object, Vector2 position) {
        object->transform()->SetPosition({position.x, position.y, 0.0f});
    }

    // Declared first, so it is destroyed after the journal member. The spawned components hold
    // their own shared pointers to the journal, which keeps it alive until they are gone.
    eng::test::TestWorld world;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    // Must stay below `journal`, because members are initialised in declaration order and this one
    // copies that pointer.
    std::shared_ptr<FreezeRecorder> freezes = std::make_shared<FreezeRecorder>(journal);
};

TEST_F(DamageOnTouchTest, FieldsTheGameLayerReadsCarryTheirDefaults) {
    const Ref<GameObject> go =
        world.Spawn("Plain", [](GameObject& object) { object.AddComponent<DamageOnTouch>(); });
    const Ref<DamageOnTouch> damager = go->GetComponent<DamageOnTouch>();
    // An empty mask selects no layer, so each damager in these tests gets its mask set explicitly
    // before it is expected to hit.
    EXPECT_EQ(damager->TargetLayerMask.value, 0);
    EXPECT_EQ(damager->DamageCaused, 10);
    EXPECT_EQ(damager->DamageCausedKnockbackType, KnockbackType::SetForce);
    EXPECT_EQ(damager->DamageCausedKnockbackDirection, KnockbackDirection::BasedOnOwnerPosition);
    EXPECT_EQ(damager->DamageCausedKnockbackForce, Vector2(10.0f, 2.0f));
    EXPECT_EQ(damager->InvincibilityDuration, 0.5f);
    EXPECT_FALSE(damager->Owner.IsSet());
    // The character finds it as the behaviour to switch off at death.
    EXPECT_TRUE(go->GetComponent<character::IDamageOnTouch>() == damager);
    // Stored in scenes and prefabs.
    EXPECT_EQ(static_cast<int>(KnockbackType::NoKnockback), 0);
    EXPECT_EQ(static_cast<int>(KnockbackType::SetForce), 1);
    EXPECT_EQ(static_cast<int>(KnockbackType::AddForce), 2);
    EXPECT_EQ(static_cast<int>(KnockbackDirection::BasedOnOwnerPosition), 0);
    EXPECT_EQ(static_cast<int>(KnockbackDirection::BasedOnSpeed), 1);
}

TEST_F(DamageOnTouchTest, OverlapDamagesOnceThroughInvincibilityWhileSelfDamageRepeatsEveryStep) {
    const Ref<DamageOnTouch> damager =
        SpawnDamager({.health = true, .configure = [](GameObject&, DamageOnTouch& d) {
                          d.DamageTakenEveryTime = 1;
                          d.DamageTakenDamageable = 2;
                          d.DamageTakenInvincibilityDuration = 0.0f;
                      }});
    // At the damager's x: Sign(0) = +1 pushes it to the right.
    const Ref<GameObject> target = SpawnTarget({0.0f, 0.0f});

    // The self damage of 3 is the 1 taken every time plus the 2 for touching something with
    // health. The damager goes from 100 to 97 and the target from 30 to 20.
    world.Step();
    EXPECT_EQ(*journal, (Journal{"Target SetForce(10, 2)", "Target Damage(10, Damager, 0.5, 0.5)",
                                 "Damager Damage(3, Damager, 0, 0)"}));
    EXPECT_EQ(HealthOf(target), 20);
    EXPECT_EQ(HealthOf(damager->gameObject()), 97);
    // Without an owner, the damager took the owner's place for the knockback.
    EXPECT_TRUE(damager->Owner == damager->gameObject());

    // Still overlapping: the invulnerable target is called but neither hurt nor pushed.
    journal->clear();
    world.Step(4);
    EXPECT_EQ(HealthOf(target), 20);
    // With no invincibility of its own, the damager pays 3 in each of the 4 steps: 97 - 12 = 85.
    EXPECT_EQ(HealthOf(damager->gameObject()), 85);
    // The SetForce entry of the first hit is missing on purpose: an invulnerable target is not
    // pushed again.
    Journal perStep{"Target Damage(10, Damager, 0.5, 0.5)", "Damager Damage(3, Damager, 0, 0)"};
    Journal expected;
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), perStep.begin(), perStep.end());
    EXPECT_EQ(*journal, expected);

    // Once the invincibility has run out, the next step hits again.
    EXPECT_TRUE(world.StepUntil([&] { return HealthOf(target) == 10; }, 40));
}

// One contact of a damager that hurts itself (1 every time, 2 more on a health, 4 more on a wall) with a
// target placed at `targetX` after both have started.
struct ContactCase {
    // Becomes part of the test's name, so googletest needs it to be unique and made of letters,
    // digits or underscores.
    const char* name;
    // The default puts the target at the damager's own x, where the knockback goes to the right.
    float targetX = 0.0f;
    bool targetHealth = true;
    /// Runs after the first frame, before the target moves into the trigger.
    std::function<void(DamageOnTouch&, GameObject& target)> arrange{};
    Journal expected;
    // The defaults for both healths mean "untouched", so rows that expect no contact can leave
    // them out. This one is not checked for a target without health.
    int targetHealthAfter = 30;
    int damagerHealthAfter = 100;
};

class DamageOnTouchContact : public DamageOnTouchTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(DamageOnTouchContact, GivesKnockbackDamageAndSelfDamage) {
    const ContactCase& row = GetParam();
    const Ref<DamageOnTouch> damager =
        SpawnDamager({.health = true, .configure = [](GameObject&, DamageOnTouch& d) {
                          d.DamageTakenEveryTime = 1;
                          d.DamageTakenDamageable = 2;
                          d.DamageTakenNonDamageable = 4;
                          d.DamageTakenInvincibilityDuration = 0.0f;
                      }});
    // Parked out of reach, so that the first step starts both objects without a contact and
    // `arrange` can then change them before anything has happened.
    const Ref<GameObject> target = SpawnTarget({kFarAway, 0.0f}, row.targetHealth);
    world.Step();
    if (row.arrange) row.arrange(*damager, *target);
    MoveTo(target, {row.targetX, 0.0f});
    // Cleared after arranging and moving, so the journal holds the entries of the one step below
    // and nothing from the setup.
    journal->clear();

    world.Step();
    EXPECT_EQ(*journal, row.expected);
    // A wall has no health component to read, and HealthOf would fail on it.
    if (row.targetHealth) {
        EXPECT_EQ(HealthOf(target), row.targetHealthAfter);
    }
    EXPECT_EQ(HealthOf(damager->gameObject()), row.damagerHealthAfter);
}

// The common part of an ordinary hit: 10 damage to the target, then 1 + 2 = 3 to the damager. Both
// name the damager as instigator.
const Journal kHit{"Target Damage(10, Damager, 0.5, 0.5)", "Damager Damage(3, Damager, 0, 0)"};

Journal Pushed(const std::string& force) {
    // The push goes in front of the hit because the knockback is given before the damage. The
    // targets are not invulnerable at that moment.
    Journal journal{"Target " + force};
    journal.insert(journal.end(), kHit.begin(), kHit.end());
    return journal;
}

void SetSpeed(GameObject& target, Vector2 speed) {
    // The target needs a RecordingController, which SpawnTarget adds even to walls.
    target.GetComponent<RecordingController>()->SetSpeedQuietly(speed);
}

// Each row changes one thing about the same contact. Rows expecting `kHit` alone show that the
// push can be missing while both damages remain; rows with an empty list show that the damager is
// not hurt either.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageOnTouchContact,
    ::testing::Values(
        ContactCase{.name = "TargetLeftOfDamagerIsPushedLeft",
                    .targetX = -1.0f,
                    .expected = Pushed("SetForce(-10, 2)"),
                    .targetHealthAfter = 20,
                    .damagerHealthAfter = 97},
        ContactCase{.name = "OwnerElsewhereDecidesTheSide",
                    .targetX = 1.0f,
                    .arrange =
                        [](DamageOnTouch& d, GameObject&) {
                            // With the owner at x 5, a target at 1 lies to its left and is pushed
                            // by -10, although it is on the right of the damager at 0. The damage
                            // entry still names the damager, not the owner.
                            d.Owner = GameObject::Create("Shooter");
                            d.Owner->transform()->SetPosition({5.0f, 0.0f, 0.0f});
                        },
                    .expected = Pushed("SetForce(-10, 2)"),
                    .targetHealthAfter = 20,
                    .damagerHealthAfter = 97},
        ContactCase{.name = "SpeedRulePushesAgainstTheMotion",
                    .targetX = 1.0f,
                    .arrange =
                        [](DamageOnTouch& d, GameObject& target) {
                            // The damager has not moved, so the target's speed of 3 decides alone:
                            // it is positive, so the push goes left. By position, a target at x 1
                            // would go right.
                            d.DamageCausedKnockbackDirection = KnockbackDirection::BasedOnSpeed;
                            SetSpeed(target, {3.0f, 0.0f});
                        },
                    .expected = Pushed("SetForce(-10, 2)"),
                    .targetHealthAfter = 20,
                    .damagerHealthAfter = 97},
        ContactCase{.name = "AddForceAddsTheKnockback",
                    .targetX = 1.0f,
                    .arrange = [](DamageOnTouch& d,
                                  GameObject&) { d.DamageCausedKnockbackType = KnockbackType::AddForce; },
                    .expected = Pushed("AddForce(10, 2)"),
                    .targetHealthAfter = 20,
                    .damagerHealthAfter = 97},
        ContactCase{.name = "NoKnockbackTypeOnlyDamages",
                    .targetX = 1.0f,
                    .arrange = [](DamageOnTouch& d,
                                  GameObject&) { d.DamageCausedKnockbackType = KnockbackType::NoKnockback; },
                    .expected = kHit,
                    .targetHealthAfter = 20,
                    .damagerHealthAfter = 97},
        ContactCase{
            .name = "ZeroForceOnlyDamages",
            .arrange = [](DamageOnTouch& d, GameObject&) { d.DamageCausedKnockbackForce = Vector2::zero(); },
            .expected = kHit,
            .targetHealthAfter = 20,
            .damagerHealthAfter = 97},
        ContactCase{.name = "ImmuneToKnockbackOnlyDamages",
                    .arrange =
                        [](DamageOnTouch&, GameObject& target) {
                            // The immunity stops the push but not the damage, so the journal has
                            // the plain hit without a SetForce.
                            target.GetComponent<character::Health>()->ImmuneToKnockback = true;
                        },
                    .expected = kHit,
                    .targetHealthAfter = 20,
                    .damagerHealthAfter = 97},
        ContactCase{.name = "FreezeFrameComesBeforeTheDamage",
                    .arrange = [](DamageOnTouch& d, GameObject&) { d.FreezeFramesOnHitDuration = 0.1f; },
                    .expected = {"Target SetForce(10, 2)", "Freeze(0.1)",
                                 "Target Damage(10, Damager, 0.5, 0.5)", "Damager Damage(3, Damager, 0, 0)"},
                    .targetHealthAfter = 20,
                    .damagerHealthAfter = 97},
        ContactCase{.name = "InvulnerableTargetStillCountsAsAHit",
                    .arrange =
                        [](DamageOnTouch& d, GameObject& target) {
                            // The freeze shows that the contact counts as a hit: the damager still
                            // takes its 3, while the target keeps 30 and is not pushed.
                            d.FreezeFramesOnHitDuration = 0.1f;
                            target.GetComponent<character::Health>()->Invulnerable = true;
                        },
                    .expected = {"Freeze(0.1)", "Target Damage(10, Damager, 0.5, 0.5)",
                                 "Damager Damage(3, Damager, 0, 0)"},
                    .targetHealthAfter = 30,
                    .damagerHealthAfter = 97},
        ContactCase{.name = "ObjectWithoutHealthIsAWall",
                    .targetHealth = false,
                    .expected = {"Damager Damage(5, Damager, 0, 0)"},
                    .damagerHealthAfter = 95},
        ContactCase{.name = "LayerOutsideTheMaskIsLeftAlone",
                    .arrange = [](DamageOnTouch&, GameObject& target) { target.SetLayer(kOtherLayer); },
                    .expected = {}},
        ContactCase{.name = "DeadTargetIsNeitherHitNorAWall",
                    .arrange =
                        [](DamageOnTouch&, GameObject& target) {
                            // Neither the 3 for a health nor the 5 for a wall may be charged, so
                            // the damager stays at 100.
                            target.GetComponent<character::Health>()->CurrentHealth = 0;
                        },
                    .expected = {},
                    .targetHealthAfter = 0},
        ContactCase{
            .name = "IgnoredObjectIsLeftAlone",
            .arrange = [](DamageOnTouch& d, GameObject& target) { d.IgnoreObject(Ref<GameObject>(&target)); },
            .expected = {}},
        ContactCase{.name = "DisabledDamagerDoesNothing",
                    .arrange = [](DamageOnTouch& d, GameObject&) { d.SetEnabled(false); },
                    .expected = {}}),
    [](const ::testing::TestParamInfo<ContactCase>& info) { return std::string(info.param.name); });

TEST_F(DamageOnTouchTest, SelfKnockbackGoesAgainstTheLastDamagedControllersMotionOnBothAxes) {
    // The recipe gives a controller but no health, so self knockback is recorded while self damage
    // cannot be.
    SpawnDamager({.controller = true, .configure = [](GameObject&, DamageOnTouch& d) {
                      d.DamageTakenKnockbackType = KnockbackType::AddForce;
                      d.DamageTakenKnockbackForce = {4.0f, 3.0f};
                  }});
    // A wall touched before anything was damaged gives no self knockback.
    SpawnTarget({-1.0f, 0.0f}, false, "Wall");
    world.Step();
    EXPECT_TRUE(journal->empty());

    // The target moves at (10, 2) once pushed, so the damager is pushed down and to the left. The
    // target's enter comes before the wall's stay, and the wall now pushes back as well: the damaged
    // controller is remembered.
    const Ref<GameObject> target = SpawnTarget({1.0f, 0.0f});
    world.Step();
    EXPECT_EQ(*journal, (Journal{"Target SetForce(10, 2)", "Target Damage(10, Damager, 0.5, 0.5)",
                                 "Damager AddForce(-4, -3)", "Damager AddForce(-4, -3)"}));

    // Both contacts are now stays, and the wall's comes first because it was touched earlier,
    // hence the AddForce ahead of the damage call. The target is invulnerable, so it is not
    // pushed, yet the damager still is.
    journal->clear();
    world.Step();
    EXPECT_EQ(*journal, (Journal{"Damager AddForce(-4, -3)", "Target Damage(10, Damager, 0.5, 0.5)",
                                 "Damager AddForce(-4, -3)"}));
    EXPECT_EQ(HealthOf(target), 20);
}

TEST_F(DamageOnTouchTest, SpeedRuleAddsTheDamagersOwnVelocity) {
    const Ref<DamageOnTouch> damager =
        SpawnDamager({.position = {-20.0f, 0.0f, 0.0f}, .configure = [](GameObject&, DamageOnTouch& d) {
                          d.DamageCausedKnockbackDirection = KnockbackDirection::BasedOnSpeed;
                      }});
    const Ref<GameObject> target = SpawnTarget({kFarAway, 0.0f});

    // Measured from where it woke, not from the origin.
    world.Step();
    // Counting from the origin would have shown a jump of -20 here and a large false speed.
    EXPECT_EQ(damager->Velocity(), Vector2::zero());

    // 0.25 in a 1/64 s frame.
    MoveTo(damager->gameObject(), {-19.75f, 0.0f});
    world.Step();
    EXPECT_EQ(damager->Velocity(), Vector2(16.0f, 0.0f));

    // Combined x: -5 + 16 > 0, so pushed left, where the target's own motion alone would push it right.
    SetSpeed(*target, {-5.0f, 0.0f});
    MoveTo(target, {-19.75f, 0.0f});
    // The damager does not move in this frame, so the 16 used by the contact was measured in the
    // frame before. With a zero in its place, the target's -5 would decide and the push would go
    // right.
    world.Step();
    EXPECT_EQ(journal->front(), "Target SetForce(-10, 2)");
}

TEST_F(DamageOnTouchTest, IgnoreListHoldsEachObjectOnce) {
    const Ref<DamageOnTouch> damager = SpawnDamager();
    const Ref<GameObject> a = SpawnTarget({kFarAway, 0.0f}, true, "A");
    const Ref<GameObject> b = SpawnTarget({kFarAway, 0.0f}, true, "B");

    damager->IgnoreObject(a);
    // The second call for the same object must not add an entry. Otherwise the size below would be
    // 3, and a single StopIgnoringObject could leave one behind.
    damager->IgnoreObject(a);
    damager->IgnoreObject(b);
    EXPECT_EQ(damager->IgnoredGameObjects().size(), 2u);
    damager->StopIgnoringObject(a);
    EXPECT_FALSE(damager->IsIgnoring(a));
    EXPECT_TRUE(damager->IsIgnoring(b));

    world.Step();
    MoveTo(a, {0.0f, 0.0f});
    MoveTo(b, {0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(HealthOf(a), 20);
    EXPECT_EQ(HealthOf(b), 30);

    damager->ClearIgnoreList();
    EXPECT_TRUE(damager->IgnoredGameObjects().empty());
    // B has not moved since it was ignored, so this hit comes from a continuing overlap: the list
    // is consulted on each contact, not just when the touch begins.
    world.Step();
    EXPECT_EQ(HealthOf(b), 20);
}

TEST_F(DamageOnTouchTest, CharacterSwitchesItOffAtDeathAndOnAtRevive) {
    const Ref<GameObject> enemy = world.Spawn("Enemy", [&](GameObject& object) {
        object.SetLayer(kDamagerLayer);
        object.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(true);
        eng::AddKinematicBody2D(object);
        object.AddComponent<character::TalonfieldController>()->SetEnabled(false);
        const auto health = object.AddComponent<character::Health>();
        // The object has to survive its death to be revived. Its collisions stay on as well, so
        // that the missing damage below is explained by the switched-off damager and not by a
        // disabled collider.
        health->DestroyOnDeath = false;
        health->CollisionsOffOnDeath = false;
        object.AddComponent<DamageOnTouch>()->TargetLayerMask = 1 << kTargetLayer;
        object.AddComponent<character::Character>()->CharacterType = character::CharacterTypes::AI;
    });
    // The character needs a frame to start before the death that it has to react to.
    world.Step();
    const Ref<DamageOnTouch> damager = enemy->GetComponent<DamageOnTouch>();

    enemy->GetComponent<character::Health>()->Kill();
    EXPECT_FALSE(damager->enabled());
    // Spawned on top of the dead enemy, and left there, so the hit after the revive needs no new
    // movement.
    const Ref<GameObject> target = SpawnTarget({0.0f, 0.0f});
    world.Step();
    EXPECT_EQ(HealthOf(target), 30);

    enemy->GetComponent<character::Health>()->Revive();
    EXPECT_TRUE(damager->enabled());
    // The overlap began while the damager was off; switching it on is enough for the next step to
    // hurt the target.
    world.Step();
    EXPECT_EQ(HealthOf(target), 20);
}

TEST_F(DamageOnTouchTest, GizmosShowTheEnabledColliders) {
    const Ref<DamageOnTouch> damager =
        SpawnDamager({.position = {1.0f, 2.0f, 0.0f}, .configure = [](GameObject& object, DamageOnTouch&) {
                          const auto circle = object.AddComponent<eng::CircleCollider2D>();
                          circle->SetRadius(1.5f);
                          circle->SetOffset({0.5f, -1.0f});
                          circle->SetIsTrigger(true);
                      }});
    // The recipe's box and the circle added above give one record each, in the order they were
    // added. The box is drawn at the object's position, with a depth of 1 added to its 4 x 2 size.
    std::vector<eng::GizmoRecord> records = world.DrawGizmos();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].kind, eng::GizmoKind::Cube);
    EXPECT_EQ(records[0].center, Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_EQ(records[0].size, Vector3(4.0f, 2.0f, 1.0f));
    EXPECT_EQ(records[0].color, eng::Color(1.0f, 0.0f, 0.0f, 0.25f));
    EXPECT_EQ(records[1].kind, eng::GizmoKind::Sphere);
    // The circle's offset is added to the position: (1 + 0.5, 2 - 1) = (1.5, 1).
    EXPECT_EQ(records[1].center, Vector3(1.5f, 1.0f, 0.0f));
    EXPECT_EQ(records[1].radius, 1.5f);

    // No step is needed in between, as the colliders' enabled state is read when the gizmos are
    // drawn.
    damager->GetComponent<eng::BoxCollider2D>()->SetEnabled(false);
    records = world.DrawGizmos();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].kind, eng::GizmoKind::Sphere);
}

}  // namespace
}  // namespace combat
