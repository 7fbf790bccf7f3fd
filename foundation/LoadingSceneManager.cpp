/*
 * Loads a scene behind an intermediate loading scene. A static call records the destination and
 * opens the loading scene, whose component then reads that record in Start and runs the load as a
 * coroutine. The coroutine only sets a fill target, while Update moves the bar towards it, and the
 * coroutine waits for the bar before showing completion, fading out and letting the new scene
 * activate.
 */
#include "foundation/LoadingSceneManager.h"

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "foundation/FadeHelpers.h"

namespace foundation {

namespace {

// Static state carries the destination across the scene change, because the component that reads
// it belongs to the scene being opened.
struct LoadingState {
    std::optional<std::string> loadingSceneName{LoadingSceneManager::kDefaultLoadingSceneName};
    std::string sceneToLoad;
};

LoadingState& Statics() {
    static eng::StaticState<LoadingState> state;
    return *state;
}

// The engine holds a scene load's progress here while activation is not allowed.
constexpr float kActivationHold = 0.9f;
// The three group fades of the completion step (unscaled seconds).
constexpr float kCompleteFadeDuration = 0.1f;

}  // namespace

std::optional<std::string>& LoadingSceneManager::LoadingSceneName() { return Statics().loadingSceneName; }

std::string& LoadingSceneManager::SceneToLoad() { return Statics().sceneToLoad; }

void LoadingSceneManager::LoadScene(const std::string& sceneToLoad) {
    // The destination must be stored before the loading scene opens, since Start does nothing when
    // it finds an empty name.
    SceneToLoad() = sceneToLoad;
    eng::Application::SetBackgroundLoadingPriority(eng::ThreadPriority::High);
    if (LoadingSceneName().has_value()) eng::SceneManager::LoadScene(*LoadingSceneName());
}

void LoadingSceneManager::LoadScene(const std::string& sceneToLoad, const std::string& loadingSceneName) {
    SceneToLoad() = sceneToLoad;
    eng::Application::SetBackgroundLoadingPriority(eng::ThreadPriority::High);
    eng::SceneManager::LoadScene(loadingSceneName);
}

void LoadingSceneManager::Start() {
    // The text is captured before the coroutine starts, because LoadingSetup writes this value
    // back to the label.
    _loadingTextValue = LoadingText->text();
    if (!SceneToLoad().empty()) StartCoroutine(LoadAsynchronously());
}

void LoadingSceneManager::Update() {
    // A time scale left at 0 (or slowed) by the previous scene would stop the bar and the waits.
    eng::Time::SetTimeScale(1.0f);
    const eng::Ref<eng::Image> bar = LoadingProgressBar->GetComponent<eng::Image>();
    const float step = eng::Time::deltaTime() * ProgressBarSpeed;
    const float fill = bar->fillAmount();
    // Steps are clamped to the target from both sides, so the bar lands on it exactly: at 0.95
    // with a step of 0.1 and a target of 1, it is set to 1 and not 1.05. The coroutine's wait for
    // equality depends on this.
    if (fill < _fillTarget) {
        bar->SetFillAmount(fill + step < _fillTarget ? fill + step : _fillTarget);
    } else {
        bar->SetFillAmount(fill - step > _fillTarget ? fill - step : _fillTarget);
    }
}

eng::Routine LoadingSceneManager::LoadAsynchronously() {
    LoadingSetup();
    // A local copy keeps the name stable for the load and its error message if the shared value
    // changes meanwhile.
    const std::string destination = SceneToLoad();
    _asyncOperation = eng::SceneManager::LoadSceneAsync(destination, eng::LoadSceneMode::Single);
    if (_asyncOperation == nullptr) {
        // The engine has logged its own error; the loading scene stays open.
        eng::Debug::LogError("LoadingSceneManager: the scene '" + destination +
                                 "' cannot be loaded; staying on the loading scene",
                             this);
        co_return;
    }
    // Activation is held back so the new scene cannot replace this one before the bar, completion
    // animation and exit fade have played.
    _asyncOperation->SetAllowSceneActivation(false);

    while (_asyncOperation->progress() < kActivationHold) {
        _fillTarget = _asyncOperation->progress();
        co_yield nullptr;
    }
    // Progress stops short of 1 while activation is held, so the target is raised by hand to let
    // the bar fill completely.
    _fillTarget = 1.0f;
    while (LoadingProgressBar->GetComponent<eng::Image>()->fillAmount() != _fillTarget) co_yield nullptr;

    LoadingComplete();
    co_yield eng::WaitForSeconds{LoadCompleteDelay};
    EventManager::TriggerEvent(SWFadeOutEvent(ExitFadeDuration));
    // This wait matches the duration sent in the fade event, so activation comes once that time
    // has passed.
    co_yield eng::WaitForSeconds{ExitFadeDuration};
    _asyncOperation->SetAllowSceneActivation(true);
}

void LoadingSceneManager::LoadingSetup() {
    EventManager::TriggerEvent(SWFadeInEvent(StartFadeDuration));
    LoadingCompleteAnimation->SetAlpha(0.0f);
    LoadingProgressBar->GetComponent<eng::Image>()->SetFillAmount(0.0f);
    LoadingText->SetText(_loadingTextValue.value_or(std::string()));
}

void LoadingSceneManager::LoadingComplete() {
    // LoadingSetup left this group at alpha 0, so activating it shows nothing until its fade
    // raises it. The three fades run side by side in unscaled time, and the caller does not wait
    // for them: only LoadCompleteDelay separates them from the exit fade.
    LoadingCompleteAnimation->gameObject()->SetActive(true);
    StartCoroutine(FadeHelpers::FadeCanvasGroup(LoadingProgressBar, kCompleteFadeDuration, 0.0f, true));
    StartCoroutine(FadeHelpers::FadeCanvasGroup(LoadingAnimation, kCompleteFadeDuration, 0.0f, true));
    StartCoroutine(FadeHelpers::FadeCanvasGroup(LoadingCompleteAnimation, kCompleteFadeDuration, 1.0f, true));
}

}  // namespace foundation
