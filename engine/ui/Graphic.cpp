/*
 * Tracks what a canvas element looks like and tells the canvas when that changes. Setters bump a
 * version number and mark the root canvas dirty, while size changes go to the layout rebuilder.
 * Fades store only their end points and start time; the tint is computed from the clock whenever
 * it is asked for.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentKind.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransformUtility.h"

namespace eng {

namespace {

// Searches the starting object first, then its ancestors, and passes over disabled components, so
// a disabled canvas does not hide an enabled one above it.
template <class T>
T* FindEnabledUp(const Transform* start) {
    for (const Transform* t = start; t != nullptr; t = t->parentUnchecked()) {
        for (Component* c : t->owner()->components()) {
            auto* found = dynamic_cast<T*>(c);
            if (found != nullptr && found->enabled()) return found;
        }
    }
    return nullptr;
}

double Now(bool unscaled) { return unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble(); }

}  // namespace

void Graphic::SetColor(const Color& value) {
    // Setting the same colour again causes no rebuild.
    if (value == _color) return;
    _color = value;
    SetVerticesDirty();
}

void Graphic::SetMaterial(Ref<Material> value) {
    if (value == _material) return;
    _material = value;
    SetMaterialDirty();
}

Ref<Texture2D> Graphic::mainTexture() const { return {}; }

Ref<RectTransform> Graphic::rectTransform() const {
    if (owner() == nullptr) return {};
    return Ref<RectTransform>(dynamic_cast<RectTransform*>(owner()->transform().Get()));
}

Ref<Canvas> Graphic::canvas() const {
    if (owner() == nullptr) return {};
    return Ref<Canvas>(FindEnabledUp<Canvas>(owner()->transform().Get()));
}

// The walk starts at the graphic's own transform, so a mask on the same object clips it too.
// Ancestors without a RectTransform are skipped, but the walk goes on above them.
bool Graphic::Raycast(const Vector2& screenPoint, const CanvasCamera* eventCamera) const {
    const RectTransform* rect = owner() == nullptr ? nullptr : rectTransform().Get();
    if (rect == nullptr) return false;
    if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, screenPoint, eventCamera)) return false;
    for (const Transform* t = rect; t != nullptr; t = t->parentUnchecked()) {
        const auto* clipRect = dynamic_cast<const RectTransform*>(t);
        if (clipRect == nullptr) continue;
        for (Component* c : t->owner()->components()) {
            if (detail::KindOf(*c) != detail::UIKind::RectMask || !static_cast<RectMask2D*>(c)->enabled())
                continue;
            if (!RectTransformUtility::RectangleContainsScreenPoint(*clipRect, screenPoint, eventCamera)) {
                return false;
            }
            // Masks on one object share its rect, so testing one enabled mask is enough.
            break;
        }
    }
    return true;
}

void Graphic::SetVerticesDirty() {
    ++_version;
    MarkCanvasDirty();
}

void Graphic::SetMaterialDirty() {
    ++_version;
    MarkCanvasDirty();
}

void Graphic::SetLayoutDirty() {
    if (Ref<RectTransform> rect = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rect);
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Read before the fade fields are overwritten, so a new fade continues from the visible tint:
    // an alpha fade from 1 to 0 over 2 seconds, interrupted after 1 second, goes on from 0.5.
    const Color from = tintColor();
    _tintFrom = from;
    _tintTo = useAlpha ? target : Color(target.r, target.g, target.b, from.a);
    _fadeUnscaled = ignoreTimeScale;
    // Start and later reads must use the same clock, which is why the choice is stored in
    // _fadeUnscaled.
    _fadeStart = Now(ignoreTimeScale);
    _fadeDuration = duration > 0.0f ? duration : 0.0f;
    SetVerticesDirty();
}

// Runs as a colour fade to the current red, green and blue, so a colour fade under way stops at
// its present hue.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    const Color from = tintColor();
    CrossFadeColor(Color(from.r, from.g, from.b, alpha), duration, ignoreTimeScale, true);
}

Color Graphic::tintColor() const {
    // Covers both no fade and an instant one, and keeps the division below from dividing by zero.
    if (_fadeDuration <= 0.0f) return _tintTo;
    const double t = (Now(_fadeUnscaled) - _fadeStart) / static_cast<double>(_fadeDuration);
    if (t >= 1.0) return _tintTo;
    return Color::Lerp(_tintFrom, _tintTo, static_cast<float>(t));
}

bool Graphic::isFading() const {
    return _fadeDuration > 0.0f && Now(_fadeUnscaled) - _fadeStart < static_cast<double>(_fadeDuration);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) const {
    const RectTransform* rect = rectTransform().Get();
    if (rect == nullptr) return;
    const Rect r = rect->rect();
    vh.AddQuad(r.min(), r.max(), Vector2::zero(), Vector2::one(), _color);
}

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::OnDisable() {
    // The version is left alone here, since the geometry itself has not changed; OnEnable bumps
    // it.
    MarkCanvasDirty();
    SetLayoutDirty();
}

void Graphic::OnRectTransformDimensionsChange() { ++_version; }

void Graphic::MarkCanvasDirty() const {
    if (owner() == nullptr) return;
    if (Canvas* c = FindEnabledUp<Canvas>(owner()->transform().Get())) {
        // The dirty mark goes to the root, even when the nearest canvas is a nested one.
        if (Ref<Canvas> root = c->rootCanvas()) root->SetDirty();
    }
}

}  // namespace eng
