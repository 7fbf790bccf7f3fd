#pragma once

#include <cstdint>
#include <string>

#include "character/services/IHealthBar.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Gradient.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class Image;
}  // namespace eng
namespace foundation {
class FollowTarget;
}

namespace flow {

class ProgressBar;

/// Where a health bar comes from.
enum class HealthBarTypes : std::int32_t { Prefab = 0, Drawn = 1 };

/// Shows its object's health as a bar: a copy of a prefab parented to the object, or a bar drawn on a
/// world-space canvas that follows the object from above. Health drives it through UpdateBar.
class HealthBar : public eng::MonoBehaviour, public character::IHealthBar {
    ENG_COMPONENT(HealthBar, eng::MonoBehaviour)
public:
    static constexpr const char* HelpText =
        "Add this component to an object and it'll add a healthbar next to it to reflect its health level "
        "in real time. You can decide here whether the health bar should";
    /// The name of the bar's object, drawn or copied.
    static constexpr const char* BarName = "HealthBar";

    HealthBarTypes HealthBarType = HealthBarTypes::Drawn;
    /// Copied in Prefab mode.
    eng::Ref<ProgressBar> HealthBarPrefab;
    // The drawn bar, in world units.
    eng::Vector2 Size = eng::Vector2(1.0f, 0.2f);
    /// Inset of the inner bars.
    eng::Vector2 BackgroundPadding = eng::Vector2(0.01f, 0.01f);
    // Colours by progress.
    eng::Gradient ForegroundColor;
    eng::Gradient DelayedColor;
    eng::Gradient BorderColor;
    eng::Gradient BackgroundColor;
    /// The canvas sorting layer; empty keeps the default.
    std::string SortingLayerName = "HealthBars";
    // Given to the drawn progress bar.
    float Delay = 0.5f;
    bool LerpFrontBar = true;
    float LerpFrontBarSpeed = 15.0f;
    bool LerpDelayedBar = true;
    float LerpDelayedBarSpeed = 15.0f;
    /// Bump on every update.
    bool BumpScaleOnChange = true;
    float BumpDuration = 0.2f;
    eng::AnimationCurve BumpAnimationCurve = eng::AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    /// The follower's update mode (2: late update).
    int FollowTargetMode = 2;
    // Death.
    /// Spawned when the bar reaches zero.
    eng::Ref<eng::GameObject> InstantiatedOnDeath;
    // Offset.
    eng::Vector3 HealthBarOffset = eng::Vector3(0.0f, 1.0f, 0.0f);
    // Display.
    bool AlwaysVisible = true;
    /// Seconds the bar stays after an update when not always visible.
    float DisplayDurationOnHit = 1.0f;
    bool HideBarAtZero = true;
    float HideBarAtZeroDelay = 1.0f;
    ENG_FIELDS(HealthBarType, HealthBarPrefab, Size, BackgroundPadding, ForegroundColor, DelayedColor,
               BorderColor, BackgroundColor, SortingLayerName, Delay, LerpFrontBar, LerpFrontBarSpeed,
               LerpDelayedBar, LerpDelayedBarSpeed, BumpScaleOnChange, BumpDuration, BumpAnimationCurve,
               FollowTargetMode, InstantiatedOnDeath, HealthBarOffset, AlwaysVisible, DisplayDurationOnHit,
               HideBarAtZero, HideBarAtZeroDelay)

    /// Sets the bar; at zero (with HideBarAtZero) starts the final hide once; bumps; with `show`, a bar
    /// that is not always visible appears for DisplayDurationOnHit seconds.
    void UpdateBar(float currentHealth, float minHealth, float maxHealth, bool show) override;

    /// The bar in use: the drawn one or the prefab copy (null before Start, or without a prefab).
    eng::Ref<ProgressBar> progressBar() const { return _progressBar; }

protected:
    void Start() override;
    virtual void DrawHealthBar();
    void Update() override;
    /// Spawns InstantiatedOnDeath, waits HideBarAtZeroDelay seconds, then hides the bar for good.
    virtual eng::Routine FinalHideBar();
    /// Drawn mode: the four images take their gradients' colour at the bar's progress (not while it
    /// bumps).
    virtual void UpdateDrawnColors();

    eng::Ref<ProgressBar> _progressBar;
    eng::Ref<foundation::FollowTarget> _followTransform;
    float _lastShowTimestamp = 0.0f;
    bool _showBar = false;
    eng::Ref<eng::Image> _backgroundImage;
    eng::Ref<eng::Image> _borderImage;
    eng::Ref<eng::Image> _foregroundImage;
    eng::Ref<eng::Image> _delayedImage;
    bool _finalHideStarted = false;

private:
    eng::Ref<eng::Image> AddImage(const char* name, eng::Transform& parent, eng::Vector2 size,
                                  eng::Vector2 anchoredPosition, bool pivotAtCorner) const;
    void StartFinalHide();
};

}  // namespace flow
