#pragma once

#include <array>

#include "camera/ExtensionBase.h"
#include "camera/ISizeOverrideStep.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace camera {

/// How the content rectangle is fitted to the view.
enum class ContentFitMode : int {
    /// The whole rectangle stays visible.
    FitAspect = 0,
    /// The content width fills the view's width.
    FitWidth = 1,
    /// The content height fills the view's height.
    FitHeight = 2,
};

/// Keeps a fixed content rectangle visible whatever the screen's shape: sets the view size for the
/// width, the height or the whole rectangle, and can letterbox or pillarbox the camera (its viewport
/// shrunk to the content's aspect, a black background camera behind) with the content aligned inside
/// the free space.
///
/// A size-override step (order 5000, so it has the last word on the size). In FitAspect mode the
/// layout is redone whenever a setting, the camera aspect or the boxing flag changed since the last
/// step. The setters keep width = height × aspect.
class ContentFitter : public ExtensionBase, public ISizeOverrideStep {
    ENG_COMPONENT(ContentFitter, ExtensionBase)
public:
    /// -1 bottom, 0 centre, 1 top of the free space.
    float verticalAlignment = 0.0f;
    /// -1 left, 0 centre, 1 right.
    float horizontalAlignment = 0.0f;

    ENG_FIELDS(fitMode, useBoxing, contentHeight, contentWidth, contentAspect, verticalAlignment,
               horizontalAlignment)

    ContentFitMode FitMode() const { return fitMode; }
    /// Also resets the camera's projection; FitAspect recomputes the width, then the height, from the
    /// aspect.
    void SetFitMode(ContentFitMode mode);
    bool UseBoxing() const { return useBoxing; }
    /// Applies boxing on or off at once.
    void SetUseBoxing(bool value);
    float ContentHeight() const { return contentHeight; }
    void SetContentHeight(float value);
    float ContentWidth() const { return contentWidth; }
    void SetContentWidth(float value);
    float ContentAspect() const { return contentAspect; }
    void SetContentAspect(float value);
    /// The screen's pixel width over its pixel height.
    static float ScreenAspect();

    /// An invalid mode raises ArgumentOutOfRangeError.
    float OverrideSize(float deltaTime, float size) override;
    int SizeOverrideOrder() const override { return _sizeOverrideOrder; }
    void SetSizeOverrideOrder(int order) { _sizeOverrideOrder = order; }

    /// The corners of a rectangle given by centre and size on the rig's plane: lower-left,
    /// lower-right, upper-right, upper-left.
    std::array<eng::Vector3, 4> CornerPoints(const eng::Vector2& center, const eng::Vector2& size) const;

    /// The black camera behind a boxed view (none until boxing is first switched on).
    eng::Ref<eng::Camera> BackgroundCamera() const { return _backgroundCamera; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    eng::Routine StartRoutine();
    eng::Routine Relayout();
    bool Pillar(float aspect) const;
    void ApplyBoxing(bool on);
    void CreateBackgroundCamera();
    void SetViewport(bool pillar);
    void ApplyProjectionOffset(bool pillar);
    eng::Ref<eng::Camera> Camera() const;

    ContentFitMode fitMode = ContentFitMode::FitAspect;
    bool useBoxing = false;
    float contentHeight = 5.625f;
    float contentWidth = 10.0f;
    float contentAspect = 16.0f / 9.0f;

    float _lastHeight = 0.0f;
    float _lastWidth = 0.0f;
    float _lastAspect = 0.0f;
    float _lastCameraAspect = 0.0f;
    float _lastVerticalAlignment = 0.0f;
    float _lastHorizontalAlignment = 0.0f;
    bool _lastBoxing = false;
    eng::Ref<eng::Camera> _backgroundCamera;
    int _sizeOverrideOrder = 5000;
};

}  // namespace camera
