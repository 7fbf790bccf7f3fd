#include "engine/ui/RectMask2D.h"

#include "engine/ui/Canvas.h"

namespace eng {

// Clipping is read by the canvas walk; a change of the mask's state only needs a rebuild.
void RectMask2D::OnEnable() {
    if (Ref<Canvas> c = GetComponentInParent<Canvas>()) c->SetDirty();
}

void RectMask2D::OnDisable() {
    if (Ref<Canvas> c = GetComponentInParent<Canvas>()) c->SetDirty();
}

}  // namespace eng
