/*
 * Checks how far the slope orientation and tilt abilities turn a hero's model child. The hero's
 * controller is disabled, so slope, ground contact and speed stay as a test writes them. The tests
 * share one path: `Hero` spawns the hero, `Stand` fills in the controller's state, `world.Step()`
 * runs the abilities and `ModelAngle` reads the result. Two small components stand in for the
 * weapon side and record the angle handed to the aim, which can differ from the model's angle.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "character/Character.h"
#include "character/ISlopeAim.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterFly.h"
#include "character/abilities/CharacterGravity.h"
#include "character/abilities/CharacterSlopeOrientation.h"
#include "character/abilities/CharacterTilt.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {
namespace {

// The held weapon's aim, recording the angles added to it.
class RecordingAim : public eng::MonoBehaviour, public IAdditionalAimAngle {
    ENG_COMPONENT(RecordingAim, eng::MonoBehaviour)
public:
    // Entries are kept in call order, so `back()` is the latest angle. It may be read only after
    // at least one step has added one.
    std::vector<float> added;
    void AddAdditionalAngle(float angle) override { added.push_back(angle); }
};

// The weapon handling as the slope orientation sees it.
class AimSource : public eng::MonoBehaviour, public ICurrentWeaponAim {
    ENG_COMPONENT(AimSource, eng::MonoBehaviour)
public:
    eng::Ref<RecordingAim> aim;
    eng::Ref<IAdditionalAimAngle> CurrentWeaponAim() const override { return aim; }

protected:
    // The aim is added to the same object, which is why tests can find it with
    // `GetComponent<RecordingAim>()` on the hero. Until this has run, `CurrentWeaponAim` returns
    // null.
    void Awake() override { aim = gameObject()->AddComponent<RecordingAim>(); }
};

// Reports a fixed angle of 180 degrees, so the slope test can check the effect of turned gravity
// without having to turn it.
class TurnedGravity : public CharacterGravity {
    ENG_COMPONENT(TurnedGravity, CharacterGravity)
public:
    float GravityAngle() const override { return 180.0f; }
};

// The hero with a model child and a controller kept still, whose state and speed the tests set.
class ModelTurn : public MovementTest {
protected:
    eng::Ref<eng::GameObject> Hero(const std::function<void(eng::GameObject&)>& add) {
        const eng::Ref<eng::GameObject> hero = SpawnHero({.configure = [&](eng::GameObject& go) {
            // An enabled controller would work out its own collisions and speed each frame and
            // overwrite what `Stand` sets.
            go.GetComponent<TalonfieldController>()->SetEnabled(false);
            const eng::Ref<eng::GameObject> model = eng::GameObject::Create("Model");
            model->transform()->SetParent(go.transform());
            // The model is assigned before `add` runs, so the abilities are added to a character
            // that already has one.
            go.GetComponent<Character>()->CharacterModel = model;
            add(go);
        }});
        world.Step();
        return hero;
    }
    static float ModelAngle(const eng::Ref<eng::GameObject>& hero) {
        float z = hero->GetComponent<Character>()->CharacterModel->transform()->eulerAngles().z;
        // Euler angles come back as 0 to 360. Values above 180 are mapped to negative ones, so a
        // lean of -30 that is read as 330 compares as -30.
        return z > 180.0f ? z - 360.0f : z;
    }
    static void Stand(const eng::Ref<eng::GameObject>& hero, float slope, bool grounded, eng::Vector2 speed) {
        const eng::Ref<TalonfieldController> controller = hero->GetComponent<TalonfieldController>();
        controller->State().BelowSlopeAngle = slope;
        controller->State().IsCollidingBelow = grounded;
        controller->SetForce(speed);
    }
};

TEST_F(ModelTurn, TheModelTurnsTowardsTheSlopeAndBackToLevelInTheAir) {
    const eng::Ref<eng::GameObject> hero = Hero([](eng::GameObject& go) {
        go.AddComponent<CharacterSlopeOrientation>();
        go.AddComponent<AimSource>();
    });
    Stand(hero, 30.0f, true, {});
    // After one frame the model must be somewhere between level and the slope, which proves a
    // gradual turn. The 63 further frames complete one second, enough to come within 0.01 degrees.
    world.Step();
    EXPECT_GT(ModelAngle(hero), 0.0f);
    EXPECT_LT(ModelAngle(hero), 30.0f);
    world.Step(63);
    EXPECT_NEAR(ModelAngle(hero), 30.0f, 0.01f);
    // The much tighter tolerance shows that the aim receives the slope angle itself and not the
    // model's smoothed angle.
    EXPECT_NEAR(hero->GetComponent<RecordingAim>()->added.back(), 30.0f, 1e-5f);

    // The slope stays at 30 and only the ground contact goes, so the return to level is due to
    // being in the air.
    Stand(hero, 30.0f, false, {});
    world.Step(64);
    EXPECT_NEAR(ModelAngle(hero), 0.0f, 0.01f);
}

TEST_F(ModelTurn, SlopeAnglesAreClampedTurnedByGravityAndReachedAtOnceAtSpeedZero) {
    struct Case {
        float slope;
        bool gravity;
        float model;
        float aim;
    };
    // Slopes of 100 and -100 are limited to 90 and -90. With gravity turned, the model goes to 30
    // + 180 = 210, which `ModelAngle` reads as -150, while the aim still gets the plain 30.
    for (const Case c : {Case{100.0f, false, 90.0f, 90.0f}, Case{-100.0f, false, -90.0f, -90.0f},
                         Case{30.0f, true, -150.0f, 30.0f}}) {
        SCOPED_TRACE(c.slope);
        const eng::Ref<eng::GameObject> hero = Hero([&](eng::GameObject& go) {
            // At rotation speed 0 the turn isn't smoothed, so the single step below must already
            // reach the full angle.
            go.AddComponent<CharacterSlopeOrientation>()->SlopeRotationSpeed = 0.0f;
            go.AddComponent<AimSource>();
            if (c.gravity) go.AddComponent<TurnedGravity>();
        });
        Stand(hero, c.slope, true, {});
        world.Step();
        EXPECT_NEAR(ModelAngle(hero), c.model, 1e-3f);
        EXPECT_NEAR(hero->GetComponent<RecordingAim>()->added.back(), c.aim, 1e-5f);
        eng::Object::Destroy(hero);
        world.Step();
    }
}

TEST_F(ModelTurn, TheTiltLeansWithHorizontalSpeedInEveryState) {
    const eng::Ref<eng::GameObject> hero = Hero([](eng::GameObject& go) {
        go.AddComponent<CharacterFly>();
        go.AddComponent<CharacterTilt>();
    });
    // The speed is the test's own: the walking ability would brake it.
    Movement(hero)->SetEnabled(false);
    for (const auto state : {Movements::Idle, Movements::Walking}) {
        hero->GetComponent<Character>()->MovementState->ChangeState(state);
        // Both rows fit a lean of -5 degrees per unit of speed: 3 * -5 = -15 and -6 * -5 = 30. The
        // model leans into the direction of movement.
        for (const auto& [speed, lean] : {std::pair{3.0f, -15.0f}, std::pair{-6.0f, 30.0f}}) {
            SCOPED_TRACE(speed);
            Stand(hero, 0.0f, true, {speed, 0.0f});
            // The lean is approached gradually and the second row swings from -15 to 30, so two
            // seconds are given to settle.
            world.Step(128);
            EXPECT_NEAR(ModelAngle(hero), lean, 0.01f);
        }
    }
}

}  // namespace
}  // namespace character::test
