/*
 * Checks the slot that combo counters register in: the newest registration wins, and once that
 * counter is destroyed the slot reads null although an older one still lives.
 */
#include <gtest/gtest.h>

#include <string>

#include "combat/services/ComboCounter.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/testing/TestWorld.h"

namespace {

using combat::ComboCounter;
using eng::GameObject;
using eng::Ref;

class FakeCounter : public eng::MonoBehaviour, public combat::IComboCounter {
    ENG_COMPONENT(FakeCounter, eng::MonoBehaviour)
public:
    int multiplier = 1;
    // Doubling from 1 turns a single call into 2, so the field shows which of two registered
    // counters was reached.
    void IncreaseCombo() override { multiplier *= 2; }
    int Multiplier() const override { return multiplier; }
    void ShowPrimaryPointsPopup(int) override {}
    void ShowSecondaryPointsPopup(int) override {}
    void ShowTextPopup(const std::string&) override {}
};

TEST(ComboCounter, HoldsTheNewestRegisteredCounterUntilItIsDestroyed) {
    eng::test::TestWorld world;
    EXPECT_TRUE(ComboCounter::Instance() == nullptr);
    const Ref<FakeCounter> first =
        world.Spawn("First", [](GameObject& go) { go.AddComponent<FakeCounter>(); })
            ->GetComponent<FakeCounter>();
    const Ref<FakeCounter> second =
        world.Spawn("Second", [](GameObject& go) { go.AddComponent<FakeCounter>(); })
            ->GetComponent<FakeCounter>();
    ComboCounter::Register(first);
    ComboCounter::Register(second);
    ComboCounter::Instance()->IncreaseCombo();
    EXPECT_EQ(second->multiplier, 2);
    EXPECT_EQ(first->multiplier, 1);

    eng::Object::Destroy(second->gameObject());
    // The step lies between Destroy and the check, so the removal has taken effect when the slot
    // is read.
    world.Step();
    EXPECT_TRUE(ComboCounter::Instance() == nullptr);  // no fall-back to an older counter
}

}  // namespace
