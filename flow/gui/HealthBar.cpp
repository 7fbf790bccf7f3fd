/*
 * Builds a health bar at start, either by copying a prefab or by drawing four images on a canvas,
 * and then keeps its colours and visibility up to date. Start sets _progressBar, and the later
 * steps do nothing to the bar while it is null. UpdateBar passes on new health values and only
 * records that the bar should show and when; Update turns that record into activating or hiding
 * the object each frame. Reaching zero starts a one-time final hide, whose flag stops Update from
 * touching the bar again.
 */
#include "flow/gui/HealthBar.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "flow/gui/ProgressBar.h"
#include "foundation/FollowTarget.h"

namespace flow {

using eng::GameObject;
using eng::Image;
using eng::Ref;
using eng::Vector2;

void HealthBar::Start() {
    if (HealthBarType == HealthBarTypes::Prefab) {
        if (HealthBarPrefab == nullptr) {
            eng::Debug::LogWarning(
                gameObject()->name() + " : the HealthBar has no prefab set, no bar is shown.", this);
            // _progressBar stays null here, which Update and UpdateBar both check, so the
            // component stays idle.
            return;
        }
        _progressBar = eng::Instantiate(HealthBarPrefab, transform()->position() + HealthBarOffset,
                                        transform()->rotation());
        // The copy is placed in world space first and parented afterwards; from then on it moves
        // with this object and needs no FollowTarget, unlike the drawn bar.
        _progressBar->transform()->SetParent(transform());
        _progressBar->gameObject()->SetName(BarName);
    }
    if (HealthBarType == HealthBarTypes::Drawn) {
        DrawHealthBar();
        UpdateDrawnColors();
    }
    if (_progressBar == nullptr) return;
    // A bar that is not always visible stays hidden until UpdateBar is called with show set.
    if (!AlwaysVisible) _progressBar->gameObject()->SetActive(false);
    _progressBar->UpdateBar(100.0f, 0.0f, 100.0f);
}

// Creates a child image under parent. With pivotAtCorner the pivot is (0, 0), so anchoredPosition
// places the image's bottom-left corner instead of its centre.
Ref<Image> HealthBar::AddImage(const char* name, eng::Transform& parent, Vector2 size,
                               Vector2 anchoredPosition, bool pivotAtCorner) const {
    Ref<GameObject> object = GameObject::Create(name);
    Ref<eng::RectTransform> rect = object->AddComponent<eng::RectTransform>();
    rect->SetParent(&parent);
    rect->SetLocalPosition(eng::Vector3::zero());
    rect->SetLocalScale(eng::Vector3::one());
    if (pivotAtCorner) rect->SetPivot(Vector2(0.0f, 0.0f));
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchoredPosition);
    return object->AddComponent<Image>();
}

void HealthBar::DrawHealthBar() {
    Ref<GameObject> root = GameObject::Create(BarName);
    _progressBar = root->AddComponent<ProgressBar>();
    _followTransform = root->AddComponent<foundation::FollowTarget>();
    _followTransform->target = transform();
    _followTransform->offset = HealthBarOffset;
    _followTransform->interpolate = false;
    _followTransform->updateMode = static_cast<foundation::FollowUpdateMode>(FollowTargetMode);

    Ref<eng::RectTransform> rootRect = root->AddComponent<eng::RectTransform>();
    Ref<eng::Canvas> canvas = root->AddComponent<eng::Canvas>();
    canvas->SetRenderMode(eng::RenderMode::WorldSpace);
    rootRect->SetLocalScale(eng::Vector3::one());
    rootRect->SetSizeDelta(Size);
    if (!SortingLayerName.empty()) canvas->SetSortingLayerName(SortingLayerName);

    // The inner bars grow from their bottom-left corner, so scaling along x shrinks them to the left.
    const Vector2 inner = Size - BackgroundPadding * 2.0f;
    // Half the inner size to the left and down, which centres the corner-pivoted bars in the
    // border. With the default size (1, 0.2) and padding (0.01, 0.01), inner is (0.98, 0.18) and
    // corner is (-0.49, -0.09).
    const Vector2 corner = inner * -0.5f;
    _borderImage = AddImage("Border", *rootRect, Size, Vector2(0.0f, 0.0f), false);
    _backgroundImage = AddImage("Background", *rootRect, inner, corner, true);
    _delayedImage = AddImage("Delayed", *rootRect, inner, corner, true);
    _foregroundImage = AddImage("Foreground", *rootRect, inner, corner, true);

    _progressBar->LerpForegroundBar = LerpFrontBar;
    _progressBar->LerpForegroundBarSpeed = LerpFrontBarSpeed;
    _progressBar->LerpDelayedBar = LerpDelayedBar;
    _progressBar->LerpDelayedBarSpeed = LerpDelayedBarSpeed;
    // The bar scales these transforms, so the images must exist before this point; Start sends the
    // first value only after this method returns.
    _progressBar->ForegroundBar = _foregroundImage->transform();
    _progressBar->DelayedBar = _delayedImage->transform();
    _progressBar->DelayedBarDelay = Delay;
    _progressBar->BumpScaleOnChange = BumpScaleOnChange;
    _progressBar->BumpDuration = BumpDuration;
    _progressBar->BumpAnimationCurve = BumpAnimationCurve;
}

