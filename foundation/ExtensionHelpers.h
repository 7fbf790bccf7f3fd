#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace eng {
class Camera;
class Renderer;
}  // namespace eng

namespace foundation {

/// Tests and conversions on engine types, taking the object they work on first. A missing object is a
/// null-reference error.
class ExtensionHelpers {
public:
    /// Whether the renderer's bounds touch the camera's view volume.
    static bool IsVisibleFrom(eng::Ref<eng::Renderer> renderer, eng::Ref<eng::Camera> camera);
    /// Rectangles whose edges touch count as intersecting.
    static bool Intersects(const eng::Rect& a, const eng::Rect& b);
    /// Whether the layer's bit is set in the mask (layers 0 to 31; the layer is taken modulo 32).
    static bool LayerInLayerMask(int layer, eng::LayerMask mask);
    static bool LayerInLayerMask(eng::Ref<eng::GameObject> object, eng::LayerMask mask);

    /// The object's first component of that type (component order, disabled ones included), or none.
    /// It allocates nothing: the walk stops at the first match.
    static eng::Ref<eng::Component> GetComponentNoAlloc(eng::Ref<eng::GameObject> object,
                                                        const eng::TypeInfo& type);
    /// The same for the type T (a component class or an interface components implement).
    template <class T>
    static eng::Ref<T> GetFirstComponent(eng::Ref<eng::GameObject> object);

    /// Counter-clockwise rotation by `angle` degrees.
    static eng::Vector2 Rotate(const eng::Vector2& vector, float angle);
    /// The angle in [0, 360).
    static float WrapAngle(float angle);

    /// Whether the animator has a parameter of exactly that name (ordinal) and type code (1, 3, 4, 9).
    static bool AnimatorHasParameterOfType(eng::Ref<eng::Animator> animator, std::string_view name,
                                           int type) {
        return foundation::AnimatorHasParameterOfType(animator, name, type);
    }

    /// The list both lookups fill and empty again; empty between calls.
    static std::vector<eng::Ref<eng::Component>>& SharedComponentList();
};

template <class T>
eng::Ref<T> ExtensionHelpers::GetFirstComponent(eng::Ref<eng::GameObject> object) {
    // The first match is the answer, so the walk stops there; the shared list stays empty.
    for (eng::Component* component : object->components()) {
        if (T* match = eng::detail::MatchComponent<T>(component)) return eng::Ref<T>(match);
    }
    return {};
}

}  // namespace foundation
