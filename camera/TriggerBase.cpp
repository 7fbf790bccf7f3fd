/*
 * Polls whether a point lies inside a rectangle or circle centred on the trigger's transform.
 * Awake and OnEnable start a single test routine through Toggle, and OnDisable stops it. Each test
 * compares its result with isInside, so TriggerEntered and TriggerExited run on a change rather
 * than on every test. Without a rig, neither Awake nor OnEnable starts the routine.
 */
#include "camera/TriggerBase.h"

#include "camera/CameraUtils.h"
#include "camera/Lensrig2D.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

namespace camera {

void TriggerBase::Awake() {
    ExtensionBase::Awake();
    if (Rig() == nullptr) return;
    instanceId = GetInstanceID();
    // Spreads the tests of triggers made in the same frame over different frames.
    CheckInterval += eng::Random::Range(-0.02f, 0.02f);
    // A trigger woken disabled starts testing in its first OnEnable.
    if (enabled()) {
        Toggle(true);
    } else {
        isActive = true;
    }
}

void TriggerBase::OnEnable() {
    ExtensionBase::OnEnable();
    if (Rig() != nullptr && isActive) Toggle(true);
}

void TriggerBase::OnDisable() {
    ExtensionBase::OnDisable();
    // Disabling stops no routine by itself: left running, a disabled trigger would keep reporting,
    // and enabling it again would start a second one.
    StopCoroutine(testRoutine);
    testRoutine = {};
}

void TriggerBase::Toggle(bool on) {
    if (on) {
        // Awake and OnEnable can both ask for a start; this check keeps it to one routine.
        if (!testRoutine.IsRunning()) testRoutine = StartCoroutine(TestTriggerRoutine());
        isActive = true;
        return;
    }
    StopCoroutine(testRoutine);
    testRoutine = {};
    // No further test will notice the exit, so it is reported here. OnDisable leaves isInside as
    // it is.
    if (isInside) ExitedTrigger();
    isActive = false;
}

void TriggerBase::TestTrigger() {
    eng::Vector3 point = Rig()->TargetsCenter();
    if (!UseTargetsMidPoint && TrackedTransform != nullptr) point = TrackedTransform->position();
    const eng::Vector2 center = AreaCenter();
    const eng::Vector2 scale = AreaScale();
    const float h = horizontalOf(point);
    const float v = verticalOf(point);
    // The circle's radius is half the mean of the two scales: 4 and 6 give 2.5.
    const bool inside =
        Shape == kRectangle
            ? CameraUtils::IsInsideRectangle(center.x, center.y, scale.x, scale.y, h, v)
            : CameraUtils::IsInsideCircle(center.x, center.y, (scale.x + scale.y) * 0.25f, h, v);
    if (inside && !isInside) {
        EnteredTrigger();
    } else if (!inside && isInside) {
        ExitedTrigger();
    }
}

float TriggerBase::GetDistanceToCenterFraction(const eng::Vector2& point) {
    const eng::Vector2 scale = AreaScale();
    vectorToCenter = point - AreaCenter();
    float distance = 0.0f;
    if (Shape == kRectangle) {
        // The larger axis ratio reaches 1 at the rectangle's edge: in a 4 by 2 area, an offset of
        // (1.5, 0.25) gives max(0.75, 0.25) = 0.75.
        distance = eng::Mathf::Max(eng::Mathf::Abs(vectorToCenter.x) / (scale.x * 0.5f),
                                   eng::Mathf::Abs(vectorToCenter.y) / (scale.y * 0.5f));
    } else {
        distance = vectorToCenter.magnitude() / ((scale.x + scale.y) * 0.25f);
    }
    return CameraUtils::Remap(distance, fullEffectFraction, 1.0f, 0.0f, 1.0f);
}

void TriggerBase::EnteredTrigger() {
    // Set before the call, so a Toggle(false) made from TriggerEntered still reports the exit.
    isInside = true;
    TriggerEntered();
}

void TriggerBase::ExitedTrigger() {
    isInside = false;
    TriggerExited();
}

eng::Routine TriggerBase::TestTriggerRoutine() {
    // Keeps the first test out of the Awake or OnEnable call that started the routine.
    co_yield eng::WaitForEndOfFrame{};
    eng::WaitForSeconds wait;
    while (true) {
        TestTrigger();
        // Read every round, so a changed interval applies from the next wait.
        wait.seconds = CheckInterval;
        co_yield wait;
    }
}

eng::Vector2 TriggerBase::AreaCenter() const {
    const eng::Vector3 position = transform()->position();
    return {horizontalOf(position), verticalOf(position)};
}

eng::Vector2 TriggerBase::AreaScale() const {
    const eng::Vector3 scale = transform()->localScale();
    return {horizontalOf(scale), verticalOf(scale)};
}

}  // namespace camera