void HealthBar::UpdateDrawnColors() {
    if (HealthBarType != HealthBarTypes::Drawn || _progressBar == nullptr || _progressBar->Bumping()) return;
    const float progress = _progressBar->BarProgress();
    if (_borderImage != nullptr) _borderImage->SetColor(BorderColor.Evaluate(progress));
    if (_backgroundImage != nullptr) _backgroundImage->SetColor(BackgroundColor.Evaluate(progress));
    if (_delayedImage != nullptr) _delayedImage->SetColor(DelayedColor.Evaluate(progress));
    if (_foregroundImage != nullptr) _foregroundImage->SetColor(ForegroundColor.Evaluate(progress));
}

void HealthBar::Update() {
    if (_progressBar == nullptr || _finalHideStarted) return;
    UpdateDrawnColors();
    if (AlwaysVisible) return;
    if (_showBar) {
        _progressBar->gameObject()->SetActive(true);
        // A hit at time 10 with a duration of 1 clears the flag on the first frame past 11; the
        // object is deactivated by the Update after that.
        if (DisplayDurationOnHit < eng::Time::time() - _lastShowTimestamp) _showBar = false;
    } else {
        _progressBar->gameObject()->SetActive(false);
    }
}

void HealthBar::UpdateBar(float currentHealth, float minHealth, float maxHealth, bool show) {
    if (_progressBar != nullptr) {
        _progressBar->UpdateBar(currentHealth, minHealth, maxHealth);
        // The flag check keeps repeated updates at zero from starting a second hide, which would
        // spawn InstantiatedOnDeath again.
        if (HideBarAtZero && _progressBar->BarProgress() <= 0.0f && !_finalHideStarted) StartFinalHide();
        if (BumpScaleOnChange) _progressBar->Bump();
    }
    if (AlwaysVisible || !show) return;
    _showBar = true;
    // Each further hit restarts the display time from now.
    _lastShowTimestamp = eng::Time::time();
}

void HealthBar::StartFinalHide() {
    // Hosted by the bar, so the hide still happens when this object is deactivated as it dies.
    if (_progressBar->gameObject()->activeInHierarchy()) {
        _progressBar->StartCoroutine(FinalHideBar());
        return;
    }
    // A hidden bar cannot host it and needs no hiding: only the first step (flag, death object) counts.
    eng::Routine finalHide = FinalHideBar();
    // Runs the routine up to its first wait, which is then dropped with the local routine. With a
    // zero delay there is no wait, so the body runs to its end.
    finalHide.MoveNext();
}

eng::Routine HealthBar::FinalHideBar() {
    // Set before the wait, so Update leaves the bar as it is during the delay and further zero
    // updates are ignored. Nothing in this class clears it, so later healing does not bring a
    // hidden bar back.
    _finalHideStarted = true;
    if (InstantiatedOnDeath != nullptr) {
        eng::Instantiate(InstantiatedOnDeath, transform()->position() + HealthBarOffset,
                         transform()->rotation());
    }
    if (HideBarAtZeroDelay != 0.0f) co_yield eng::WaitForSeconds{HideBarAtZeroDelay};
    _showBar = false;
    if (_progressBar != nullptr) _progressBar->gameObject()->SetActive(false);
}

}  // namespace flow
