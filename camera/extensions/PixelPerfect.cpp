/*
 * Fits an orthographic camera to pixel art and keeps camera and sprites on one pixel grid.
 * PixelPerfect works out the scale, grid step and camera size when it wakes, then snaps each
 * position the rig passes through its override step. PixelPerfectSprite reads that grid step and
 * snaps its own transform, and optionally its scale, after the rig has moved. The sprite side
 * depends on the computed step, so it snaps nothing while the PixelPerfect component is missing or
 * disabled.
 */
#include "camera/extensions/PixelPerfect.h"

#include "camera/CameraTexts.h"
#include "camera/CameraUtils.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace camera {

namespace {

float SignOf(float x) { return x >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

// ---- PixelPerfect ----

const char* PixelPerfect::DisplayName() { return texts::kPixelPerfectDisplayName; }

void PixelPerfect::Awake() {
    ExtensionBase::Awake();
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    if (!rig->TargetCamera()->orthographic()) {
        SetEnabled(false);
        return;
    }
    // Runs before the step is registered, so OverridePosition never sees the initial _pixelStep of
    // -1.
    ResizeCameraToPixelPerfect();
    rig->AddPositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
}

void PixelPerfect::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr)
        rig->RemovePositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
}

float PixelPerfect::CalculateViewportScale() {
    if (viewportAutoScale == ViewportAutoScale::None) return 1.0f;
    const eng::Camera& camera = *RigPointer()->TargetCamera();
    // The tighter axis decides. On a 1920 by 1080 screen with the 80 by 50 target the ratios are
    // 24 and 21.6; 21.6 then becomes 21 with Floor and 22 with Ceil or Round.
    float scale = eng::Mathf::Min(static_cast<float>(camera.pixelWidth()) / targetViewportSizeInPixels.x,
                                  static_cast<float>(camera.pixelHeight()) / targetViewportSizeInPixels.y);
    switch (viewportAutoScale) {
        case ViewportAutoScale::Floor:
            scale = eng::Mathf::Floor(scale);
            break;
        case ViewportAutoScale::Ceil:
            scale = eng::Mathf::Ceil(scale);
            break;
        default:
            scale = eng::Mathf::Round(scale);
            break;
    }
    // A screen smaller than the target can round to 0, which at zoom 1 would make the divisors
    // below zero.
    return eng::Mathf::Max(scale, 1.0f);
}

float PixelPerfect::CalculatePixelStep(float viewportScale) const {
    if (snapMovementToGrid) return 1.0f / pixelsPerUnit;
    return 1.0f / (pixelsPerUnit * (viewportScale + static_cast<float>(zoom) - 1.0f));
}

void PixelPerfect::ResizeCameraToPixelPerfect() {
    _viewportScale = CalculateViewportScale();
    _pixelStep = CalculatePixelStep(_viewportScale);
    Lensrig2D& rig = *RigPointer();
    const float pixelHeight = static_cast<float>(rig.TargetCamera()->pixelHeight());
    // Orthographic size is half the view height in world units: 1080 pixels, 32 pixels per unit,
    // scale 22 and zoom 1 give 540 / 32 / 22, about 0.767.
    rig.SetSize(pixelHeight * 0.5f / pixelsPerUnit / (_viewportScale + static_cast<float>(zoom) - 1.0f), 0.0f,
                EaseType::EaseInOut);
}

eng::Vector3 PixelPerfect::OverridePosition(float, eng::Vector3 position) {
    if (!enabled()) return position;
    float step = _pixelStep;
    // _pixelStep is the art grid in this case, so the camera's finer step is worked out here: at
    // 32 pixels per unit, scale 3 and zoom 1 it is 1/96 instead of 1/32.
    if (snapMovementToGrid && !snapCameraToGrid)
        step = 1.0f / (pixelsPerUnit * (_viewportScale + static_cast<float>(zoom) - 1.0f));
    _parent = transform()->parent();
    if (eng::Transform* parent = _parent.Get()) {
        const eng::Vector3 p = parent->position();
        if (p != eng::Vector3::zero()) {
            parent->SetPosition(fromHVD(CameraUtils::AlignToGrid(horizontalOf(p), step),
                                        CameraUtils::AlignToGrid(verticalOf(p), step), depthOf(p)));
        }
    }
    return fromHVD(CameraUtils::AlignToGrid(horizontalOf(position), step),
                   CameraUtils::AlignToGrid(verticalOf(position), step), 0.0f);
}

