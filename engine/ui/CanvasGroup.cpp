/*
 * Answers what the canvas groups around an object add up to, and tells the objects below a group
 * when that may have changed. The three static queries share one upward walk and cache nothing, so
 * each call reads the groups as they are at that moment. Setters store a changed value and then
 * send OnCanvasGroupChanged down the hierarchy; enabling and disabling a group send it too.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Dispatch.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

namespace eng {

namespace {

// Calls fn(group) for each enabled group from `t` up, stopping after the object whose group ignores
// its parents. fn returns false to stop early.
template <class F>
void ForEachGroupUp(const Transform& t, F&& fn) {
    for (const Transform* at = &t; at != nullptr; at = at->parentUnchecked()) {
        // The chain ends only after the whole object is done, so groups beside the ignoring one
        // still count, whatever their component order.
        bool last = false;
        for (Component* c : at->owner()->components()) {
            auto* group = dynamic_cast<CanvasGroup*>(c);
            if (group == nullptr || !group->enabled()) continue;
            if (!fn(*group)) return;
            if (group->ignoreParentGroups()) last = true;
        }
        if (last) return;
    }
}

// Tells the parent first, then its children; an inactive object ends its branch, so nothing below
// it is told.
void NotifyGroupChanged(Transform& t) {
    GameObject* owner = t.owner();
    if (!owner->activeInHierarchy()) return;
    for (Component* c : owner->components()) {
        auto* behaviour = dynamic_cast<MonoBehaviour*>(c);
        if (behaviour == nullptr || !behaviour->isActiveAndEnabled()) continue;
        detail::GuardedCall(*behaviour, [&] { behaviour->OnCanvasGroupChanged(); });
    }
    // The size is read again each turn, since a handler may change the child list during the walk.
    for (std::size_t i = 0; i < t.children().size(); ++i) NotifyGroupChanged(*t.children()[i]);
}

}  // namespace

void CanvasGroup::SetAlpha(float value) {
    const float clamped = Mathf::Clamp01(value);
    // Compared after clamping: 1.5 on a group already at 1 becomes 1 and sends nothing.
    if (clamped == _alpha) return;
    _alpha = clamped;
    Changed();
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == _interactable) return;
    _interactable = value;
    Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == _blocksRaycasts) return;
    _blocksRaycasts = value;
    Changed();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == _ignoreParentGroups) return;
    _ignoreParentGroups = value;
    Changed();
}

float CanvasGroup::AlphaFor(const Transform& t) {
    float alpha = 1.0f;
    ForEachGroupUp(t, [&](const CanvasGroup& g) {
        alpha *= g.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Transform& t) {
    bool allowed = true;
    // The first group that is not interactable ends the walk; with no enabled group the answer
    // stays true.
    ForEachGroupUp(t, [&](const CanvasGroup& g) {
        allowed = g.interactable();
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const Transform& t) {
    bool allowed = true;
    ForEachGroupUp(t, [&](const CanvasGroup& g) {
        allowed = g.blocksRaycasts();
        return allowed;
    });
    return allowed;
}

void CanvasGroup::OnEnable() { Changed(); }

void CanvasGroup::OnDisable() { Changed(); }

void CanvasGroup::Changed() {
    // Without an owner or transform the new value is kept, but nobody is told.
    if (owner() != nullptr && owner()->transform()) NotifyGroupChanged(*owner()->transform());
}

}  // namespace eng
