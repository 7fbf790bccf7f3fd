/*
 * Checks that a hero with several model children shows one at a time and moves on to the next when
 * the switch button is pressed. `Hero` builds the models and the ability, `Switch` presses the
 * button and runs one frame, and the tests read the index, which models are active, the bound
 * animator, the effect and the facing. Each switch also sends a message that nothing on the hero
 * receives, so tests that switch must account for one logged error per switch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/Character.h"
#include "character/abilities/CharacterSwitchModel.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/PrefabRegistry.h"
#include "tests/character/abilities/movement/MovementFixture.h"

namespace character::test {
namespace {

// Gives the tests read access to the effect instance held by the base class and changes no
// behaviour. Looking up `CharacterSwitchModel` on the hero also finds this derived type.
class ProbedSwitch : public CharacterSwitchModel {
    ENG_COMPONENT(ProbedSwitch, CharacterSwitchModel)
public:
    eng::Ref<eng::ParticleSystem> Effect() const { return _switchModelEffectInstance; }
};

class SwitchModel : public MovementTest {
protected:
    SwitchModel() {
        BuildLevel();
        eng::PrefabRegistry::Add("Poof", [](eng::GameObject& go) { go.AddComponent<eng::ParticleSystem>(); });
    }

    // The hero with `count` model children, each with its own animator.
    eng::Ref<eng::GameObject> Hero(int count) {
        const eng::Ref<eng::GameObject> hero = SpawnHero({.configure = [&](eng::GameObject& go) {
            std::vector<eng::Ref<eng::GameObject>> models;
            for (int i = 0; i < count; ++i) {
                const eng::Ref<eng::GameObject> model = eng::GameObject::Create("Model " + std::to_string(i));
                model->transform()->SetParent(go.transform());
                model->AddComponent<eng::Animator>();
                models.push_back(model);
            }
            // `front()` on an empty vector is undefined, so a hero without models keeps its
            // character model unset. The first model has to match index 0, where the ability
            // starts.
            if (!models.empty()) go.GetComponent<Character>()->CharacterModel = models.front();
            const auto ability = go.AddComponent<ProbedSwitch>();
            ability->CharacterModels = models;
            // This is the prefab's own particle system. The tests look at the ability's separate
            // instance through `Effect()`.
            ability->SwitchModelEffect =
                eng::PrefabRegistry::Get("Poof")->GetComponent<eng::ParticleSystem>();
        }});
        Settle(hero);
        return hero;
    }

    void Switch() {
        input->switchCharacter = ButtonStates::ButtonDown;
        world.Step();
    }

    // The result follows the order of `CharacterModels`, so {true, false} means that only model 0
    // is active.
    static std::vector<bool> Shown(const eng::Ref<eng::GameObject>& hero) {
        std::vector<bool> shown;
        for (const auto& model : hero->GetComponent<CharacterSwitchModel>()->CharacterModels)
            shown.push_back(model->activeSelf());
        return shown;
    }
    // A negative value means that the model is mirrored to face left, so the tests check only the
    // sign.
    static float ScaleX(const eng::Ref<eng::GameObject>& hero, int model) {
        return hero->GetComponent<CharacterSwitchModel>()
            ->CharacterModels[static_cast<std::size_t>(model)]
            ->transform()
            ->localScale()
            .x;
    }
};

TEST_F(SwitchModel, SequentialSwitchesAlternateTheModelAndBindItsAnimator) {
    const eng::Ref<eng::GameObject> hero = Hero(2);
    const eng::Ref<ProbedSwitch> ability = hero->GetComponent<ProbedSwitch>();
    const eng::Ref<Character> character = hero->GetComponent<Character>();
    EXPECT_EQ(Shown(hero), (std::vector<bool>{true, false}));
    ASSERT_NE(ability->Effect(), nullptr);
    // The instance already exists before the first switch but stays inactive, so no effect is seen
    // at spawn.
    EXPECT_FALSE(ability->Effect()->gameObject()->activeSelf());

    // With two models the index goes 0, 1, 0, 1, so the second switch covers the wrap from the
    // last model back to the first.
    for (const int expected : {1, 0, 1}) {
        SCOPED_TRACE(expected);
        Switch();
        EXPECT_EQ(ability->CurrentIndex, expected);
        EXPECT_EQ(Shown(hero), (std::vector<bool>{expected == 0, expected == 1}));
        // Swapping the visible object is not enough. The character's model and animator references
        // must follow it, or later animation and flipping would act on a hidden model.
        EXPECT_EQ(character->CharacterModel, ability->CharacterModels[static_cast<std::size_t>(expected)]);
        EXPECT_EQ(
            character->CharacterAnimator,
            ability->CharacterModels[static_cast<std::size_t>(expected)]->GetComponent<eng::Animator>());
    }
    EXPECT_TRUE(ability->Effect()->gameObject()->activeSelf());
    EXPECT_TRUE(ability->Effect()->isPlaying());
    // The effect is placed at the hero's position when it is played.
    EXPECT_EQ(ability->Effect()->transform()->position(), hero->transform()->position());
    // One message per switch, which nobody here receives.
    world.log().Expect(eng::LogType::Error, CharacterSwitchModel::kUpdateAnimatorMessageName, 3);
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(SwitchModel, AModelShownAfterATurnIsFlippedOnceAndSwitchingBackFlipsNothing) {
    const eng::Ref<eng::GameObject> hero = Hero(2);
    // Turning flips only the model in use: model 0 becomes negative and model 1 stays positive
    // until it is shown.
    hero->GetComponent<Character>()->Face(FacingDirections::Left);
    EXPECT_LT(ScaleX(hero, 0), 0.0f);
    EXPECT_GT(ScaleX(hero, 1), 0.0f);
    // Model 1 is flipped as it appears, to match the hero's facing. Going back to model 0 must
    // leave it alone, since a second flip would turn it positive again, and the third switch
    // checks the same for model 1.
    Switch();
    EXPECT_LT(ScaleX(hero, 1), 0.0f);
    Switch();
    EXPECT_LT(ScaleX(hero, 0), 0.0f);
    Switch();
    EXPECT_LT(ScaleX(hero, 1), 0.0f);
    // One message per switch, which nobody here receives.
    world.log().Expect(eng::LogType::Error, CharacterSwitchModel::kUpdateAnimatorMessageName, 3);
    EXPECT_TRUE(world.log().Verify());
}

TEST_F(SwitchModel, OneModelChangesNothing) {
    const eng::Ref<eng::GameObject> hero = Hero(1);
    const eng::Ref<ProbedSwitch> ability = hero->GetComponent<ProbedSwitch>();
    // The next index after the only model is that model again, so the press must do nothing: the
    // model stays visible and the effect stays inactive.
    input->switchCharacter = ButtonStates::ButtonDown;
    world.Step();
    EXPECT_EQ(ability->CurrentIndex, 0);
    EXPECT_EQ(Shown(hero), (std::vector<bool>{true}));
    EXPECT_FALSE(ability->Effect()->gameObject()->activeSelf());
}

}  // namespace
}  // namespace character::test
