#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/StaticState.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

namespace {

LayoutGroup* EnabledGroup(const Transform& t) {
    for (Component* c : t.owner()->components()) {
        auto* group = dynamic_cast<LayoutGroup*>(c);
        if (group != nullptr && group->enabled()) return group;
    }
    return nullptr;
}

// Sizes bottom up: children's totals are known before their parent group adds them.
void CalculateTree(Transform& t) {
    if (!t.owner()->activeInHierarchy()) return;
    const auto& children = t.children();
    for (std::size_t i = 0; i < children.size(); ++i) CalculateTree(*children[i]);
    if (LayoutGroup* group = EnabledGroup(t)) group->CalculateLayout();
}

// Placement top down: a group sets its children's rects before they place theirs.
void SetTree(Transform& t) {
    if (!t.owner()->activeInHierarchy()) return;
    if (LayoutGroup* group = EnabledGroup(t)) group->SetLayout();
    const auto& children = t.children();
    for (std::size_t i = 0; i < children.size(); ++i) SetTree(*children[i]);
}

}  // namespace

std::vector<Ref<RectTransform>>& LayoutRebuilder::Pending() {
    static StaticState<std::vector<Ref<RectTransform>>> pending;
    return *pending;
}

void LayoutRebuilder::MarkLayoutForRebuild(Ref<RectTransform> rect) {
    if (!rect) return;
    // The outermost group above decides the sizes, so it is the one to lay out.
    RectTransform* root = rect.Get();
    for (Transform* t = rect->parentUnchecked(); t != nullptr; t = t->parentUnchecked()) {
        auto* r = dynamic_cast<RectTransform*>(t);
        if (r == nullptr || EnabledGroup(*r) == nullptr) break;
        root = r;
    }
    auto& pending = Pending();
    for (const Ref<RectTransform>& p : pending) {
        if (p.Get() == root) return;
    }
    pending.push_back(Ref<RectTransform>(root));
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(Ref<RectTransform> layoutRoot) {
    if (!layoutRoot) return;
    layoutRoot->RefreshChain();
    CalculateTree(*layoutRoot);
    SetTree(*layoutRoot);
}

int LayoutRebuilder::RebuildPending() {
    auto& pending = Pending();
    int count = 0;
    // A rebuild may queue more (a size reported anew); those wait for the next pass.
    std::vector<Ref<RectTransform>> batch;
    batch.swap(pending);
    for (const Ref<RectTransform>& rect : batch) {
        if (!rect.IsAlive()) continue;
        ForceRebuildLayoutImmediate(rect);
        ++count;
    }
    return count;
}

}  // namespace eng
