/*
 * Sorts a component type into the kind the canvas walks act on, returning the first base type that
 * matches; KindOf keeps the answer for good, so it must depend on the type alone.
 */
#include "engine/ui/ComponentKind.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"

namespace eng::detail {

UIKind ComputeUIKind(const TypeInfo& type) {
    if (type.IsSubclassOf(Graphic::StaticType())) return UIKind::Graphic;
    if (type.IsSubclassOf(CanvasGroup::StaticType())) return UIKind::CanvasGroup;
    if (type.IsSubclassOf(Canvas::StaticType())) return UIKind::Canvas;
    if (type.IsSubclassOf(RectMask2D::StaticType())) return UIKind::RectMask;
    if (type.IsSubclassOf(LayoutGroup::StaticType())) return UIKind::LayoutGroup;
    return UIKind::Other;
}

}  // namespace eng::detail
