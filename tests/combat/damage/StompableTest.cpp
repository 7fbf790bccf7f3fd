/*
 * Checks what happens when a body comes down on an enemy that can be stomped: the body is knocked
 * back, the enemy loses health and a text is shown. The fixture registers one fake for the upgrade
 * values and one for the combo counter, which feed the damage and record the texts. The tests
 * place an enemy and one or two bodies at chosen heights, step the world so that the enemy looks
 * for stompers, and then compare the body's speed, the enemy's health and the recorded texts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "character/Health.h"
#include "character/services/IUpgradeValues.h"
#include "character/services/UpgradeValues.h"
#include "combat/damage/Stompable.h"
#include "combat/services/ComboCounter.h"
#include "combat/services/IComboCounter.h"
#include "engine/core/LogSink.h"
#include "engine/scene/PrefabRegistry.h"
#include "tests/combat/environment/EnvironmentFixture.h"

namespace combat::test {
namespace {

using eng::GameObject;
using eng::Ref;
using eng::Vector2;
using Styles = Stompable::KnockbackStyles;

class FakeUpgrades : public eng::MonoBehaviour, public character::IUpgradeValues {
    ENG_COMPONENT(FakeUpgrades, eng::MonoBehaviour)
public:
    // Part of the expected damage in every test that keeps it: with a stomp damage of 1, an enemy
    // of 10 ends at 10 - (1 + 2) = 7.
    int extraStompDamage = 2;
    float MovementSpeedMultiplier() const override { return 1.0f; }
    float ReloadTimeMultiplier() const override { return 1.0f; }
    float TimeBetweenUsesMultiplier() const override { return 1.0f; }
    int ExtraStompDamage() const override { return extraStompDamage; }
    bool GlideUnlocked() const override { return false; }
    void ApplyUpgrade(const character::UpgradeChoice&) override {}
};

class RecordingCombo : public eng::MonoBehaviour, public IComboCounter {
    ENG_COMPONENT(RecordingCombo, eng::MonoBehaviour)
public:
    std::vector<std::string> texts;
    void IncreaseCombo() override {}
    int Multiplier() const override { return 1; }
    void ShowPrimaryPointsPopup(int) override {}
    void ShowSecondaryPointsPopup(int) override {}
    void ShowTextPopup(const std::string& text) override { texts.push_back(text); }
};

// An enemy with a 1 x 1 box whose top is at y 0.5 and a health of 10; stompers are bodies without
// gravity, so they stay where they are put.
class StompableTest : public EnvironmentFixture {
protected:
    StompableTest() {
        const Ref<GameObject> services = world.Spawn("Services", [](GameObject& go) {
            go.AddComponent<FakeUpgrades>();
            go.AddComponent<RecordingCombo>();
        });
        upgrades = services->GetComponent<FakeUpgrades>();
        combo = services->GetComponent<RecordingCombo>();
        // The stomp reaches both services through these static registrations and not through the
        // scene, so they must be in place before the first step with a stomper.
        character::UpgradeValues::Register(Ref<character::IUpgradeValues>(upgrades.Get()));
        ComboCounter::Register(Ref<IComboCounter>(combo.Get()));
    }
    // A derived destructor runs before the base fixture's members are destroyed, so the
    // registrations are cleared while the world that holds the two fakes still exists. Otherwise
    // they would carry over into the next test.
    ~StompableTest() override {
        character::UpgradeValues::Register(nullptr);
        ComboCounter::Register(nullptr);
    }

    Ref<Stompable> SpawnEnemy(const std::function<void(Stompable&)>& configure = {}, int health = 10) {
        return world
            .Spawn("Enemy",
                   [&](GameObject& go) {
                       go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
                       const auto life = go.AddComponent<character::Health>();
                       life->InitialHealth = health;
                       life->MaximumHealth = 10;
                       // Set together with the initial value so that a row asking for 0 has an
                       // enemy that is already dead when it is first stepped.
                       life->CurrentHealth = health;
                       const auto stompable = go.AddComponent<Stompable>();
                       stompable->DamagePerStomp = 1;
                       // Matches the layer that SpawnBody gives its bodies. With another layer
                       // here the enemy would not count them as stompers.
                       stompable->PlayerMask = 1 << kCharacterLayer;
                       // Runs last, so a test can replace the defaults above and also move or
                       // scale the enemy before any frame sees it.
                       if (configure) configure(*stompable);
                   })
            ->GetComponent<Stompable>();
    }
    static int Health(const Ref<Stompable>& enemy) {
        return enemy->GetComponent<character::Health>()->CurrentHealth;
    }

    Ref<FakeUpgrades> upgrades;
    Ref<RecordingCombo> combo;
};

TEST_F(StompableTest, AStomperAboveTheTopIsKnockedBackAndDamagesTheEnemyOnce) {
    const Ref<Stompable> enemy = SpawnEnemy();
    const Ref<GameObject> player = SpawnBody({0.2f, 1.3f});  // bottom 0.3 above the top
    world.Step();
    // The knockback speed of 15 is straight up. The body had no speed before, so this alone does
    // not tell setting from adding; the table in the next test does.
    EXPECT_EQ(Controller(player)->Speed(), Vector2(0.0f, 15.0f));
    EXPECT_EQ(Health(enemy), 7);
    EXPECT_EQ(combo->texts, std::vector<std::string>{Stompable::kDefaultStompText});
    world.Step();  // still within reach: stomped again, but the enemy is invincible
    EXPECT_EQ(Health(enemy), 7);
    // A second text with unchanged health shows that the stomp itself repeats each frame within
    // reach, and that only the damage is held back by the invincibility.
    EXPECT_EQ(combo->texts.size(), 2u);
}

TEST_F(StompableTest, TheStyleAndTheStomperPositionDecide) {
    const struct {
        const char* name;
        Styles style;
        float bottomAboveTop;
        int health;
        Vector2 speed;
        int healthAfter;
    } rows[] = {
        {"add force", Styles::AddForce, 0.3f, 10, {1.0f, 17.0f}, 7},
        {"no knockback", Styles::NoKnockback, 0.3f, 10, {1.0f, 2.0f}, 7},
        {"overlapping the top edge", Styles::SetForce, -0.01f, 10, {1.0f, 2.0f}, 10},
        {"dead enemy", Styles::SetForce, 0.3f, 0, {1.0f, 2.0f}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Ref<Stompable> enemy =
            SpawnEnemy([&](Stompable& s) { s.KnockbackStyle = row.style; }, row.health);
        // The 1.0 is half the enemy's box plus half the body's, the height at which the two just
        // touch. An offset of 0.3 gives a centre of 1.3 and a bottom of 0.8 over the top at 0.5,
        // while -0.01 puts the bottom at 0.49, inside the enemy.
        const Ref<GameObject> player = SpawnBody({0.2f, 1.0f + row.bottomAboveTop});
        // A starting speed with both parts non-zero tells the outcomes apart: adding gives (1, 2 +
        // 15) = (1, 17), replacing would give (0, 15), and no knockback leaves (1, 2).
        Controller(player)->SetForce({1.0f, 2.0f});
        world.Step();
        EXPECT_EQ(Controller(player)->Speed(), row.speed);
        EXPECT_EQ(Health(enemy), row.healthAfter);
        eng::Object::Destroy(player);
        eng::Object::Destroy(enemy->gameObject());
        // Each row reuses the same spot, so the old pair has to be gone before the next enemy and
        // body are spawned there.
        world.Step();
    }
}

// What the game layer relies on: a stomp takes the stomp's own damage plus the upgrades' extra stomp
// damage, and shows the stomp's text through the combo counter.
TEST_F(StompableTest, AStompDamagesByItsDamagePlusTheUpgradeBonusAndShowsItsTextThroughTheCombo) {
    const struct {
        int damagePerStomp;
        int extra;
        int healthAfter;
    } rows[] = {{1, 2, 7}, {4, 0, 6}, {0, 3, 7}, {0, 0, 10}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.damagePerStomp) + " + " + std::to_string(row.extra));
        upgrades->extraStompDamage = row.extra;
        // The recorder is shared by all the rows, so without clearing it the comparison with a
        // single text would fail from the second row on.
        combo->texts.clear();
        const Ref<Stompable> enemy = SpawnEnemy([&](Stompable& s) {
            s.DamagePerStomp = row.damagePerStomp;
            s.StompText = "Boing";
        });
        const Ref<GameObject> player = SpawnBody({0.2f, 1.3f});
        world.Step();
        // The rows vary both terms separately: 4 + 0 leaves 6, 0 + 3 leaves 7 because the bonus
        // counts even without own damage, and 0 + 0 leaves the full 10.
        EXPECT_EQ(Health(enemy), row.healthAfter);
        EXPECT_EQ(Controller(player)->Speed(), Vector2(0.0f, 15.0f));  // knocked back even without damage
        EXPECT_EQ(combo->texts, std::vector<std::string>{"Boing"});
        eng::Object::Destroy(player);
        eng::Object::Destroy(enemy->gameObject());
        world.Step();
    }
}

// The effect is copied where the enemy stands and takes its scale (not the prefab's own).
TEST_F(StompableTest, TheStompEffectStandsAtTheEnemyWithItsScale) {
    eng::PrefabRegistry::Add("Squash", [](GameObject& go) {
        // Differs from the enemy's scale of 2, so that the check below can tell which of the two
        // scales the copy ended up with.
        go.transform()->SetLocalScale({3.0f, 3.0f, 3.0f});
    });
    const Ref<Stompable> enemy = SpawnEnemy([](Stompable& s) {
        s.transform()->SetPosition({4.0f, 1.0f, 0.0f});
        s.transform()->SetLocalScale({2.0f, 2.0f, 1.0f});  // box 2 x 2, top at y 2
        s.StompEffect = eng::PrefabRegistry::Get("Squash");
    });
    // A frame with the enemy alone comes first, so that an effect found later can only come from
    // the stomp.
    world.Step();
    EXPECT_EQ(GameObject::Find("Squash(Clone)"), nullptr) << "no stomper, no effect";

    // The bottom is at 2.8 - 0.5 = 2.3, which is 0.3 above the scaled enemy's top, the same gap as
    // in the first test.
    const Ref<GameObject> player = SpawnBody({4.2f, 2.8f});
    world.Step();
    const Ref<GameObject> effect = GameObject::Find("Squash(Clone)");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform()->position(), eng::Vector3(4.0f, 1.0f, 0.0f));
    EXPECT_EQ(effect->transform()->localScale(), eng::Vector3(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(Health(enemy), 7);
    eng::Object::Destroy(player);
}

// Without a combo counter the knockback and the damage still happen, and then the missing counter is
// reported as the engine's null-reference error.
TEST_F(StompableTest, WithoutAComboCounterTheStompHappensAndTheMissingCounterIsReported) {
    // Undoes only the combo registration of the fixture. The upgrades stay registered, which is
    // why the health still drops by 3 to 7.
    ComboCounter::Register(nullptr);
    const Ref<Stompable> enemy = SpawnEnemy();
    const Ref<GameObject> player = SpawnBody({0.2f, 1.3f});
    // The expectation has to be set before the step that logs the error; Verify then confirms that
    // it arrived.
    world.log().Expect(eng::LogType::Exception, "Object reference not set");
    world.Step();
    EXPECT_EQ(Controller(player)->Speed(), Vector2(0.0f, 15.0f));
    EXPECT_EQ(Health(enemy), 7);
    // The fake still exists in the scene but is no longer registered, so an empty list shows that
    // the stomp did not reach it another way.
    EXPECT_TRUE(combo->texts.empty());
    EXPECT_TRUE(world.log().Verify());
}

// Of two stompers, the one over the lower-numbered ray (from the left) is stomped, even when the other
// is nearer the top.
TEST_F(StompableTest, TheFirstRayInIndexOrderPicksTheStomperNotTheNearestHit) {
    SpawnEnemy();
    const Ref<GameObject> far = SpawnBody({-0.45f, 1.4f});  // over rays 0 to 2, 0.4 above the top
    // This box covers x 0.3 to 1.3 and the other one -0.95 to 0.05, so they do not overlap and no
    // ray meets both.
    const Ref<GameObject> near = SpawnBody({0.8f, 1.1f});   // over ray 4 only, 0.1 above
    Controller(far)->SetForce({1.0f, 2.0f});
    Controller(near)->SetForce({1.0f, 2.0f});
    world.Step();
    EXPECT_EQ(Controller(far)->Speed(), Vector2(0.0f, 15.0f));
    // The unchanged speed shows that one step knocks back a single stomper, even though this one
    // is within reach too.
    EXPECT_EQ(Controller(near)->Speed(), Vector2(1.0f, 2.0f));
}

}  // namespace
}  // namespace combat::test
