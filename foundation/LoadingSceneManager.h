#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/CanvasGroup.h"  // complete for the serialised references
#include "engine/ui/Text.h"

namespace eng {
class AsyncOperation;
}

namespace foundation {

/// Every scene change goes through the loading scene: LoadScene remembers the destination and opens
/// the loading scene, whose LoadingSceneManager loads the destination in the background while its bar
/// fills, plays the completion animation, asks the screen fader to cover the screen and only then lets
/// the engine activate the destination (which unloads the loading scene).
class LoadingSceneManager : public eng::MonoBehaviour {
    ENG_COMPONENT(LoadingSceneManager, eng::MonoBehaviour)
public:
    /// The loading scene's name when nothing else was set; it is in the demo's build list.
    static constexpr const char* kDefaultLoadingSceneName = "LoadingScreen";

    /// The loading scene opened by LoadScene(name). Set to nothing, LoadScene only remembers the
    /// destination. Survives scene loads; reset with the static state.
    static std::optional<std::string>& LoadingSceneName();
    /// The destination of the last request. Never cleared, so it survives the switch to the loading
    /// scene and keeps the last destination afterwards.
    static std::string& SceneToLoad();

    /// Remembers the destination, raises the background loading priority and opens the loading scene
    /// (from the next frame, as every synchronous load). Of two calls in one frame the last wins.
    static void LoadScene(const std::string& sceneToLoad);
    /// The same through a loading scene of the caller's choice.
    static void LoadScene(const std::string& sceneToLoad, const std::string& loadingSceneName);

    /// Text shown while loading; its scene value is put back when a load starts.
    eng::Ref<eng::Text> LoadingText;
    /// Group of the progress bar; its object carries the Image whose fill amount shows the progress.
    eng::Ref<eng::CanvasGroup> LoadingProgressBar;
    /// Shown while loading, faded out once the load is complete.
    eng::Ref<eng::CanvasGroup> LoadingAnimation;
    /// Activated and faded in once the load is complete.
    eng::Ref<eng::CanvasGroup> LoadingCompleteAnimation;
    /// Duration carried by the fade-in request raised when the load starts (seconds).
    float StartFadeDuration = 0.2f;
    /// Fill units per second the bar moves toward its target.
    float ProgressBarSpeed = 2.0f;
    /// Duration carried by the fade-out request before activation, and the wait after it (seconds).
    float ExitFadeDuration = 0.2f;
    /// Wait between the completion animation and the fade-out request (scaled seconds).
    float LoadCompleteDelay = 0.5f;
    ENG_FIELDS(LoadingText, LoadingProgressBar, LoadingAnimation, LoadingCompleteAnimation, StartFadeDuration,
               ProgressBarSpeed, ExitFadeDuration, LoadCompleteDelay)

protected:
    void Start() override;
    /// Keeps the time scale at 1 and moves the bar's fill toward its target, reaching it exactly.
    void Update() override;

    /// The load sequence: set-up, background load, bar to full, completion, delay, fade-out, activation.
    virtual eng::Routine LoadAsynchronously();
    /// Fade-in request, completion group hidden, bar emptied, text restored.
    virtual void LoadingSetup();
    /// Shows the completion animation and starts the three 0.1 s unscaled group fades.
    virtual void LoadingComplete();

    std::shared_ptr<eng::AsyncOperation> _asyncOperation;
    float _fillTarget = 0.0f;
    std::optional<std::string> _loadingTextValue;
};

}  // namespace foundation
