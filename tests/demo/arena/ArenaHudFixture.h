#pragma once

// A level's display with the arena's pieces, as the arena builds them: the scene's managers, a player-1
// input manager, the HUD and the arena's additions over a 640 x 360 screen, and optionally the world
// variable Score under a tracker. Whether the platform is a touch one is chosen before the build.

#include <gtest/gtest.h>

#include "demo/prefabs/ArenaHud.h"
#include "demo/prefabs/Hud.h"
#include "demo/prefabs/Managers.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "flow/input/InputManager.h"
#include "tests/demo/DemoFixture.h"
#include "waves/core/WorldVariable.h"
#include "waves/core/WorldVariableTracker.h"

namespace demo::test {

class ArenaHudFixture : public DemoFixture {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    ~ArenaHudFixture() override { eng::Application::SetMobilePlatform(false); }

    /// Builds the scene; `withScore` adds the tracker with the Score variable (start 0) linked to the
    /// score text.
    void Build(bool touchPlatform, bool withScore = false) {
        eng::Application::SetMobilePlatform(touchPlatform);
        world().SetScreen(kWidth, kHeight);
        AddSceneManagers();
        eng::Ref<eng::GameObject> tracker;
        if (withScore) {
            tracker = eng::GameObject::Create("WorldVariables");
            tracker->SetActive(false);
            tracker->AddComponent<waves::WorldVariableTracker>();
            const eng::Ref<eng::GameObject> score = eng::GameObject::Create(ArenaHudLayout::kScoreVariable);
            score->transform()->SetParent(tracker->transform(), false);
            score->AddComponent<waves::WorldVariable>();
        }
        input = eng::GameObject::Create("InputManager")->AddComponent<flow::InputManager>();
        hud = BuildHud();
        arena = BuildArenaHud(hud.canvas, input);
        if (withScore) {
            EXPECT_TRUE(ListenToScore(arena, tracker));
            tracker->SetActive(true);
        }
    }

    eng::Ref<flow::InputManager> input;
    Hud hud;
    ArenaHud arena;
};

}  // namespace demo::test
