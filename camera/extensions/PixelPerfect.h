#pragma once

#include "camera/ExtensionBase.h"
#include "camera/IPositionOverrideStep.h"
#include "camera/IPostMoveStep.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Sprite.h"

namespace camera {

enum class ViewportAutoScale : int {
    None = 0,
    Floor = 1,
    Ceil = 2,
    Round = 3,
};

/// Makes an orthographic rig show pixel art at a whole-number scale: in Awake it sizes the camera so
/// one art pixel covers a whole number of screen pixels, and as a position-override step (order 2000)
/// it snaps the camera, and its parent, to a pixel grid. A perspective rig camera disables it.
class PixelPerfect : public ExtensionBase, public IPositionOverrideStep {
    ENG_COMPONENT(PixelPerfect, ExtensionBase)
public:
    static const char* DisplayName();

    float pixelsPerUnit = 32.0f;
    ViewportAutoScale viewportAutoScale = ViewportAutoScale::Round;
    /// The art-pixel viewport the screen shows at scale 1.
    eng::Vector2 targetViewportSizeInPixels{80.0f, 50.0f};
    /// Added to the viewport scale; the view shows ViewportScale + zoom - 1 screen pixels per art pixel.
    int zoom = 1;
    /// Snap to the art-pixel grid rather than the finer screen-pixel grid.
    bool snapMovementToGrid = false;
    /// With snapMovementToGrid: the camera snaps to the art grid too (else to the screen-pixel grid).
    bool snapCameraToGrid = true;
    /// Editor display settings; not read at run time.
    bool drawPixelGrid = false;
    eng::Color pixelGridColor{1.0f, 0.0f, 0.0f, 0.1f};
    float pixelGridOffset = 0.0f;
    ENG_FIELDS(pixelsPerUnit, viewportAutoScale, targetViewportSizeInPixels, zoom, snapMovementToGrid,
               snapCameraToGrid, drawPixelGrid, pixelGridColor, pixelGridOffset)

    /// The last computed viewport scale (at least 1).
    float ViewportScale() const { return _viewportScale; }
    /// One grid step in world units; -1 until the first resize.
    float PixelStep() const { return _pixelStep; }

    /// Sets ViewportScale, PixelStep and the camera's size at once.
    void ResizeCameraToPixelPerfect();
    float CalculateViewportScale();
    float CalculatePixelStep(float viewportScale) const;

    eng::Vector3 OverridePosition(float deltaTime, eng::Vector3 position) override;
    int PositionOverrideOrder() const override { return _positionOverrideOrder; }
    void SetPositionOverrideOrder(int order) { _positionOverrideOrder = order; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float _viewportScale = 0.0f;
    float _pixelStep = -1.0f;
    eng::Ref<eng::Transform> _parent;
    int _positionOverrideOrder = 2000;
};

/// Snaps a sprite object to its rig's pixel-perfect grid after the camera moved (a post-move step,
/// order 2000): once at Start, or after every rig Move when it moves. With a spriteScale it also
/// scales the sprite to a whole multiple (n > 0) or fraction (n < 0, 1/|n|) of its art size; 0 keeps,
/// or gives back, the scale it had.
class PixelPerfectSprite : public ExtensionBase, public IPostMoveStep {
    ENG_COMPONENT(PixelPerfectSprite, ExtensionBase)
public:
    static const char* DisplayName();

    bool isAMovingObject = false;
    /// Also snap the local position, from localPosition.
    bool isAChildSprite = false;
    eng::Vector2 localPosition;
    /// Editor range -8 to 32.
    int spriteScale = 0;
    ENG_FIELDS(isAMovingObject, isAChildSprite, localPosition, spriteScale)

    void PostMove(float deltaTime) override;
    int PostMoveOrder() const override { return _postMoveOrder; }
    void SetPostMoveOrder(int order) { _postMoveOrder = order; }

    eng::Ref<PixelPerfect> Pixels() const { return _pixelPerfect; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Step();

    eng::Ref<eng::Sprite> _sprite;
    eng::Ref<PixelPerfect> _pixelPerfect;
    eng::Vector3 _initialScale = eng::Vector3::one();
    int _previousSpriteScale = 0;
    int _postMoveOrder = 2000;
};

}  // namespace camera
