#pragma once

#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace foundation {

/// Which component an ObjectBounds measures.
enum class WaysToDetermineBounds : int {
    Collider = 0,
    Collider2D = 1,
    Renderer = 2,
    Undefined = 3,
};

/// Measures its object's world bounds from its 3D collider, 2D collider or renderer.
///
/// The right BoundsBasedOn comes from Reset, which picks what the object carries (2D collider over 3D
/// collider over renderer). Nothing calls Reset at run time, so whoever adds this component (or a
/// subclass) to a prefab calls Reset once the object's other components are in place; the field keeps
/// its constructor value (Collider) otherwise. GetBounds for a chosen component the object lacks is
/// a script error naming the object and the component.
class ObjectBounds : public eng::MonoBehaviour {
    ENG_COMPONENT(ObjectBounds, eng::MonoBehaviour)
public:
    /// The GetBounds error: kMissingStart + object name + kMissing<Component>.
    static constexpr std::string_view kMissingStart = "The object ";
    static constexpr std::string_view kMissingCollider =
        " is set as having Collider based bounds but no Collider has been found.";
    static constexpr std::string_view kMissingCollider2D =
        " is set as having Collider2D based bounds but no Collider2D has been found.";
    static constexpr std::string_view kMissingRenderer =
        " is set as having Renderer based bounds but no Renderer has been found.";

    WaysToDetermineBounds BoundsBasedOn = WaysToDetermineBounds::Collider;
    ENG_FIELDS(BoundsBasedOn)

    eng::Vector3 Size() const { return _size; }
    void SetSize(const eng::Vector3& value) { _size = value; }

    /// Runs DefineBoundsChoice.
    void Reset() override;
    virtual void DefineBoundsChoice();
    /// World bounds of the chosen component; zero centre and size for Undefined.
    virtual eng::Bounds GetBounds();

protected:
    eng::Vector3 _size = eng::Vector3::zero();
};

}  // namespace foundation
