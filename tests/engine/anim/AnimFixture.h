#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

// Runs a hook in Update, so tests can act in the update phase of a chosen frame.
class UpdateHook : public MonoBehaviour {
    ENG_COMPONENT(UpdateHook, MonoBehaviour)
public:
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};

// A world with the animation system installed, stepped at 0.25 s per frame unless a test says otherwise.
class AnimFixture : public ::testing::Test {
protected:
    AnimFixture() {
        world.engine().Install<Animation>();
        world.SetDeltaTime(0.25);
    }

    Ref<Animator> SpawnAnimator(const std::shared_ptr<AnimatorController>& controller,
                                const std::string& name = "Hero") {
        Ref<Animator> animator;
        object = world.Spawn(name, [&](GameObject& go) {
            animator = go.AddComponent<Animator>();
            animator->SetRuntimeAnimatorController(controller);
            hook = go.AddComponent<UpdateHook>();
        });
        return animator;
    }

    // A state playing an empty clip of that length.
    static AnimatorState State(std::string name, float length = 1.0f, bool loop = true) {
        AnimatorState state;
        state.motion = AnimationClip::Empty(name, length, loop);
        state.name = std::move(name);
        return state;
    }

    static AnimatorStateTransition To(std::string destination,
                                      std::vector<AnimatorCondition> conditions = {}) {
        AnimatorStateTransition t;
        t.destination = std::move(destination);
        t.conditions = std::move(conditions);
        return t;
    }

    TestWorld world;
    Ref<GameObject> object;
    Ref<UpdateHook> hook;
};

}  // namespace eng::test
