/*
 * Drives GameHealth through hits and kills in a stepped world and checks what comes out: the
 * health left, the events sent, the popups, the shake warnings and the notes in Order(). A test
 * first spawns its characters, with the settings they must wake with given in a build callback,
 * then steps the world once before it hits or kills anything. The upgrade values sit on one shared
 * component, so a test changes them between hits to choose the outcome. The last two tests switch
 * a shield on and follow two mixer parameters and the dodge bonus over time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color32.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/services/tween/Tweens.h"
#include "engine/testing/TestWorld.h"
#include "foundation/StateMachine.h"
#include "game/health/GameHealth.h"
#include "game/upgrades/MixerEffectController.h"
#include "game/upgrades/MixerTweens.h"
#include "game/upgrades/ShieldPickup.h"
#include "tests/game/health/HealthFixture.h"

namespace {

using character::CharacterTypes;
using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::test::TestWorld;
using game::GameHealth;
using gametest::Order;
using Conditions = character::CharacterStates::CharacterConditions;

// Registers a prefab whose copies carry a WakeProbe, so that a copy notes itself in Order() as it
// wakes and CountObjectsNamed can find it. The name must be given again with "(Clone)" added when
// looking for copies.
Ref<GameObject> EffectPrefab(const std::string& name) {
    eng::PrefabRegistry::Add(name, [](GameObject& go) { go.AddComponent<gametest::WakeProbe>(); });
    return eng::PrefabRegistry::Get(name);
}

// Sees only objects carrying a WakeProbe, which here means copies of prefabs made by EffectPrefab;
// an object of the same name without the probe is not counted.
int CountObjectsNamed(const std::string& name) {
    int count = 0;
    for (const Ref<gametest::WakeProbe>& probe : eng::Object::FindObjectsOfType<gametest::WakeProbe>()) {
        if (probe->gameObject()->name() == name) ++count;
    }
    return count;
}

class GameHealthTest : public gametest::HealthTest {
protected:
    // An enemy is a character of type AI. The callback runs before the object wakes, so settings
    // read during initialisation belong there and not after the call.
    Ref<GameHealth> SpawnEnemy(const std::function<void(GameHealth&)>& build = {}) {
        return SpawnCharacter("Enemy", CharacterTypes::AI, build);
    }
};

// The two upgrades act at different points: a dodge ends the hit before health, event,
// invulnerability or shake, while armour lets the hit through and gives health back.
TEST_F(GameHealthTest, UpgradesDodgeTheWholeHitOrAddTheirArmourBackWithoutBounds) {
    const Ref<GameObject> dodgeEffect = EffectPrefab("Dodge");
    const Ref<GameHealth> enemy = SpawnEnemy([&](GameHealth& h) {
        h.useDamageUpgrades = true;
        h.dodgeEffect = dodgeEffect;
    });
    // One frame lets the new components finish starting before the first hit.
    world.Step();

    upgrades->dodgeChance = 1.0f;
    // Lasts half a second of invincibility if it lands; Invulnerable staying false below shows
    // that the dodge skipped that step too.
    enemy->Damage(3, {}, 0.1f, 0.5f);
    EXPECT_EQ(enemy->CurrentHealth, 10);
    EXPECT_TRUE(events.damage.empty());
    EXPECT_FALSE(enemy->Invulnerable);
    EXPECT_EQ(combo->popups, (gametest::Log{GameHealth::DefaultDodgeText}));
    EXPECT_EQ(CountObjectsNamed("Dodge(Clone)"), 1);
    EXPECT_EQ(world.log().Count(LogType::Log, GameHealth::DodgeLine), 1);
    EXPECT_EQ(ShakeWarnings(GameHealth::DefaultShakePreset), 0) << "a dodge is no hit";

    upgrades->dodgeChance = 0.0f;
    upgrades->armor = 2;
    // 10 - 1 + 2 = 11: the armour is added back in full, neither limited to the damage of 1 nor to
    // the maximum of 10.
    enemy->Damage(1, {}, 0.1f, 0.0f);
    EXPECT_EQ(enemy->CurrentHealth, 11) << "armour above the damage passes the maximum";
    ASSERT_EQ(events.damage.size(), 1u);
    EXPECT_EQ(events.damage[0].CurrentHealth, 11.0f);
    // The event reports the raw damage of 1 beside the new health of 11, so previous health minus
    // damage does not give current health once armour is involved.
    EXPECT_EQ(events.damage[0].DamageCaused, 1.0f);
    EXPECT_EQ(events.damage[0].PreviousHealth, 10.0f);
}

TEST_F(GameHealthTest, ADodgeChanceOfAtLeastTheDrawDodges) {
    struct Row {
        float chance;
        int dodged;  // of 200 seeded hits
    };
    const Ref<GameHealth> enemy = SpawnEnemy([](GameHealth& h) {
        h.useDamageUpgrades = true;
        // With 1000 health, 200 landed hits of 1 leave 800, so the enemy cannot die halfway and
        // start ignoring hits.
        h.InitialHealth = 1000;
        h.MaximumHealth = 1000;
    });
    world.Step();
    for (const Row& row : {Row{0.0f, 0}, Row{1.0f, 200}, Row{1.25f, 200}}) {
        SCOPED_TRACE(row.chance);
        // Reseeding gives each row the same sequence of draws, which keeps its count repeatable.
        eng::Random::InitState(7);
        upgrades->dodgeChance = row.chance;
        // Health and recorded events are put back for each row, because the same enemy serves all
        // three.
        enemy->CurrentHealth = 1000;
        events.damage.clear();
        // The invincibility of 0 matters: with a longer one the first landed hit would make the
        // following ones be ignored and look like dodges.
        for (int i = 0; i < 200; ++i) enemy->Damage(1, {}, 0.0f, 0.0f);
        // A dodged hit sends no event, so the dodges are the 200 hits less the events received.
        EXPECT_EQ(200 - static_cast<int>(events.damage.size()), row.dodged);
        EXPECT_EQ(enemy->CurrentHealth, 1000 - (200 - row.dodged));
    }
}

// Compares the complete order log of one hit, then checks the colours without stepping, so the
// first flicker colour must be set inside Damage itself.
TEST_F(GameHealthTest, AHitRunsItsStepsInOrderAndFlickersOnlyTheModel) {
    const Ref<GameObject> damageEffect = EffectPrefab("Sparks");
    Ref<eng::SpriteRenderer> own;
    std::vector<Ref<eng::SpriteRenderer>> model;
    const Ref<GameHealth> enemy = SpawnEnemy([&](GameHealth& h) {
        // This renderer sits on the character itself, outside modelRoot, and serves as the control
        // that must keep its colour.
        own = h.gameObject()->AddComponent<eng::SpriteRenderer>();
        const Ref<GameObject> root = GameObject::Create("Model");
        root->transform()->SetParent(h.transform(), false);
        // The arm is nested one level deeper, so both the root's own renderer and a descendant's
        // have to be collected.
        const Ref<GameObject> arm = GameObject::Create("Arm");
        arm->transform()->SetParent(root->transform(), false);
        model = {root->AddComponent<eng::SpriteRenderer>(), arm->AddComponent<eng::SpriteRenderer>()};
        h.modelRoot = root;
        h.DamageEffect = damageEffect;
        h.damageSoundGroup = "Ouch";
        h.damageShakePreset = "Thump";
        h.flashOnDamage = true;
    });
    world.Step();
    ASSERT_EQ(enemy->modelRenderers.size(), 2u);
    const eng::Color before = own->material()->GetColor(GameHealth::ColorProperty);
    // Writes the health as it stands when OnHit fires; "hit 6" shows that the 4 points are already
    // taken off by then.
    enemy->OnHit += [&] { Order().push_back("hit " + std::to_string(enemy->CurrentHealth)); };
    // Runs inside the dispatch of the damage event, which makes the state in the middle of the hit
    // visible: invulnerability is already on, while no shake has been asked for.
    events.onDamage = [&] {
        Order().push_back(enemy->Invulnerable ? "invulnerable" : "vulnerable");
        Order().push_back("shakes " + std::to_string(ShakeWarnings("Thump")));
    };
    // Drops the notes made while spawning and starting, so that the comparison below starts with
    // the hit.
    Order().clear();

    enemy->Damage(4, {}, 0.2f, 0.5f);
    EXPECT_EQ(Order(), (gametest::Log{"hit 6", "event", "invulnerable", "shakes 0", "sound Ouch at Enemy",
                                      "effect Sparks(Clone)", "bar 6", "flash"}));
    // The count was 0 during the event and is 1 now, which places the shake after the event.
    EXPECT_EQ(ShakeWarnings("Thump"), 1);
    ASSERT_EQ(events.flashes.size(), 1u);
    EXPECT_EQ(events.flashes[0], eng::Color(1, 0, 0, 1));
    // The byte colour converts to a float colour here, so the comparison uses the same type as the
    // material.
    const eng::Color flicker = eng::Color32(255, 20, 20, 255);
    for (const auto& renderer : model)
        EXPECT_EQ(renderer->material()->GetColor(GameHealth::ColorProperty), flicker);
    EXPECT_EQ(own->material()->GetColor(GameHealth::ColorProperty), before)
        << "the base renderer is not flickered";

    // 0.5 s is 32 frames of 1/64 s, exactly the invincibility given to the hit.
    world.StepSeconds(0.5);
    EXPECT_FALSE(enemy->Invulnerable);
}

TEST_F(GameHealthTest, WithoutUpgradesTheDamageIsPlainAndInvulnerableOrDeadObjectsIgnoreHits) {
    // Keeping the object after death leaves something to hit in the last step, where the dead
    // enemy must ignore damage.
    const Ref<GameHealth> enemy = SpawnEnemy([](GameHealth& h) { h.DestroyOnDeath = false; });
    world.Step();
    enemy->Damage(3, {}, 0.1f, 1.0f);
    EXPECT_EQ(enemy->CurrentHealth, 7);
    // Falls in the same frame as the first hit, well inside its one second of invincibility, so
    // the health stays at 10 - 3 = 7.
    enemy->Damage(3, {}, 0.1f, 1.0f);
    EXPECT_EQ(enemy->CurrentHealth, 7) << "invulnerable";
    world.StepSeconds(1.0);
    // 9 points against 7 end at 0, not at -2.
    enemy->Damage(9, {}, 0.1f, 0.0f);
    EXPECT_EQ(enemy->CurrentHealth, 0);
    const std::size_t events_before = events.damage.size();
    enemy->Damage(1, {}, 0.1f, 0.0f);
    EXPECT_EQ(events.damage.size(), events_before) << "already dead";
    // The landed hits of 3 and 9 count one each and the death adds one under the same default
    // preset name; the two ignored hits add none.
    EXPECT_EQ(ShakeWarnings(GameHealth::DefaultShakePreset), 3) << "two hits and the death";
}

// The same loss of all health takes two routes: a player is handed to the level manager, while an
// enemy is killed directly and deactivated.
TEST_F(GameHealthTest, APlayerAtZeroGoesToTheLevelManagerAndAnEnemyIsKilled) {
    const Ref<GameHealth> enemy = SpawnEnemy();
    world.Step();
    // The recording level manager only notes the request, so the player stays active and its
    // untouched state can be checked.
    players[0]->Damage(10, {}, 0.1f, 0.0f);
    ASSERT_EQ(levelManager->killed.size(), 1u);
    EXPECT_EQ(levelManager->killed[0], players[0]->GetComponent<character::Character>());
    EXPECT_EQ(players[0]->CurrentHealth, 0);
    EXPECT_TRUE(players[0]->gameObject()->activeSelf()) << "the level manager kills it itself";

    enemy->Damage(12, {}, 0.1f, 0.0f);
    // Still the one entry from the player, so the enemy's death did not pass through the level
    // manager.
    EXPECT_EQ(levelManager->killed.size(), 1u);
    EXPECT_FALSE(enemy->gameObject()->activeSelf());
}

// Order decides the score: the multiplier doubles from 4 to 8 first, and the 10 points are then
// sent as 10 * 8 = 80. Sending them before the boost would give 40.
TEST_F(GameHealthTest, AKillBoostsTheComboBeforeItsPointsAndShakesWithTheDeathPreset) {
    const Ref<GameObject> deathEffect = EffectPrefab("Poof");
    const Ref<GameHealth> enemy = SpawnEnemy([&](GameHealth& h) {
        h.PointsWhenDestroyed = 10;
        h.DeathEffect = deathEffect;
        h.deathShakePreset = "Boom";
        // An uneven scale, so that the check on the effect at the end can tell a copied scale from
        // the default one.
        h.transform()->SetLocalScale({2.0f, 3.0f, 1.0f});
    });
    world.Step();
    combo->multiplier = 4;
    enemy->Kill();
    EXPECT_EQ(combo->multiplier, 8);
    EXPECT_TRUE(combo->comboActive);
    // The kill refills the combo timer to its full window.
    EXPECT_EQ(combo->timeLeft, combo->comboWindow);
    ASSERT_EQ(events.points.size(), 1u);
    EXPECT_EQ(events.points[0].PointsMethod, character::PointsMethods::Add);
    EXPECT_EQ(events.points[0].Points, 80);
    EXPECT_EQ(ShakeWarnings("Boom"), 1);
    const auto effects = eng::Object::FindObjectsOfType<gametest::WakeProbe>();
    // Exactly one probe is found, so the registered prefab itself does not count as an object in
    // the scene.
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_EQ(effects[0]->transform()->localScale(), eng::Vector3(2.0f, 3.0f, 1.0f));
}

// Each player gets 5: 3 becomes 8, while 8 would become 13 and stops at the maximum of 10. The
// popup, the effect and the log line come once per kill, not once per healed player.
TEST_F(GameHealthTest, AHealingKillHealsEveryPlayerUpToItsMaximum) {
    const Ref<GameObject> healEffect = EffectPrefab("Glow");
    const Ref<GameHealth> enemy = SpawnEnemy([&](GameHealth& h) {
        h.healOnKill = true;
        h.healEffect = healEffect;
    });
    world.Step();
    upgrades->healOnKillChance = 1.0f;
    upgrades->healOnKillAmount = 5;
    players[0]->CurrentHealth = 3;
    players[1]->CurrentHealth = 8;
    enemy->Kill();
    EXPECT_EQ(players[0]->CurrentHealth, 8);
    EXPECT_EQ(players[1]->CurrentHealth, 10);
    EXPECT_EQ(combo->popups, (gametest::Log{GameHealth::DefaultHealText}));
    EXPECT_EQ(CountObjectsNamed("Glow(Clone)"), 1);
    EXPECT_EQ(world.log().Count(LogType::Log, GameHealth::HealLine), 1);
}

// Dying has a part common to all, with collider off, condition Dead, invulnerable and OnDeath
// raised, and a part for enemies only, the deactivation, at once or after the delay. Kill is
// called directly here, so the player does not go through the level manager.
TEST_F(GameHealthTest, AKilledCharacterStopsAndOnlyAnEnemyGoesAwayAtOnceOrAfterItsDelay) {
    const Ref<GameHealth> quick = SpawnEnemy();
    const Ref<GameHealth> slow = SpawnEnemy([](GameHealth& h) { h.DelayBeforeDestruction = 0.5f; });
    world.Step();
    int deaths = 0;
    for (const Ref<GameHealth>& h : {quick, slow, players[0]}) h->OnDeath += [&] { ++deaths; };
    for (const Ref<GameHealth>& h : {quick, slow, players[0]}) h->Kill();
    EXPECT_EQ(deaths, 3);
    for (const Ref<GameHealth>& h : {quick, slow, players[0]}) {
        EXPECT_FALSE(h->GetComponent<eng::BoxCollider2D>()->enabled());
        EXPECT_EQ(h->GetComponent<character::Character>()->ConditionState->CurrentState(), Conditions::Dead);
        EXPECT_TRUE(h->Invulnerable);
    }
    EXPECT_FALSE(quick->gameObject()->activeSelf());
    EXPECT_TRUE(slow->gameObject()->activeSelf());
    EXPECT_TRUE(players[0]->gameObject()->activeSelf());
    world.StepSeconds(0.5);
    EXPECT_FALSE(slow->gameObject()->activeSelf());
    EXPECT_TRUE(players[0]->gameObject()->activeSelf());
}

// One enemy has a shield and a model, the other neither, so both the filled and the empty case run
// through the same initialisation.
TEST_F(GameHealthTest, InitialisationSwitchesTheShieldOffAndCollectsTheModelsRenderers) {
    // Declared out here because SpawnCharacter hands back only the health; the callback fills it
    // in.
    Ref<GameObject> shield;
    const Ref<GameHealth> bare = SpawnEnemy();
    const Ref<GameHealth> enemy = SpawnEnemy([&](GameHealth& h) {
        shield = GameObject::Create("Shield");
        shield->transform()->SetParent(h.transform(), false);
        h.shieldObject = shield;
        const Ref<GameObject> root = GameObject::Create("Model");
        root->transform()->SetParent(h.transform(), false);
        root->AddComponent<eng::SpriteRenderer>();
        const Ref<GameObject> hidden = GameObject::Create("Hidden");
        hidden->transform()->SetParent(root->transform(), false);
        hidden->AddComponent<eng::SpriteRenderer>();
        // Inactive before the character wakes, yet still counted below, so the search for
        // renderers has to include inactive children.
        hidden->SetActive(false);
        h.modelRoot = root;
    });
    world.Step();
    EXPECT_FALSE(shield->activeSelf());
    EXPECT_EQ(enemy->modelRenderers.size(), 2u);
    EXPECT_TRUE(bare->modelRenderers.empty());
    bare->Damage(1, {}, 0.1f, 0.0f);  // nothing to flicker
    EXPECT_EQ(bare->CurrentHealth, 9);
}

// Fixes how far a hit gets before it fails: the health is already 10 - 2 = 8 and the event has
// been sent when the missing shake raises the error.
TEST_F(GameHealthTest, WithoutTheShakeExtensionAHitRaisesTheEnginesErrorAfterItsEarlierSteps) {
    const Ref<GameHealth> enemy = SpawnEnemy();
    world.Step();
    eng::Object::DestroyImmediate(eng::Object::FindObjectOfType<camera::Shake>());
    EXPECT_THROW(enemy->Damage(2, {}, 0.1f, 0.0f), eng::ScriptError);
    EXPECT_EQ(enemy->CurrentHealth, 8);
    EXPECT_EQ(events.damage.size(), 1u);
}

}  // namespace

namespace {

// The mixer of the game manager with the shield's two parameters, and the tween engine.
void ExposeShieldParameters(TestWorld& world, const Ref<eng::AudioMixer>& mixer) {
    // The parameters are ramped by tweens, so the engine service has to be there before a shield
    // is switched on.
    world.engine().Install<eng::Tweens>();
    const Ref<eng::AudioMixerGroup> master = mixer->masterGroup();
    // The starting values 10 and 0 are also the resting values the sound must return to. AddEffect
    // gives back an index, which ties the exposed name to that effect.
    const int first = master->AddEffect(eng::AudioMixerEffectType::Stored, "Muffle", 10.0f);
    const int second = master->AddEffect(eng::AudioMixerEffectType::Stored, "Shield", 0.0f);
    mixer->ExposeParameter(game::mixertexts::kMuffleParameter, master, eng::AudioMixerSetting::Value, first);
    mixer->ExposeParameter(game::mixertexts::kShieldParameter, master, eng::AudioMixerSetting::Value, second);
}

// A failed lookup marks the test as failed but does not stop it; the -1 then returned matches none
// of the values expected by the callers.
float Parameter(const Ref<eng::AudioMixer>& mixer, const char* name) {
    float value = -1.0f;
    EXPECT_TRUE(mixer->GetFloat(name, value));
    return value;
}

}  // namespace

// The shield lasts 5 s from the latest pick-up. Picked at 0 s and again at 3 s, it must still be
// up at 7.85 s and gone at 8.05 s; the first pick-up's end at 5 s must not switch it off.
TEST_F(GameHealthTest, ShieldPickupMakesThePlayerUntouchableWithMuffledSoundAndARePickRestartsIt) {
    const Ref<eng::AudioMixer> mixer = manager->TargetMixer;
    ExposeShieldParameters(world, mixer);
    Ref<GameObject> shield;
    const Ref<GameHealth> player = SpawnCharacter("Shielded", CharacterTypes::Player, [&](GameHealth& h) {
        shield = GameObject::Create("Shield");
        shield->transform()->SetParent(h.transform(), false);
        // Sits on the shield object, so switching that object on and off drives both the mixer and
        // the dodge bonus.
        shield->AddComponent<game::MixerEffectController>();
        h.shieldObject = shield;
    });
    const Ref<game::ShieldPickup> pickup =
        world.Spawn("ShieldItem", [](GameObject& go) { go.AddComponent<game::ShieldPickup>(); })
            ->GetComponent<game::ShieldPickup>();
    world.Step();
    ASSERT_FALSE(shield->activeSelf());
    const float before = upgrades->dodgeChance;

    pickup->PickBy(player->gameObject());
    EXPECT_TRUE(shield->activeSelf());
    EXPECT_FLOAT_EQ(upgrades->dodgeChance, before + 1.0f);
    // Directly after the pick-up the ramp has not moved yet; 0.35 s later both parameters are at
    // their full values.
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kMuffleParameter), 10.0f);
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kShieldParameter), 0.0f);
    world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kMuffleParameter), 1500.0f);
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kShieldParameter), 50.0f);

    world.StepSeconds(2.65);  // 3 s
    // A pick-up during an active shield switches it off and on again, so the bonus goes down by 1
    // and up by 1, leaving a single bonus.
    pickup->PickBy(player->gameObject());
    EXPECT_TRUE(shield->activeSelf());
    EXPECT_FLOAT_EQ(upgrades->dodgeChance, before + 1.0f) << "paired, not stacked";
    world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kMuffleParameter), 1500.0f)
        << "the re-pick's muffle replaced the unmuffle of its off step";
    world.StepSeconds(4.5);  // 7.85 s
    EXPECT_TRUE(shield->activeSelf());
    world.StepSeconds(0.2);  // 8.05 s
    EXPECT_FALSE(shield->activeSelf());
    EXPECT_FLOAT_EQ(upgrades->dodgeChance, before);
    // The shield is inactive by now, so the ramp back to 10 and 0 must not depend on its object
    // being active.
    world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kMuffleParameter), 10.0f) << "finished while inactive";
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kShieldParameter), 0.0f);
}

// No step runs between spawning and the first check, so the bonus must come from enabling. The
// mixer then has to be found without help from a Start that ran earlier.
TEST_F(GameHealthTest, AShieldEnabledBeforeItsStartStillFindsTheMixerAndPairsItsBonus) {
    const Ref<eng::AudioMixer> mixer = manager->TargetMixer;
    ExposeShieldParameters(world, mixer);
    const float before = upgrades->dodgeChance;
    const Ref<GameObject> shield = world.Spawn("LooseShield", [](GameObject& go) {
        go.AddComponent<game::MixerEffectController>();
    });  // enabled at once, Start not yet run
    EXPECT_FLOAT_EQ(upgrades->dodgeChance, before + 1.0f);
    world.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(Parameter(mixer, game::mixertexts::kMuffleParameter), 1500.0f);
    shield->SetActive(false);
    // The second call changes nothing; taking the bonus off twice would leave the chance 1 below
    // where it began.
    shield->SetActive(false);
    EXPECT_FLOAT_EQ(upgrades->dodgeChance, before);
}
