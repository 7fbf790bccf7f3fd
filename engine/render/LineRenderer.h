#pragma once

#include <optional>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/render/Material.h"  // complete for the copied material fields
#include "engine/render/Renderer.h"

namespace eng {

/// Draws a polyline as a strip that faces the camera: at each point the strip runs across the line,
/// perpendicular to it and to the view direction (the camera's forward axis for an orthographic camera,
/// the direction to the camera for a perspective one). Width and colour go linearly from the start to
/// the end values by the distance along the line; u runs 0..1 along it, v 0..1 across. Fewer than two
/// points draw nothing. Without a material it uses a shared material of the "Engine/Line" shader.
class LineRenderer : public Renderer {
    ENG_OBJECT(LineRenderer, Renderer)
    ENG_DISALLOW_MULTIPLE
public:
    LineRenderer() = default;

    /// Two points, (0, 0, 0) and (0, 0, 1), to begin with.
    int positionCount() const { return static_cast<int>(_positions.size()); }
    /// New points are at the origin; a negative count counts as 0.
    void SetPositionCount(int count);
    /// An index outside 0..positionCount − 1 raises IndexOutOfRangeError.
    Vector3 GetPosition(int index) const;
    void SetPosition(int index, const Vector3& position);
    /// Sets the first positionCount points from the list (fewer when the list is shorter); the count
    /// stays: set it first.
    void SetPositions(const std::vector<Vector3>& positions);
    const std::vector<Vector3>& positions() const { return _positions; }

    float startWidth() const { return _startWidth; }
    void SetStartWidth(float width) { _startWidth = width; }
    float endWidth() const { return _endWidth; }
    void SetEndWidth(float width) { _endWidth = width; }
    /// Scales both widths.
    float widthMultiplier() const { return _widthMultiplier; }
    void SetWidthMultiplier(float multiplier) { _widthMultiplier = multiplier; }
    const Color& startColor() const { return _startColor; }
    void SetStartColor(const Color& color) { _startColor = color; }
    const Color& endColor() const { return _endColor; }
    void SetEndColor(const Color& color) { _endColor = color; }
    /// Points in world space (true, the default) or in the object's local space; widths are world
    /// units either way.
    bool useWorldSpace() const { return _useWorldSpace; }
    void SetUseWorldSpace(bool value) { _useWorldSpace = value; }

    /// One quad per segment, from its first point to its second.
    void BuildGeometry(const RenderView& view, RenderGeometry& out) const override;
    Ref<Material> defaultMaterial() const override;

protected:
    /// The box of the points grown by half the widest width on every axis, so it holds the strip
    /// whatever the camera.
    std::optional<Bounds> ComputeBounds() const override;

private:
    // The points in world space.
    std::vector<Vector3> WorldPoints() const;

    std::vector<Vector3> _positions{Vector3::zero(), Vector3::forward()};
    float _startWidth = 1.0f;
    float _endWidth = 1.0f;
    float _widthMultiplier = 1.0f;
    Color _startColor = Color::white();
    Color _endColor = Color::white();
    bool _useWorldSpace = true;

public:
    ENG_FIELDS(_positions, _startWidth, _endWidth, _widthMultiplier, _startColor, _endColor, _useWorldSpace)
};

}  // namespace eng
