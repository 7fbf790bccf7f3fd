/*
 * Stateless helpers over engine objects: visibility and overlap tests, layer masks, a component
 * search and angle arithmetic. Each call works from its arguments alone, except for one list that
 * lives as long as the program and is handed out by reference.
 */
#include "foundation/ExtensionHelpers.h"

#include <array>

#include "engine/math/GeometryUtility.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/render/GeometryUtility.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace foundation {

bool ExtensionHelpers::IsVisibleFrom(eng::Ref<eng::Renderer> renderer, eng::Ref<eng::Camera> camera) {
    std::array<eng::Plane, 6> planes;
    eng::CalculateFrustumPlanes(*camera, planes);
    return eng::GeometryUtility::TestPlanesAABB(planes, renderer->bounds());
}

bool ExtensionHelpers::Intersects(const eng::Rect& a, const eng::Rect& b) {
    // Each test looks for a gap on one side, and without a gap the rectangles overlap. The
    // comparisons are strict, so spans 0..2 and 2..4 on an axis still meet.
    if (a.x > b.xMax()) return false;
    if (a.xMax() < b.x) return false;
    if (a.y > b.yMax()) return false;
    if (a.yMax() < b.y) return false;
    return true;
}

bool ExtensionHelpers::LayerInLayerMask(int layer, eng::LayerMask mask) {
    return eng::InMask(mask.value, layer);
}

bool ExtensionHelpers::LayerInLayerMask(eng::Ref<eng::GameObject> object, eng::LayerMask mask) {
    return LayerInLayerMask(object->layer(), mask);
}

eng::Ref<eng::Component> ExtensionHelpers::GetComponentNoAlloc(eng::Ref<eng::GameObject> object,
                                                               const eng::TypeInfo& type) {
    for (eng::Component* component : object->components()) {
        if (component->GetType().IsSubclassOf(type)) return eng::Ref<eng::Component>(component);
    }
    return {};
}

eng::Vector2 ExtensionHelpers::Rotate(const eng::Vector2& vector, float angle) {
    const float theta = angle * eng::Mathf::Deg2Rad;
    const float cos = eng::Mathf::Cos(theta);
    const float sin = eng::Mathf::Sin(theta);
    return {vector.x * cos - vector.y * sin, vector.x * sin + vector.y * cos};
}

float ExtensionHelpers::WrapAngle(float angle) {
    // The remainder keeps the sign of its input, hence the correction below: -450 leaves -90 and
    // becomes 270, while 750 leaves 30 and stays.
    float wrapped = eng::FMod(angle, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped;
}

std::vector<eng::Ref<eng::Component>>& ExtensionHelpers::SharedComponentList() {
    // Built on the first call and shared by all callers, so entries left behind are seen by the
    // next one.
    static std::vector<eng::Ref<eng::Component>> list;
    return list;
}

}  // namespace foundation