// ---- PixelPerfectSprite ----

const char* PixelPerfectSprite::DisplayName() { return texts::kPixelPerfectSpriteDisplayName; }

void PixelPerfectSprite::Awake() {
    ExtensionBase::Awake();
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) {
        SetEnabled(false);
        return;
    }
    _pixelPerfect = rig->GetComponent<PixelPerfect>();
    if (const eng::Ref<eng::SpriteRenderer> renderer = GetComponent<eng::SpriteRenderer>();
        renderer != nullptr)
        _sprite = renderer->sprite();
    rig->AddPostMoveStep(eng::Ref<IPostMoveStep>(this));
}

void PixelPerfectSprite::Start() {
    // Without a working pixel-perfect camera there is no grid: a disabled one (on a perspective
    // camera) never computed its step.
    const PixelPerfect* pixels = _pixelPerfect.Get();
    if (pixels != nullptr && pixels->enabled()) Step();
}

void PixelPerfectSprite::OnDestroy() {
    ExtensionBase::OnDestroy();
    if (const eng::Ref<Lensrig2D> rig = Rig(); rig != nullptr)
        rig->RemovePostMoveStep(eng::Ref<IPostMoveStep>(this));
}

void PixelPerfectSprite::PostMove(float) {
    const PixelPerfect* pixels = _pixelPerfect.Get();
    if (!enabled() || pixels == nullptr || !pixels->enabled()) return;
    if (isAMovingObject) Step();
    // Set after Step, so Step can still tell that spriteScale has just gone from nonzero to 0 and
    // put _initialScale back.
    _previousSpriteScale = spriteScale;
}

void PixelPerfectSprite::Step() {
    const PixelPerfect& pixels = *_pixelPerfect;
    const float step = pixels.PixelStep();
    eng::Transform& t = *transform();
    // Starts from the localPosition field, not the transform, so the world snap below does not
    // build up from step to step.
    if (isAChildSprite) {
        t.SetLocalPosition(fromHVD(CameraUtils::AlignToGrid(localPosition.x, step),
                                   CameraUtils::AlignToGrid(localPosition.y, step),
                                   depthOf(t.localPosition())));
    }
    const eng::Vector3 p = t.position();
    t.SetPosition(fromHVD(CameraUtils::AlignToGrid(horizontalOf(p), step),
                          CameraUtils::AlignToGrid(verticalOf(p), step), depthOf(p)));
    if (spriteScale != 0) {
        // Without a sprite there is no art size to scale to.
        if (_sprite == nullptr) return;
        const float multiple =
            spriteScale > 0 ? static_cast<float>(spriteScale) : 1.0f / -static_cast<float>(spriteScale);
        // Cancels the sprite's own pixels per unit. With spriteScale 2, a sprite at 100 and a grid
        // at 32, f is 6.25, so one sprite pixel spans 6.25 / 100 = 2/32 units, two art pixels.
        const float f = multiple * _sprite->pixelsPerUnit() / pixels.pixelsPerUnit;
        const eng::Vector3 scale = t.localScale();
        // Only the size is replaced: a mirrored sprite keeps its negative sign, and depth scale is
        // untouched.
        t.SetLocalScale({f * SignOf(scale.x), f * SignOf(scale.y), scale.z});
    } else if (_previousSpriteScale != 0) {
        t.SetLocalScale(_initialScale);
    } else {
        _initialScale = t.localScale();
    }
}

}  // namespace camera
