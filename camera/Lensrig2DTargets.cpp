// The rig's target list: adding, finding, removing and re-weighting records, and the influence fades.
#include <algorithm>
#include <utility>

#include "camera/CameraUtils.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Errors.h"
#include "engine/core/Transform.h"

namespace camera {

namespace {

// Records without a live transform are left to the rig's own clean-up.
bool Follows(const std::shared_ptr<CameraTarget>& target, const eng::Ref<eng::Transform>& transform) {
    return target != nullptr && target->FollowedTransform != nullptr &&
           target->FollowedTransform.SameObject(transform);
}

}  // namespace

std::shared_ptr<CameraTarget> Lensrig2D::AddCameraTarget(eng::Ref<eng::Transform> transform,
                                                         float horizontalInfluence, float verticalInfluence,
                                                         float duration, eng::Vector2 offset) {
    auto target = std::make_shared<CameraTarget>();
    target->FollowedTransform = transform;
    target->HorizontalInfluence = horizontalInfluence;
    target->VerticalInfluence = verticalInfluence;
    target->Offset = offset;
    CameraTargets.push_back(target);
    if (duration > 0.0f) {
        // Must come before the fade starts, because FadeInfluence takes the record's current
        // influences as its starting point. The first step runs inside StartCoroutine: with a goal
        // of 1, a duration of 2 and a DeltaTime of 0.5, the influence is already 0.25 on return.
        target->SetInfluence(0.0f);
        StartCoroutine(FadeInfluence(target, horizontalInfluence, verticalInfluence, duration, false));
    }
    // The list holds this same object, so later edits through the returned pointer reach the rig.
    return target;
}

void Lensrig2D::AddCameraTargets(const std::vector<eng::Ref<eng::Transform>>& transforms,
                                 float horizontalInfluence, float verticalInfluence, float duration,
                                 eng::Vector2 offset) {
    for (const eng::Ref<eng::Transform>& transform : transforms) {
        // Every transform gets its own record and, with a duration, its own fade.
        AddCameraTarget(transform, horizontalInfluence, verticalInfluence, duration, offset);
    }
}

void Lensrig2D::AddCameraTargets(const std::vector<std::shared_ptr<CameraTarget>>& targets) {
    // Copies the pointers, not the records, so the caller and the rig share them. The argument
    // must not be CameraTargets itself, since a range insert needs iterators from outside the
    // vector it grows.
    CameraTargets.insert(CameraTargets.end(), targets.begin(), targets.end());
}

std::shared_ptr<CameraTarget> Lensrig2D::FindCameraTarget(eng::Ref<eng::Transform> transform) const {
    for (const std::shared_ptr<CameraTarget>& target : CameraTargets) {
        if (Follows(target, transform)) return target;
    }
    return nullptr;
}

void Lensrig2D::RemoveCameraTarget(eng::Ref<eng::Transform> transform, float duration) {
    if (duration > 0.0f) {
        // A fade's first step runs inside StartCoroutine: walk a copy.
        const std::vector<std::shared_ptr<CameraTarget>> targets = CameraTargets;
        for (const std::shared_ptr<CameraTarget>& target : targets) {
            // A transform that was added twice gets two fades, each of which removes its own
            // record.
            if (Follows(target, transform)) StartCoroutine(FadeInfluence(target, 0.0f, 0.0f, duration, true));
        }
        return;
    }
    // A fade still running on an erased record keeps the record alive through its own pointer. It
    // goes on changing influences that the list no longer holds, and RemoveRecord then finds
    // nothing to erase.
    std::erase_if(CameraTargets,
                  [&](const std::shared_ptr<CameraTarget>& target) { return Follows(target, transform); });
}

void Lensrig2D::RemoveAllCameraTargets(float duration) {
    if (duration > 0.0f) {
        const std::vector<std::shared_ptr<CameraTarget>> targets = CameraTargets;
        for (const std::shared_ptr<CameraTarget>& target : targets) {
            // FadeInfluence dereferences the record in its first step, so null entries are skipped
            // here. Unlike RemoveCameraTarget, this also fades records whose transform is gone.
            if (target != nullptr) StartCoroutine(FadeInfluence(target, 0.0f, 0.0f, duration, true));
        }
        return;
    }
    CameraTargets.clear();
}

eng::Coroutine Lensrig2D::SetTargetInfluence(std::shared_ptr<CameraTarget> target, float horizontalInfluence,
                                             float verticalInfluence, float duration) {
    if (target == nullptr) throw eng::NullReferenceError("Lensrig2D: SetTargetInfluence of no camera target");
    if (duration > 0.0f) {
        return StartCoroutine(
            FadeInfluence(std::move(target), horizontalInfluence, verticalInfluence, duration, false));
    }
    target->HorizontalInfluence = horizontalInfluence;
    target->VerticalInfluence = verticalInfluence;
    return {};
}

eng::Coroutine Lensrig2D::SetTargetInfluence(eng::Ref<eng::Transform> transform, float horizontalInfluence,
                                             float verticalInfluence, float duration) {
    std::shared_ptr<CameraTarget> target = FindCameraTarget(transform);
    if (target == nullptr) return {};
    // The record is known to exist here, so the null check of the other overload cannot raise.
    return SetTargetInfluence(std::move(target), horizontalInfluence, verticalInfluence, duration);
}

// Callers start this only with a duration above 0, which the division below relies on. The record
// is taken by value, so the routine shares ownership and can finish even after the list has
// dropped it.
eng::Routine Lensrig2D::FadeInfluence(std::shared_ptr<CameraTarget> target, float goalH, float goalV,
                                      float duration, bool removeWhenDone) {
    // Starting from the present values lets a fade begun halfway through another carry on without
    // a jump.
    const float fromH = target->HorizontalInfluence;
    const float fromV = target->VerticalInfluence;
    float t = 0.0f;
    do {
        // Advances by the rig's DeltaTime, so it stands still while the game is paused.
        t += _deltaTime / duration;
        // Fading from 1 to 0 over 1 second in steps of 0.25 gives 0.75, 0.5, 0.25 and 0. As t is
        // then exactly 1, the loop runs once more and writes 0 again.
        if (t >= 1.0f) {
            // The last step lands on the goal itself, whatever rounding the blend would give.
            target->HorizontalInfluence = goalH;
            target->VerticalInfluence = goalV;
        } else {
            target->HorizontalInfluence = CameraUtils::EaseFromTo(EaseType::Linear, fromH, goalH, t);
            target->VerticalInfluence = CameraUtils::EaseFromTo(EaseType::Linear, fromV, goalV, t);
        }
        // The wait also follows the step that writes the goal, so a removal happens one wait
        // later.
        co_yield GetStepWait();
    } while (t <= 1.0f);
    // Another fade may have raised the influences meanwhile: then the record stays.
    if (removeWhenDone && target->HorizontalInfluence <= 0.0f && target->VerticalInfluence <= 0.0f) {
        RemoveRecord(target.get());
    }
}

void Lensrig2D::RemoveRecord(const CameraTarget* target) {
    // Matches the record itself rather than its transform, so other records of the same transform
    // stay. Finding nothing is normal when the record was removed during its fade.
    const auto found =
        std::find_if(CameraTargets.begin(), CameraTargets.end(),
                     [&](const std::shared_ptr<CameraTarget>& entry) { return entry.get() == target; });
    if (found != CameraTargets.end()) CameraTargets.erase(found);
}

}  // namespace camera
