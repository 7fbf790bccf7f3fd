/*
 * Wraps common object operations so that a null or destroyed argument raises an error before any
 * work is done.
 */
#include "audio/GameObjectUtil.h"

#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace audio {

namespace {

template <class T>
T& Checked(const eng::Ref<T>& ref) {
    // Resolved once, so the test and the returned reference concern the same object.
    T* p = ref.Get();
    if (p == nullptr) throw eng::NullReferenceError("GameObjectUtil was given a null or destroyed object.");
    return *p;
}

}  // namespace

eng::Ref<eng::Transform> GameObjectUtil::FindChild(const eng::Ref<eng::Transform>& t, std::string_view name) {
    return Checked(t).Find(name);
}

bool GameObjectUtil::IsActiveInHierarchy(const eng::Ref<eng::GameObject>& go) {
    return Checked(go).activeInHierarchy();
}

void GameObjectUtil::SetActive(const eng::Ref<eng::GameObject>& go, bool active) {
    Checked(go).SetActive(active);
}

void GameObjectUtil::DestroyChildren(const eng::Ref<eng::Transform>& t) {
    eng::Transform& parent = Checked(t);
    // The children are gathered before any is destroyed, so the index loop never runs over a
    // changing list.
    std::vector<eng::Ref<eng::GameObject>> children;
    children.reserve(static_cast<std::size_t>(parent.childCount()));
    for (int i = 0; i < parent.childCount(); ++i) children.push_back(parent.GetChild(i)->gameObject());
    int destroyed = 0;
    for (const eng::Ref<eng::GameObject>& child : children) {
        // With 250 children, the first 200 are destroyed and 50 are left for another call.
        if (destroyed == kMaxDestroyedPerCall) break;
        eng::Object::Destroy(child);
        ++destroyed;
    }
}

}  // namespace audio
