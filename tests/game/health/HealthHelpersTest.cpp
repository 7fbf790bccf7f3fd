/*
 * Checks the small components that act on a GameHealth from outside: one watches its value and
 * switches objects, one refills a player, one deals damage by layer. They run in the HealthTest
 * scene, where characters start at 10 of 10, so the expected values follow from that.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "game/health/DamageDealer.h"
#include "game/health/HealthThresholdSwitch.h"
#include "game/health/PlayerHealer.h"
#include "tests/game/health/HealthFixture.h"

namespace {

using character::CharacterTypes;
using eng::GameObject;
using eng::Ref;
using game::GameHealth;

class HealthHelpersTest : public gametest::HealthTest {};

// With a threshold of 3, a health of 4 leaves both sets alone and 3 swaps them, so the limit
// itself counts as low.
TEST_F(HealthHelpersTest, TheThresholdSwitchSwapsItsSetsEveryFrameWhileHealthIsAtOrBelowIt) {
    const Ref<GameObject> warning = world.Spawn("Warning");
    const Ref<GameObject> calm = world.Spawn("Calm");
    warning->SetActive(false);
    const Ref<GameHealth> enemy = SpawnCharacter("Enemy", CharacterTypes::AI, [&](GameHealth& h) {
        // Added to the same object as the health it watches, before that object wakes.
        const auto sw = h.gameObject()->AddComponent<game::HealthThresholdSwitch>();
        sw->threshold = 3;
        sw->activateWhenLow = {warning};
        sw->deactivateWhenLow = {calm};
    });
    world.Step();
    enemy->CurrentHealth = 4;
    world.Step();
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_TRUE(calm->activeSelf());
    enemy->CurrentHealth = 3;
    world.Step();
    EXPECT_TRUE(warning->activeSelf());
    EXPECT_FALSE(calm->activeSelf());
    // Undoes the swap by hand while the health stays at 3. A switch that reacted only to the
    // crossing would leave it undone.
    warning->SetActive(false);
    calm->SetActive(true);
    world.Step();
    EXPECT_TRUE(warning->activeSelf()) << "applied again on every low frame";
    EXPECT_FALSE(calm->activeSelf());
}

// The healer finds its player by itself during the first step. Both players are then set to 2, so
// healing the wrong one, or both, would show.
TEST_F(HealthHelpersTest, ThePlayerHealerHealsTheFirstPlayerUpToItsMaximum) {
    const Ref<game::PlayerHealer> healer =
        world.Spawn("Healer", [](GameObject& go) { go.AddComponent<game::PlayerHealer>(); })
            ->GetComponent<game::PlayerHealer>();
    world.Step();
    EXPECT_EQ(healer->playerHealth, players[0]);
    players[0]->CurrentHealth = 2;
    players[1]->CurrentHealth = 2;
    healer->Heal();
    EXPECT_EQ(players[0]->CurrentHealth, 10);
    EXPECT_EQ(players[1]->CurrentHealth, 2);
}

// One target passes, one fails on its layer and one on its health, so exactly one damage event may
// result.
TEST_F(HealthHelpersTest, TheDamageDealerHitsLiveTargetsOnItsLayersOnly) {
    constexpr int kTargetLayer = 9;
    const Ref<GameHealth> target = SpawnCharacter("Target", CharacterTypes::AI);
    const Ref<GameHealth> other = SpawnCharacter("Other", CharacterTypes::AI);
    // At 0 from the start: the health itself would still take damage, so only the dealer refuses it.
    const Ref<GameHealth> dead = SpawnCharacter("Dead", CharacterTypes::AI, [](GameHealth& h) {
        h.InitialHealth = 0;
        h.DestroyOnDeath = false;
    });
    // `other` keeps its default layer and is therefore outside the mask.
    target->gameObject()->SetLayer(kTargetLayer);
    dead->gameObject()->SetLayer(kTargetLayer);
    const Ref<game::DamageDealer> dealer =
        world.Spawn("Spikes", [](GameObject& go) { go.AddComponent<game::DamageDealer>(); })
            ->GetComponent<game::DamageDealer>();
    // The mask has one bit per layer: layer 9 is 1 << 9 = 512.
    dealer->targetLayers = 1 << kTargetLayer;
    dealer->damage = 2;
    dealer->flickerDuration = 0.25f;
    world.Step();

    // Drops anything recorded before the dealer acts, so that the count below covers its three
    // calls only.
    events.damage.clear();
    for (const Ref<GameHealth>& h : {target, other, dead}) dealer->DealDamage(h->gameObject());
    EXPECT_EQ(target->CurrentHealth, 8);
    EXPECT_EQ(other->CurrentHealth, 10);
    ASSERT_EQ(events.damage.size(), 1u);
    // The dealer's own object is passed on as the cause of the damage.
    EXPECT_EQ(events.damage[0].Instigator, dealer->gameObject());
    EXPECT_TRUE(target->Invulnerable);
    // 0.25 s is 16 frames, the whole flicker duration set above.
    world.StepSeconds(0.25);
    EXPECT_FALSE(target->Invulnerable) << "the flicker duration is also the invincibility";
}

}  // namespace
