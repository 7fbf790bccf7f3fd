#pragma once

#include <string_view>

#include "engine/core/Ref.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace audio {

/// Small object helpers of the audio kit. A null argument raises NullReferenceError.
struct GameObjectUtil {
    /// The child at that path below the transform, or null.
    static eng::Ref<eng::Transform> FindChild(const eng::Ref<eng::Transform>& t, std::string_view name);
    static bool IsActiveInHierarchy(const eng::Ref<eng::GameObject>& go);
    static void SetActive(const eng::Ref<eng::GameObject>& go, bool active);
    /// Destroys the objects of the transform's children, front to back, at most this many per call.
    static constexpr int kMaxDestroyedPerCall = 200;
    static void DestroyChildren(const eng::Ref<eng::Transform>& t);
};

}  // namespace audio
