#pragma once

#include "engine/core/Scene.h"

namespace demo {

/// Texts and layout of the start screen.
struct StartScreenLayout {
    static constexpr const char* kSceneName = "StartScreen";
    /// The one level the start screen leads to.
    static constexpr const char* kFirstLevel = "Level1";
    static constexpr const char* kTitle = "PLATFORMER";
    static constexpr const char* kPrompt = "Press Return, Space or button A to start";
    static constexpr float kOrthographicSize = 5.625f;
    static constexpr int kTitleFontSize = 32;
    static constexpr int kTallyFontSize = 16;
    static constexpr int kTextFontSize = 8;
    /// The camera's scan lines: dark and bright lines over the screen's height, two pixels each at 360.
    static constexpr int kScanLines = 180;
};

/// Builds the start screen: the scene's managers, the main camera (clear colour the sky, kScanLines scan
/// lines in one pass), a leaderboard bootstrap (the banked points' board; sign-in once a run), and an overlay
/// canvas with the title, the best, last and banked points with the level bar (the interface manager
/// tweens them in), the prompt and a black fader; a LevelEndScreen hides the HUD, fades in, and on its
/// continue button fades out and goes to the first level through the loading scene.
void BuildStartScreenScene(eng::Scene scene);

/// Adds the start screen to the build list under kSceneName; a second call changes nothing.
void RegisterStartScreenScene();

}  // namespace demo
