#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/VertexHelper.h"

namespace eng {

class Canvas;
class CanvasCamera;
class RectTransform;

/// Something drawn on a canvas: a coloured quad over its rect by default; subclasses make their own
/// geometry. Graphics draw and are hit in hierarchy order (later siblings on top). A change of the
/// colour, material or geometry marks the canvas for a rebuild at the next layout pass.
class Graphic : public MonoBehaviour {
    ENG_COMPONENT(Graphic, MonoBehaviour)
public:
    /// Not clamped.
    const Color& color() const { return _color; }
    virtual void SetColor(const Color& value);
    bool raycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool value) { _raycastTarget = value; }
    /// None means the shared default interface material.
    Ref<Material> material() const { return _material; }
    void SetMaterial(Ref<Material> value);
    /// The texture the geometry samples; none draws white.
    virtual Ref<Texture2D> mainTexture() const;

    Ref<RectTransform> rectTransform() const;
    /// The nearest enabled canvas up the chain (none outside a canvas).
    Ref<Canvas> canvas() const;
    /// Drawing order within the root canvas from the last walk; −1 before the first one.
    int depth() const { return _depth; }

    /// True when `screenPoint` (pixels, origin bottom-left) lies in this graphic's rect and in every
    /// rect mask above it, seen through `eventCamera` (null for overlay canvases). It does not look at
    /// raycastTarget, enabled state or canvas groups; the raycaster does.
    virtual bool Raycast(const Vector2& screenPoint, const CanvasCamera* eventCamera) const;

    /// Marks the geometry (and so the canvas) for rebuilding.
    void SetVerticesDirty();
    void SetMaterialDirty();
    /// Marks the layout above this graphic for rebuilding (a size it reports changed).
    void SetLayoutDirty();
    void SetAllDirty();
    /// Bumped by every change that needs new geometry.
    std::uint64_t version() const { return _version; }

    /// Fades the tint from its current value to `target` over `duration` seconds (at once when 0);
    /// without `useAlpha` the alpha stays. The tint multiplies the colour in the geometry.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    /// The current tint (white unless faded).
    Color tintColor() const;
    /// True while a fade is under way (its canvas rebuilds each frame meanwhile).
    bool isFading() const;

    /// Fills `vh` with this graphic's geometry in its own rect space, colours not yet multiplied by tint
    /// or alpha.
    virtual void OnPopulateMesh(VertexHelper& vh) const;

    /// Sizes the layout asks for; −1 means no opinion.
    virtual float preferredWidth() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float minWidth() const { return 0.0f; }
    virtual float minHeight() const { return 0.0f; }

    /// Internal: set by the canvas walk.
    void SetDepthInternal(int depth) { _depth = depth; }

    ENG_FIELDS(_color, _raycastTarget, _material)

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

private:
    void MarkCanvasDirty() const;

    Color _color = Color::white();
    bool _raycastTarget = true;
    Ref<Material> _material;
    int _depth = -1;
    std::uint64_t _version = 0;

    Color _tintFrom = Color::white();
    Color _tintTo = Color::white();
    double _fadeStart = 0.0;
    float _fadeDuration = 0.0f;
    bool _fadeUnscaled = true;
};

}  // namespace eng
