/*
 * Checks the path of three settings between the game manager's stored values, the settings screen,
 * its switches and the things they control: the mixer, the retro camera and the haptics. The
 * constructor starts the managers and builds the camera and switches; a test then sets stored
 * values and spawns the screen, which reads them as it starts. Changes made through the screen are
 * checked on their target, in the manager and after a fresh load.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/effects/RetroCamera.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/render/Camera.h"
#include "engine/services/haptics/HapticsNative.h"
#include "flow/HapticsManager.h"
#include "flow/SwitchButton.h"
#include "game/progress/CameraEffectsApplier.h"
#include "game/progress/GameSaveManager.h"
#include "game/progress/HapticTrigger.h"
#include "game/progress/SettingsScreen.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using eng::GameObject;
using eng::Ref;
using flow::SwitchButton;
using game::SettingsScreen;

/// The settings scene: a main camera with a retro camera, three switches with animators that know
/// both triggers, and the settings screen (spawned on request, after the managers have started).
class SettingsScreenTest : public gametest::ProgressTest {
protected:
    SettingsScreenTest() {
        world.Step();  // the game manager starts (and loads)
        world.Spawn("Main Camera", [this](GameObject& go) {
            go.SetTag("MainCamera");
            go.AddComponent<eng::Camera>();
            retro = go.AddComponent<camera::RetroCamera>();
        });
        // The loop runs over pointers to the fixture's fields, so each spawned switch is stored in
        // its own field.
        for (Ref<SwitchButton>* button : {&volumeSwitch, &effectsSwitch, &hapticsSwitch}) {
            world.Spawn("Switch", [button](GameObject& go) {
                // The controller has parameters but no states or transitions, so nothing uses up a
                // trigger and ShownOn can still read it later.
                auto controller = std::make_shared<eng::AnimatorController>("Switch");
                controller->AddParameter(SwitchButton::SwitchOnTrigger,
                                         eng::AnimatorControllerParameterType::Trigger);
                controller->AddParameter(SwitchButton::SwitchOffTrigger,
                                         eng::AnimatorControllerParameterType::Trigger);
                go.AddComponent<eng::Animator>()->SetRuntimeAnimatorController(controller);
                *button = go.AddComponent<SwitchButton>();
            });
        }
    }

    Ref<SettingsScreen> SpawnScreen() {
        Ref<SettingsScreen> screen;
        world.Spawn("Settings", [&](GameObject& go) {
            screen = go.AddComponent<SettingsScreen>();
            screen->volumeSwitch = volumeSwitch;
            screen->cameraEffectsSwitch = effectsSwitch;
            screen->hapticsSwitch = hapticsSwitch;
        });
        // The switches are assigned before this step, in which the screen starts and sets them.
        world.Step();
        return screen;
    }

    /// The switch's state, checked against the trigger its animator received.
    static bool ShownOn(const Ref<SwitchButton>& button) {
        // Exactly one of the two triggers may be set, so triggers left from an earlier check must
        // be reset first.
        const Ref<eng::Animator> animator = button->GetComponent<eng::Animator>();
        const bool on = button->CurrentSwitchState() == SwitchButton::SwitchStates::On;
        EXPECT_EQ(on, animator->GetBool(SwitchButton::SwitchOnTrigger));
        EXPECT_EQ(!on, animator->GetBool(SwitchButton::SwitchOffTrigger));
        return on;
    }

    float MixerVolume() const {
        float value = 0.0f;
        // If the mixer does not know the parameter, the check fails and the result is 0.
        EXPECT_TRUE(manager->TargetMixer->GetFloat(flow::GameManager::MixerVolumeParameter, value));
        return value;
    }

    Ref<camera::RetroCamera> retro;
    Ref<SwitchButton> volumeSwitch, effectsSwitch, hapticsSwitch;
};

TEST_F(SettingsScreenTest, SwitchesShowTheStoredSettings) {
    struct Case {
        float volume;
        int effects, haptics;
        bool volumeOn, effectsOn, hapticsOn;
    };
    // The cases sit on the edges: volume counts as off at -70 and as on at -69.9, while for
    // effects and haptics 0 is off and other values such as 2 or 3 are on.
    for (const Case& c : {Case{-80.0f, 0, 1, false, false, true}, Case{-3.0f, 1, 0, true, true, false},
                          Case{-70.0f, 2, 0, false, true, false}, Case{-69.9f, 0, 3, true, false, true}}) {
        SCOPED_TRACE(c.volume);
        manager->MixerVolume = c.volume;
        manager->CameraEffectsSetting = c.effects;
        manager->HapticsSetting = c.haptics;
        const Ref<SettingsScreen> screen = SpawnScreen();
        // SpawnScreen assigns only the switches, so the screen has to find the mixer and the retro
        // camera itself.
        EXPECT_EQ(manager->TargetMixer, screen->mixer);
        EXPECT_EQ(retro, screen->cameraEffect);
        EXPECT_EQ(c.volumeOn, ShownOn(volumeSwitch));
        EXPECT_EQ(c.effectsOn, ShownOn(effectsSwitch));
        EXPECT_EQ(c.hapticsOn, ShownOn(hapticsSwitch));
        // The switches live on through all the cases. Without this reset the volume switch would
        // still hold the off trigger of the first case when the second turns it on, and ShownOn
        // would fail.
        for (const Ref<SwitchButton>& b : {volumeSwitch, effectsSwitch, hapticsSwitch}) {
            b->GetComponent<eng::Animator>()->ResetTrigger(SwitchButton::SwitchOnTrigger);
            b->GetComponent<eng::Animator>()->ResetTrigger(SwitchButton::SwitchOffTrigger);
        }
        // Destroyed at once, so that the old screen is gone before the next case takes its step.
        eng::Object::DestroyImmediate(screen->gameObject());
    }
}

TEST_F(SettingsScreenTest, ChangesApplyAtOnceAndAreSaved) {
    const Ref<SettingsScreen> screen = SpawnScreen();
    // One call has to reach both the live mixer and the manager's stored value.
    screen->SetVolume(-80.0f);
    EXPECT_FLOAT_EQ(-80.0f, MixerVolume());
    EXPECT_FLOAT_EQ(-80.0f, manager->MixerVolume);

    screen->SetCameraEffects(0);
    EXPECT_FALSE(retro->enabled());
    EXPECT_EQ(0, manager->CameraEffectsSetting);
    SettingsScreen::SetHaptics(1);
    EXPECT_EQ(1, manager->HapticsSetting);

    // A fresh load reads what was saved at each change.
    manager->MixerVolume = 0.0f;
    // The values in memory are moved away from the saved ones (effects 5 against 0, haptics 0
    // against 1), so only a real load can bring them back.
    manager->CameraEffectsSetting = 5;
    manager->HapticsSetting = 0;
    // This fixture spawns no save manager of its own, so the test relies on Instance() to provide
    // one.
    game::GameSaveManager::Instance()->Load();
    EXPECT_FLOAT_EQ(-80.0f, manager->MixerVolume);
    EXPECT_EQ(0, manager->CameraEffectsSetting);
    EXPECT_EQ(1, manager->HapticsSetting);

    // As a switch's event calls it: by name, with the value set in the scene.
    screen->gameObject()->SendMessage("SetCameraEffects", 1);
    EXPECT_TRUE(retro->enabled());
    // Differs from the 1 just set, so the load below shows that the call by name saved too.
    manager->CameraEffectsSetting = 0;
    game::GameSaveManager::Instance()->Load();
    EXPECT_EQ(1, manager->CameraEffectsSetting);
}

TEST_F(SettingsScreenTest, TheApplierFollowsTheStoredSetting) {
    // No screen is spawned here: the applier works from the manager's value and has to find the
    // camera alone.
    manager->CameraEffectsSetting = 0;
    game::CameraEffectsApplier::Apply();
    EXPECT_FALSE(retro->enabled());
    manager->CameraEffectsSetting = 1;
    game::CameraEffectsApplier::Apply();
    EXPECT_TRUE(retro->enabled());
}

TEST_F(SettingsScreenTest, HapticTriggerPlaysItsKindOnlyWithHapticsOn) {
    eng::HapticsNative::InstantiateFeedbackGenerators();
    Ref<game::HapticTrigger> trigger;
    world.Spawn("Haptic", [&](GameObject& go) {
        trigger = go.AddComponent<game::HapticTrigger>();
        // The field holds a plain int, hence the cast; this kind should reach the impact generator
        // checked at the end.
        trigger->hapticType = static_cast<int>(flow::HapticTypes::HeavyImpact);
    });
    manager->HapticsSetting = 0;
    // The entry list must still be empty after this call, so the single entry found later belongs
    // to the second one.
    trigger->Vibrate();
    EXPECT_TRUE(eng::HapticsNative::entries().empty());
    manager->HapticsSetting = 1;
    trigger->Vibrate();
    ASSERT_EQ(1u, eng::HapticsNative::entries().size());
    EXPECT_EQ(eng::HapticsNative::Generator::ImpactHeavy, eng::HapticsNative::entries()[0].generator);
}

}  // namespace
