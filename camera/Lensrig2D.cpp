/*
 * Moves a camera after the weighted centre of its targets on two axes of a chosen plane and lets
 * registered steps alter the movement and view size. Awake prepares the axis functions and
 * measures the view, Start sorts the steps and places the camera, and LateUpdate or FixedUpdate
 * then calls Move. Move turns targets, influences and offsets into a smoothed movement, runs the
 * size steps, then the position steps, and finally the post-move steps. The previous smoothed
 * values carry over between Moves, so code that relocates the camera must also synchronise them,
 * as JumpToPosition does.
 */
#include "camera/Lensrig2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "camera/CameraUtils.h"
#include "camera/IParallaxLayerCameras.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Containers.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Mathf.h"

namespace camera {

namespace {

// Serves both as the shortest time step that moves the rig and as the smallest total weight used
// as a divisor.
constexpr float kMinimumStep = 0.0001f;

// One slot shared by Awake, which fills it, Instance, which fills it on demand, and OnDestroy,
// which clears it.
eng::Pinned<Lensrig2D>& InstanceSlot() {
    static eng::StaticState<eng::Pinned<Lensrig2D>> instance;
    return instance.get();
}

// Stable by order; entries whose object is gone (skipped by every walk) go last.
template <class Entry, class OrderOf>
void SortSteps(std::vector<Entry>& steps, OrderOf orderOf) {
    // Each order is read once before sorting, so the comparisons work on plain integers and never
    // have to call a step whose object is gone.
    std::vector<std::pair<int, Entry>> keyed;
    keyed.reserve(steps.size());
    for (const Entry& entry : steps) {
        const auto* live = entry.Live();
        keyed.emplace_back(live != nullptr ? orderOf(*live) : std::numeric_limits<int>::max(), entry);
    }
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entry> sorted;
    sorted.reserve(keyed.size());
    for (auto& entry : keyed) sorted.push_back(entry.second);
    steps = std::move(sorted);
}

// Removes one registration and keeps the order of the rest; a step added twice has to be removed
// twice.
template <class Entry, class Step>
bool RemoveFirst(std::vector<Entry>& steps, const eng::Ref<Step>& step) {
    const auto found =
        std::find_if(steps.begin(), steps.end(), [&](const Entry& s) { return s.ref.SameObject(step); });
    if (found == steps.end()) return false;
    steps.erase(found);
    return true;
}

}  // namespace

// ---- the instance ----

eng::Ref<Lensrig2D> Lensrig2D::Instance() {
    eng::Pinned<Lensrig2D>& slot = InstanceSlot();
    if (!slot.IsSet()) {
        const eng::Ref<Lensrig2D> found = eng::Object::FindObjectOfType<Lensrig2D>();
        if (found == nullptr) throw eng::ScriptError("Lensrig2D: the scene has no camera rig");
        slot = eng::Pinned<Lensrig2D>(found);
    }
    return slot.ref();
}

// Makes no lookup, unlike Instance, so a rig in the scene that has not been stored yet does not
// count.
bool Lensrig2D::Exists() { return InstanceSlot().IsAlive(); }

// ---- life cycle ----

void Lensrig2D::Awake() {
    // The rig that wakes last takes the slot, replacing an earlier one.
    InstanceSlot() = eng::Pinned<Lensrig2D>(this);
    _cachedTransform = transform();
    // Subtracting this position converts world coordinates to the parent's space. It is taken here
    // and Move does not refresh it.
    if (const eng::Ref<eng::Transform> parent = _cachedTransform->parent(); parent != nullptr) {
        _parentPosition = parent->position();
    }
    if (_targetCamera == nullptr) _targetCamera = GetComponent<eng::Camera>();
    if (_targetCamera == nullptr)
        eng::Debug::LogError("Lensrig2D: no Camera on " + gameObject()->name(), this);
    // Has to precede CalculateScreenSize and the depth sign below, which both read the depth
    // through the axis functions.
    RefreshAxisFunctions();
    std::erase_if(CameraTargets, [](const std::shared_ptr<CameraTarget>& target) {
        return target == nullptr || target->FollowedTransform == nullptr;
    });
    CalculateScreenSize();
    // Kept so that ResetRig can return to the initial view size.
    _startScreenSizeInWorld = _screenSizeInWorld;
    // Remembers on which side of the plane the camera stands. ApplyScreenSize computes an unsigned
    // distance and needs this sign to keep the camera on that side.
    _depthSign = eng::Mathf::Sign(depthOf(LocalPosition()));
}

void Lensrig2D::Start() {
    // Extensions register their steps in Awake, so their orders are sorted here, before the first
    // Move started by an update message.
    SortSteps(_preMoveSteps.steps, [](const IPreMoveStep& s) { return s.PreMoveOrder(); });
    SortSteps(_sizeDeltaSteps.steps, [](const ISizeDeltaStep& s) { return s.SizeDeltaOrder(); });
    SortSteps(_sizeOverrideSteps.steps, [](const ISizeOverrideStep& s) { return s.SizeOverrideOrder(); });
    SortSteps(_positionDeltaSteps.steps, [](const IPositionDeltaStep& s) { return s.PositionDeltaOrder(); });
    SortSteps(_positionOverrideSteps.steps,
              [](const IPositionOverrideStep& s) { return s.PositionOverrideOrder(); });
    SortSteps(_postMoveSteps.steps, [](const IPostMoveStep& s) { return s.PostMoveOrder(); });

    _targetsCenter = WeightedTargetsCenter();
    _smoothedPosition = {horizontalOf(_targetsCenter), verticalOf(_targetsCenter)};
    _deltaTime = eng::Time::deltaTime();

    if (SnapToTargetsOnStart && !CameraTargets.empty()) {
        const eng::Vector3 center = WeightedTargetsCenter();
        const eng::Vector3 local = LocalPosition();
        // A held axis keeps the camera's own local coordinate: no parent correction.
        const float h =
            FollowHorizontal ? horizontalOf(center) - horizontalOf(_parentPosition) : horizontalOf(local);
        const float v = FollowVertical ? verticalOf(center) - verticalOf(_parentPosition) : verticalOf(local);
        JumpToPosition({h + HorizontalOffsetInWorld(), v + VerticalOffsetInWorld()});
    } else {
        // Without snapping, smoothing starts from where the camera stands, so the first Move eases
        // towards the targets instead of jumping.
        _desiredPosition = _cachedTransform->position() - _parentPosition;
        _smoothedPosition = {horizontalOf(_desiredPosition), verticalOf(_desiredPosition)};
        _previousSmoothedH = _smoothedPosition.x;
        _previousSmoothedV = _smoothedPosition.y;
    }
}

void Lensrig2D::LateUpdate() {
    // UpdateMode 0 moves here and 1 in FixedUpdate. With any other value neither message moves the
    // camera, and Move has to be called from elsewhere.
    if (UpdateMode == 0) Move(eng::Time::deltaTime());
}

void Lensrig2D::FixedUpdate() {
    if (UpdateMode == 1) Move(eng::Time::fixedDeltaTime());
}

void Lensrig2D::OnDestroy() {
    eng::Pinned<Lensrig2D>& slot = InstanceSlot();
    // Clears the slot only if it still holds this rig, so destroying an older rig does not drop a
    // newer one that has replaced it.
    if (slot.IsSet() && slot.id() == GetInstanceID()) slot = nullptr;
}

// ---- the pipeline ----

void Lensrig2D::Move(float deltaTime) {
    // Recorded before the early return below, so that MovedThisFrame also compares against a fresh
    // start when the time step is too short to move.
    _positionAtMoveStart = LocalPosition();
    if (eng::Screen::width() != _lastScreenWidth || eng::Screen::height() != _lastScreenHeight) {
        CalculateScreenSize();
    }
    // Stored even when the Move is skipped: timed influences count down by this value, so they
    // stand still while the step is 0.
    _deltaTime = deltaTime;
    // SmoothApproach divides by speed times deltaTime, so a zero step must not reach it.
    if (deltaTime < kMinimumStep) return;

    BeforeMove(deltaTime);

    // Each stage walks a copy, so a step may register or remove steps while it runs without
    // disturbing the loop. Live() is asked at each turn because an earlier step may have destroyed
    // a later one's object.
    _preMoveSteps.walk.assign(_preMoveSteps.steps.begin(), _preMoveSteps.steps.end());
    for (std::size_t i = 0; i < _preMoveSteps.walk.size(); ++i) {
        if (IPreMoveStep* step = _preMoveSteps.walk[i].Live()) step->PreMove(deltaTime);
    }

    _previousTargetsCenter = _targetsCenter;
    _targetsCenter = WeightedTargetsCenter();
    _desiredPosition = _targetsCenter;

    // Influences are added before the follow check, so they have no effect on a held axis.
    // Clearing the list makes each one last for a single Move.
    _influenceTotal = CameraUtils::GetVectorsSum(_influences);
    _desiredPosition += _influenceTotal;
    _influences.clear();

    // A followed axis goes to the target in the parent's space; a held one keeps the camera's own
    // local coordinate (subtracting the parent there would move the camera every Move).
    const eng::Vector3 local = LocalPosition();
    const float h = FollowHorizontal ? horizontalOf(_desiredPosition) - horizontalOf(_parentPosition)
                                     : horizontalOf(local);
    const float v =
        FollowVertical ? verticalOf(_desiredPosition) - verticalOf(_parentPosition) : verticalOf(local);
    _desiredPosition = fromHV(h, v);

    // A forced target replaces both axes, held ones included, and drops the influences of this
    // Move. It is used once and then reset; the offsets below still apply to it.
    if (_forcedTargetPosition.has_value()) {
        const eng::Vector3 forced = *_forcedTargetPosition;
        _desiredPosition = fromHV(horizontalOf(forced) - horizontalOf(_parentPosition),
                                  verticalOf(forced) - verticalOf(_parentPosition));
        _forcedTargetPosition.reset();
    }

    const float offsetH = FollowHorizontal ? HorizontalOffsetInWorld() : 0.0f;
    const float offsetV = FollowVertical ? VerticalOffsetInWorld() : 0.0f;
    _desiredPosition += fromHV(offsetH, offsetV);

    // A smoothness of 0 gives an infinite speed, which lands on the target.
    _smoothedPosition.x =
        CameraUtils::SmoothApproach(_previousSmoothedH, _previousSmoothedH, horizontalOf(_desiredPosition),
                                    1.0f / HorizontalSmoothness, _deltaTime);
    // The next Move continues from the smoothed value, not from the camera's final position, so
    // what later steps do to the movement does not feed back into the smoothing.
    _previousSmoothedH = _smoothedPosition.x;
    // The previous value is passed as both past position and past target. Going from 0 to 10 with
    // a smoothness of 0.2 and a step of 0.02, k is 0.1 and v is 100, so the result is 10 - 100 +
    // 100 * 0.9048, about 0.48.
    _smoothedPosition.y =
        CameraUtils::SmoothApproach(_previousSmoothedV, _previousSmoothedV, verticalOf(_desiredPosition),
                                    1.0f / VerticalSmoothness, _deltaTime);
    _previousSmoothedV = _smoothedPosition.y;

    // Steps work on a movement rather than a position, so the camera's local coordinates are
    // subtracted here and added back after the delta steps.
    eng::Vector3 delta =
        fromHV(_smoothedPosition.x - horizontalOf(local), _smoothedPosition.y - verticalOf(local));

    float sizeDelta = 0.0f;
    _sizeDeltaSteps.walk.assign(_sizeDeltaSteps.steps.begin(), _sizeDeltaSteps.steps.end());
    for (std::size_t i = 0; i < _sizeDeltaSteps.walk.size(); ++i) {
        if (ISizeDeltaStep* step = _sizeDeltaSteps.walk[i].Live()) {
            sizeDelta = step->AdjustSizeDelta(deltaTime, sizeDelta);
        }
    }
    // Sizes in this stage are half heights, while _screenSizeInWorld holds full ones. Override
    // steps run after the summed deltas and so have the last word.
    float size = sizeDelta + _screenSizeInWorld.y * 0.5f;
    _sizeOverrideSteps.walk.assign(_sizeOverrideSteps.steps.begin(), _sizeOverrideSteps.steps.end());
    for (std::size_t i = 0; i < _sizeOverrideSteps.walk.size(); ++i) {
        if (ISizeOverrideStep* step = _sizeOverrideSteps.walk[i].Live())
            size = step->OverrideSize(deltaTime, size);
    }
    // With no change the two sides are the same value, so an exact comparison is enough to avoid
    // touching the camera and raising ScreenResized in every Move.
    if (size != _screenSizeInWorld.y * 0.5f) ApplyScreenSize(size);

    // Runs after the size stage, so these steps can rely on the new view size.
    _positionDeltaSteps.walk.assign(_positionDeltaSteps.steps.begin(), _positionDeltaSteps.steps.end());
    for (std::size_t i = 0; i < _positionDeltaSteps.walk.size(); ++i) {
        if (IPositionDeltaStep* step = _positionDeltaSteps.walk[i].Live()) {
            delta = step->AdjustPositionDelta(deltaTime, delta);
        }
    }

    // Read again: a size change may have moved the camera along its depth axis.
    eng::Vector3 position = LocalPosition() + delta;
    _positionOverrideSteps.walk.assign(_positionOverrideSteps.steps.begin(),
                                       _positionOverrideSteps.steps.end());
    for (std::size_t i = 0; i < _positionOverrideSteps.walk.size(); ++i) {
        if (IPositionOverrideStep* step = _positionOverrideSteps.walk[i].Live()) {
            position = step->OverridePosition(deltaTime, position);
        }
    }
    // Depth comes from the camera's current position, so a position step cannot shift it.
    SetLocalPosition(fromHVD(horizontalOf(position), verticalOf(position), depthOf(LocalPosition())));

    _postMoveSteps.walk.assign(_postMoveSteps.steps.begin(), _postMoveSteps.steps.end());
    for (std::size_t i = 0; i < _postMoveSteps.walk.size(); ++i) {
        if (IPostMoveStep* step = _postMoveSteps.walk[i].Live()) step->PostMove(deltaTime);
    }

    AfterMove(_deltaTime);
}

// Averages each axis separately, weighted by influence: targets at 0 and 10 with influences 1 and
// 3 give 30 / 4 = 7.5. Without targets it returns the camera's own local position. Entries whose
// transform is gone are erased on the way.
eng::Vector3 Lensrig2D::WeightedTargetsCenter() {
    if (CameraTargets.empty()) return LocalPosition();
    float sumH = 0.0f;
    float sumV = 0.0f;
    float weightH = 0.0f;
    float weightV = 0.0f;
    int countH = 0;
    int countV = 0;
    const AxisFunctions& axes = Axes();
    for (std::size_t i = 0; i < CameraTargets.size();) {
        CameraTarget* target = CameraTargets[i].get();
        const eng::Transform* followed = target != nullptr ? target->FollowedTransform.Get() : nullptr;
        if (followed == nullptr) {
            // The entry that moves into this place is walked next.
            CameraTargets.erase(CameraTargets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // What CameraTarget::Position() does, with the one lookup made above.
        const eng::Vector3 p = followed->position();
        target->lastPosition = p;
        const float iH = target->HorizontalInfluence;
        const float iV = target->VerticalInfluence;
        sumH += (axes.horizontalOf(p) + target->Offset.x) * iH;
        sumV += (axes.verticalOf(p) + target->Offset.y) * iV;
        weightH += iH;
        weightV += iV;
        // Targets without influence do not count, so one weighted target among them is still
        // treated as single below.
        if (iH > 0.0f) ++countH;
        if (iV > 0.0f) ++countV;
        ++i;
    }
    // A single partly weighted target pulls the centre only part of the way from the origin.
    if (weightH < 1.0f && countH == 1) weightH = 1.0f;
    // A single target at 10 with influence 0.5 gives a sum of 5. Raising the weight to 1 keeps the
    // 5, while dividing by 0.5 would return the full 10.
    if (weightV < 1.0f && countV == 1) weightV = 1.0f;
    // When the weights are practically zero the raw sum is used, which avoids a division by zero.
    const float h = weightH > kMinimumStep ? sumH / weightH : sumH;
    const float v = weightV > kMinimumStep ? sumV / weightV : sumV;
    return axes.fromHV(h, v);
}

// ---- view size ----

void Lensrig2D::CalculateScreenSize() {
    // The aspect is reset first because the perspective width is computed from it.
    _targetCamera->ResetAspect();
    _screenSizeInWorld =
        CameraUtils::GetScreenSizeInWorldCoords(_targetCamera, eng::Mathf::Abs(depthOf(LocalPosition())));
    // Move compares these with the current screen to decide when to measure again.
    _lastScreenWidth = eng::Screen::width();
    _lastScreenHeight = eng::Screen::height();
}

// Applies a half view height in one of three ways: orthographic size, field of view, or distance
// from the plane.
void Lensrig2D::ApplyScreenSize(float size) {
    eng::Camera& camera = *_targetCamera;
    if (camera.orthographic()) {
        size = eng::Mathf::Max(size, 0.1f);
        camera.SetOrthographicSize(size);
    } else if (ZoomByFieldOfView) {
        // The inverse of the perspective measurement: a half height of 10 at distance 10 gives 2 *
        // atan(1), or 90 degrees.
        const float distance = eng::Mathf::Abs(depthOf(LocalPosition()));
        camera.SetFieldOfView(
            eng::Mathf::Clamp(2.0f * eng::Mathf::Atan(size / distance) * eng::Mathf::Rad2Deg, 0.1f, 179.9f));
    } else {
        const eng::Vector3 local = LocalPosition();
        // Keeps the angle and moves the camera instead: at 90 degrees a half height of 10 needs
        // distance 10, which becomes depth -10 when the sign is negative.
        const float distance = size / eng::Mathf::Tan(camera.fieldOfView() * 0.5f * eng::Mathf::Deg2Rad);
        SetLocalPosition(fromHVD(horizontalOf(local), verticalOf(local), distance * _depthSign));
    }
    _screenSizeInWorld = {2.0f * size * camera.aspect(), 2.0f * size};
    // Raised last, so listeners find the camera and the stored size already updated.
    ScreenResized(_screenSizeInWorld);
}

// ---- properties ----

bool Lensrig2D::MovedThisFrame() const {
    // Depth is left out, so a zoom that only changes the camera's distance does not count as
    // movement.
    const eng::Vector3 local = LocalPosition();
    return horizontalOf(local) != horizontalOf(_positionAtMoveStart) ||
           verticalOf(local) != verticalOf(_positionAtMoveStart);
}

eng::Rect Lensrig2D::ViewportRect() const { return _targetCamera->rect(); }

void Lensrig2D::SetViewportRect(const eng::Rect& rect) {
    _targetCamera->SetRect(rect);
    if (const eng::Ref<IParallaxLayerCameras> parallax = GetComponentInChildren<IParallaxLayerCameras>();
        parallax != nullptr) {
        parallax->SetLayerCamerasRect(rect);
    }
}

eng::Vector3 Lensrig2D::LocalPosition() const { return transform()->localPosition(); }

void Lensrig2D::SetLocalPosition(const eng::Vector3& value) { transform()->SetLocalPosition(value); }

float Lensrig2D::HorizontalOffsetInWorld() const {
    // A relative offset is measured in half views: 0.5 with a view 20 wide gives 5 world units.
    return OffsetIsRelative ? HorizontalOffset * _screenSizeInWorld.x * 0.5f : HorizontalOffset;
}

float Lensrig2D::VerticalOffsetInWorld() const {
    return OffsetIsRelative ? VerticalOffset * _screenSizeInWorld.y * 0.5f : VerticalOffset;
}

// ---- axis functions ----

const AxisFunctions& Lensrig2D::Axes() const {
    // A missing set of functions is reported on first use, not when RefreshAxisFunctions stores
    // it.
    if (_axes == nullptr) {
        throw eng::NullReferenceError("Lensrig2D: no axis functions for Axis " +
                                      eng::FormatInt(static_cast<int>(Axis)) + " (0 XY, 1 XZ, 2 YZ)");
    }
    return *_axes;
}

// Has to be called after Axis changes, otherwise the rig goes on working in the old plane.
void Lensrig2D::RefreshAxisFunctions() { _axes = AxisFunctions::For(Axis); }

// ---- moving ----

void Lensrig2D::AddInfluence(const eng::Vector2& influence) {
    // Move does not consume influences during such a short step, so they would pile up and all act
    // at once later.
    if (eng::Time::deltaTime() < kMinimumStep) return;
    // A NaN would enter the smoothed position and, through the previous value, spoil every
    // following Move.
    if (std::isnan(influence.x) || std::isnan(influence.y)) return;
    _influences.push_back(fromHV(influence.x, influence.y));
}

eng::Coroutine Lensrig2D::AddTimedInfluences(std::vector<eng::Vector2> influences,
                                             std::vector<float> durations) {
    return StartCoroutine(ApplyTimedInfluences(std::move(influences), std::move(durations)));
}

eng::Routine Lensrig2D::ApplyTimedInfluences(std::vector<eng::Vector2> influences,
                                             std::vector<float> durations) {
    // The durations set the number of rounds, so `influences` needs an entry for each of them.
    for (int i = 0; i < static_cast<int>(durations.size()); ++i) {
        float remaining = eng::At(durations, i);
        while (remaining > 0.0f) {
            // Time is taken off before the influence is added: a duration of 0.1 with steps of
            // 0.04 leaves 0.06, 0.02 and -0.02, which makes three influences.
            remaining -= _deltaTime;
            AddInfluence(eng::At(influences, i));
            co_yield GetStepWait();
        }
    }
}

void Lensrig2D::JumpToPosition(const eng::Vector2& position) {
    SetLocalPosition(fromHVD(position.x, position.y, depthOf(LocalPosition())));
    // Without this the next Move would continue smoothing from the old place and pull the camera
    // back.
    SyncToCurrentPosition();
}

void Lensrig2D::SyncToCurrentPosition() {
    _desiredPosition = LocalPosition();
    _smoothedPosition = {horizontalOf(_desiredPosition), verticalOf(_desiredPosition)};
    _previousSmoothedH = _smoothedPosition.x;
    _previousSmoothedV = _smoothedPosition.y;
}

void Lensrig2D::SnapToTargets() {
    const eng::Vector3 center = WeightedTargetsCenter();
    JumpToPosition(
        {horizontalOf(center) + HorizontalOffsetInWorld(), verticalOf(center) + VerticalOffsetInWorld()});
}

void Lensrig2D::ResetRig(bool snapToTargets, bool resetSize, bool resetExtensions) {
    if (snapToTargets) {
        SnapToTargets();
    } else {
        SyncToCurrentPosition();
    }
    // The stored size is a full height, while ApplyScreenSize takes half of it.
    if (resetSize) ApplyScreenSize(_startScreenSizeInWorld.y * 0.5f);
    // Extensions are told last, so their handlers see the rig's position and size already reset.
    if (resetExtensions) ExtensionsReset();
}

void Lensrig2D::NotifyExtensionsReset() { ExtensionsReset(); }

eng::Yield Lensrig2D::GetStepWait() const {
    // Matches the wait to the update that calls Move, so that a timed influence is added about
    // once per Move.
    if (UpdateMode == 1) return _fixedUpdateWait;
    return nullptr;
}

// ---- step registries ----

void Lensrig2D::AddPreMoveStep(eng::Ref<IPreMoveStep> step) { _preMoveSteps.Add(step); }
// Returns false if the step was not registered. Only the registry changes, not the copy being
// walked, so a living step removed during its own stage can still run in that Move. The other
// Remove methods work the same way.
bool Lensrig2D::RemovePreMoveStep(eng::Ref<IPreMoveStep> step) {
    return RemoveFirst(_preMoveSteps.steps, step);
}
void Lensrig2D::AddSizeDeltaStep(eng::Ref<ISizeDeltaStep> step) { _sizeDeltaSteps.Add(step); }
bool Lensrig2D::RemoveSizeDeltaStep(eng::Ref<ISizeDeltaStep> step) {
    return RemoveFirst(_sizeDeltaSteps.steps, step);
}
void Lensrig2D::AddSizeOverrideStep(eng::Ref<ISizeOverrideStep> step) { _sizeOverrideSteps.Add(step); }
bool Lensrig2D::RemoveSizeOverrideStep(eng::Ref<ISizeOverrideStep> step) {
    return RemoveFirst(_sizeOverrideSteps.steps, step);
}
void Lensrig2D::AddPositionDeltaStep(eng::Ref<IPositionDeltaStep> step) { _positionDeltaSteps.Add(step); }
bool Lensrig2D::RemovePositionDeltaStep(eng::Ref<IPositionDeltaStep> step) {
    return RemoveFirst(_positionDeltaSteps.steps, step);
}
void Lensrig2D::AddPositionOverrideStep(eng::Ref<IPositionOverrideStep> step) {
    _positionOverrideSteps.Add(step);
}
bool Lensrig2D::RemovePositionOverrideStep(eng::Ref<IPositionOverrideStep> step) {
    return RemoveFirst(_positionOverrideSteps.steps, step);
}
void Lensrig2D::AddPostMoveStep(eng::Ref<IPostMoveStep> step) { _postMoveSteps.Add(step); }
bool Lensrig2D::RemovePostMoveStep(eng::Ref<IPostMoveStep> step) {
    return RemoveFirst(_postMoveSteps.steps, step);
}

}  // namespace camera
