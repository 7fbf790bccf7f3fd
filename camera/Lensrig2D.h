#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "camera/AxisFunctions.h"
#include "camera/CameraTarget.h"
#include "camera/CameraUtils.h"
#include "camera/IPositionDeltaStep.h"
#include "camera/IPositionOverrideStep.h"
#include "camera/IPostMoveStep.h"
#include "camera/IPreMoveStep.h"
#include "camera/ISizeDeltaStep.h"
#include "camera/ISizeOverrideStep.h"
#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace eng {
class Transform;
}

namespace camera {

/// The 2D camera rig: the component on the scene camera that moves it toward the weighted centre of
/// its targets, once per frame (`LateUpdate`) or once per physics step (`FixedUpdate`).
///
/// Everything is computed in rig-plane coordinates (horizontal H, vertical V, depth D), mapped onto
/// world axes by `Axis`. A `Move` runs six stages of registered steps, each list sorted by order in
/// `Start` (steps added later run last): pre-move, size delta, size override, position delta,
/// position override, post-move. Sizes passed through the size steps are half view heights in world
/// units; deltas and positions are in the camera's local space. The depth coordinate is never changed
/// by the pipeline.
class Lensrig2D : public eng::MonoBehaviour {
    // Camera extensions read the rig's start size and camera in their own Awake, so the rig wakes
    // (and moves) before every extension, which keeps the default order 0.
    ENG_COMPONENT(Lensrig2D, eng::MonoBehaviour, eng::ExecOrder(-100))
    ENG_REQUIRES(eng::Camera)
public:
    std::vector<std::shared_ptr<CameraTarget>> CameraTargets;
    /// In Start, jump straight to the targets' centre.
    bool SnapToTargetsOnStart = false;
    MovementAxis Axis = MovementAxis::XY;
    /// 0: move in LateUpdate; 1: move in FixedUpdate; anything else: the owner calls Move itself.
    int UpdateMode = 0;
    bool FollowHorizontal = true;
    /// Smoothing time in seconds; 0 follows at once.
    float HorizontalSmoothness = 0.15f;
    bool FollowVertical = true;
    float VerticalSmoothness = 0.15f;
    float HorizontalOffset = 0.0f;
    float VerticalOffset = 0.0f;
    /// The offsets are fractions of half the view size (1 moves the followed point half a screen)
    /// rather than world units.
    bool OffsetIsRelative = true;
    /// For a perspective camera, size changes alter the field of view instead of moving the camera
    /// along its depth axis.
    bool ZoomByFieldOfView = false;
    ENG_FIELDS(CameraTargets, SnapToTargetsOnStart, Axis, UpdateMode, FollowHorizontal, HorizontalSmoothness,
               FollowVertical, VerticalSmoothness, HorizontalOffset, VerticalOffset, OffsetIsRelative,
               ZoomByFieldOfView)

    /// Written by the numeric boundaries to say which limits held the camera in the last frame.
    bool leftBounded = false;
    bool rightBounded = false;
    bool topBounded = false;
    bool bottomBounded = false;

    /// Animated size changes and dolly zooms in progress (none when empty).
    eng::Coroutine zoomRoutine;
    eng::Coroutine dollyZoomRoutine;

    /// At the start of every effective Move, with its time step.
    eng::Delegate<float> BeforeMove;
    /// At the end of every effective Move, with DeltaTime().
    eng::Delegate<float> AfterMove;
    /// Whenever a view size is applied, with the new ScreenSizeInWorld().
    eng::Delegate<eng::Vector2> ScreenResized;
    /// When an animated size change ends, with the final half height.
    eng::Delegate<float> ResizeFinished;
    /// When an animated dolly zoom ends, with the final field of view.
    eng::Delegate<float> DollyZoomFinished;
    /// On ResetRig with the extension reset and on NotifyExtensionsReset.
    eng::Delegate<> ExtensionsReset;

    // ---- the instance ----

    /// The recorded rig; when none was ever recorded, the first rig in the loaded scenes (then
    /// recorded). Raises ScriptError when the scene has none: callers that may run without a rig test
    /// Exists() first.
    static eng::Ref<Lensrig2D> Instance();
    /// Whether a live rig is recorded (a destroyed one counts as none).
    static bool Exists();

    // ---- state ----

    /// The smoothed followed point (H, V). Setting it also moves the point the next Move smooths from.
    eng::Vector2 SmoothedPosition() const { return _smoothedPosition; }
    void SetSmoothedPosition(const eng::Vector2& value) {
        _smoothedPosition = value;
        _previousSmoothedH = value.x;
        _previousSmoothedV = value.y;
    }
    /// View width and height in world units measured in Awake.
    eng::Vector2 StartScreenSizeInWorld() const { return _startScreenSizeInWorld; }
    void SetStartScreenSizeInWorld(const eng::Vector2& value) { _startScreenSizeInWorld = value; }
    /// Current view width and height in world units; half the height is the size the size steps see.
    eng::Vector2 ScreenSizeInWorld() const { return _screenSizeInWorld; }
    void SetScreenSizeInWorld(const eng::Vector2& value) { _screenSizeInWorld = value; }
    eng::Vector3 PreviousTargetsCenter() const { return _previousTargetsCenter; }
    void SetPreviousTargetsCenter(const eng::Vector3& value) { _previousTargetsCenter = value; }
    eng::Vector3 TargetsCenter() const { return _targetsCenter; }
    void SetTargetsCenter(const eng::Vector3& value) { _targetsCenter = value; }
    /// The point steered to in the current Move.
    eng::Vector3 DesiredPosition() const { return _desiredPosition; }
    void SetDesiredPosition(const eng::Vector3& value) { _desiredPosition = value; }
    /// Time step of the current or last Move; extensions and rig routines advance by it.
    float DeltaTime() const { return _deltaTime; }
    void SetDeltaTime(float value) { _deltaTime = value; }
    /// World position of the camera's parent, read in Awake (zero without a parent).
    eng::Vector3 ParentPosition() const { return _parentPosition; }
    void SetParentPosition(const eng::Vector3& value) { _parentPosition = value; }
    /// Sum of the influences applied in the last Move.
    eng::Vector3 InfluenceTotal() const { return _influenceTotal; }
    /// When set, replaces the followed point for exactly one Move, then is cleared.
    std::optional<eng::Vector3> ForcedTargetPosition() const { return _forcedTargetPosition; }
    void SetForcedTargetPosition(std::optional<eng::Vector3> value) { _forcedTargetPosition = value; }
    eng::Ref<eng::Camera> TargetCamera() const { return _targetCamera; }
    void SetTargetCamera(eng::Ref<eng::Camera> value) { _targetCamera = value; }
    /// Identity of the zoom trigger entered last; only the zoom triggers use it.
    int CurrentZoomTriggerId() const { return _currentZoomTriggerId; }
    void SetCurrentZoomTriggerId(int value) { _currentZoomTriggerId = value; }

    /// The H or V coordinate of the local position differs from the one at the start of the last Move.
    bool MovedThisFrame() const;
    /// The camera's normalised viewport rectangle. Setting it also sets it on the layer cameras of a
    /// parallax extension on this object or its children.
    eng::Rect ViewportRect() const;
    void SetViewportRect(const eng::Rect& rect);
    eng::Vector3 LocalPosition() const;
    void SetLocalPosition(const eng::Vector3& value);
    /// The offsets in world units.
    float HorizontalOffsetInWorld() const;
    float VerticalOffsetInWorld() const;

    // ---- axis functions (NullReferenceError while Axis is not 0, 1 or 2) ----

    float horizontalOf(const eng::Vector3& v) const { return Axes().horizontalOf(v); }
    float verticalOf(const eng::Vector3& v) const { return Axes().verticalOf(v); }
    float depthOf(const eng::Vector3& v) const { return Axes().depthOf(v); }
    eng::Vector3 fromHV(float h, float v) const { return Axes().fromHV(h, v); }
    eng::Vector3 fromHVD(float h, float v, float d) const { return Axes().fromHVD(h, v, d); }
    /// Chooses the axis functions again from Axis.
    void RefreshAxisFunctions();

    // ---- moving ----

    /// Queues an influence (H, V) for the next Move; dropped while the frame's delta time is below
    /// 0.0001 or when either component is not a number.
    void AddInfluence(const eng::Vector2& influence);
    /// Applies influences[i] every step for durations[i] seconds of rig time, one after the other.
    eng::Coroutine AddTimedInfluences(std::vector<eng::Vector2> influences, std::vector<float> durations);
    /// The pipeline; a time step below 0.0001 only records it.
    void Move(float deltaTime);
    /// Puts the camera at (H, V), keeping its depth, and syncs the smoothing to it.
    void JumpToPosition(const eng::Vector2& position);
    void SyncToCurrentPosition();
    /// Jumps to the targets' centre plus the offsets.
    void SnapToTargets();
    void ResetRig(bool snapToTargets, bool resetSize, bool resetExtensions);
    void NotifyExtensionsReset();
    /// What rig routines yield between steps: a fixed-update wait with UpdateMode 1, else the next
    /// frame.
    eng::Yield GetStepWait() const;

    /// Weighted centre of the targets; an empty list gives the local position. Drops entries whose
    /// record or transform is gone.
    eng::Vector3 WeightedTargetsCenter();

    // ---- size, zoom and dolly zoom (ignored while the rig is disabled) ----

    /// Stops a running size change, then applies `size` (a half view height) at once when duration is
    /// not above 0 (no ResizeFinished), else eases to it over that many seconds of rig time, the first
    /// step inside this call, and raises ResizeFinished with the final size.
    void SetSize(float size, float duration, EaseType easeType);
    /// SetSize to the current size plus amount: a positive amount shows more of the world.
    void ZoomBy(float amount, float duration, EaseType easeType);
    /// Applies the size measured in Awake at once.
    void RestoreStartSize();
    /// Perspective only (one warning a call otherwise): changes the field of view, clamped to
    /// 0.1-179.9, while moving the camera along its depth axis so the view height stays the same. Over
    /// a duration it ends with DollyZoomFinished, then ResizeFinished.
    void DollyZoomTo(float fieldOfView, float duration, EaseType easeType);
    /// The distance at which a view of that field of view (degrees) is `height` units tall.
    static float CameraDistanceForFieldOfView(float fieldOfView, float height);

    // ---- targets ----

    /// Appends a record (the same transform may be added again) and returns it. With a duration its
    /// influences start at 0 and fade to the given ones over that many seconds of rig time.
    std::shared_ptr<CameraTarget> AddCameraTarget(eng::Ref<eng::Transform> transform,
                                                  float horizontalInfluence = 1.0f,
                                                  float verticalInfluence = 1.0f, float duration = 0.0f,
                                                  eng::Vector2 offset = eng::Vector2::zero());
    void AddCameraTargets(const std::vector<eng::Ref<eng::Transform>>& transforms,
                          float horizontalInfluence = 1.0f, float verticalInfluence = 1.0f,
                          float duration = 0.0f, eng::Vector2 offset = eng::Vector2::zero());
    /// Appends the records as they are.
    void AddCameraTargets(const std::vector<std::shared_ptr<CameraTarget>>& targets);
    /// The first record of that transform, else none.
    std::shared_ptr<CameraTarget> FindCameraTarget(eng::Ref<eng::Transform> transform) const;
    /// Every record of that transform: removed at once, or faded out and then removed.
    void RemoveCameraTarget(eng::Ref<eng::Transform> transform, float duration = 0.0f);
    void RemoveAllCameraTargets(float duration = 0.0f);
    /// Sets the influences at once (returns none) or fades to them (returns the fade). A null record
    /// raises NullReferenceError.
    eng::Coroutine SetTargetInfluence(std::shared_ptr<CameraTarget> target, float horizontalInfluence,
                                      float verticalInfluence, float duration = 0.0f);
    /// The same for the first record of a transform; none, changing nothing, when it has no record.
    eng::Coroutine SetTargetInfluence(eng::Ref<eng::Transform> transform, float horizontalInfluence,
                                      float verticalInfluence, float duration = 0.0f);

    // ---- step registries: adds append (duplicates allowed); removes take the first occurrence ----

    void AddPreMoveStep(eng::Ref<IPreMoveStep> step);
    bool RemovePreMoveStep(eng::Ref<IPreMoveStep> step);
    void AddSizeDeltaStep(eng::Ref<ISizeDeltaStep> step);
    bool RemoveSizeDeltaStep(eng::Ref<ISizeDeltaStep> step);
    void AddSizeOverrideStep(eng::Ref<ISizeOverrideStep> step);
    bool RemoveSizeOverrideStep(eng::Ref<ISizeOverrideStep> step);
    void AddPositionDeltaStep(eng::Ref<IPositionDeltaStep> step);
    bool RemovePositionDeltaStep(eng::Ref<IPositionDeltaStep> step);
    void AddPositionOverrideStep(eng::Ref<IPositionOverrideStep> step);
    bool RemovePositionOverrideStep(eng::Ref<IPositionOverrideStep> step);
    void AddPostMoveStep(eng::Ref<IPostMoveStep> step);
    bool RemovePostMoveStep(eng::Ref<IPostMoveStep> step);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // A registered step: its handle and the interface it was added as, cast once then. The pointer
    // is used only while the handle reads alive, so a Move makes no cast.
    template <class Step>
    struct StepEntry {
        eng::Ref<Step> ref;
        Step* step = nullptr;

        Step* Live() const { return ref.IsAlive() ? step : nullptr; }
    };
    // A registry and the buffer its walk copies it into, so a step that changes the list during a
    // Move changes the next Move.
    template <class Step>
    struct StepList {
        std::vector<StepEntry<Step>> steps;
        std::vector<StepEntry<Step>> walk;

        void Add(const eng::Ref<Step>& step) { steps.push_back({step, step.Get()}); }
    };

    const AxisFunctions& Axes() const;
    void CalculateScreenSize();
    void ApplyScreenSize(float size);
    eng::Routine FadeInfluence(std::shared_ptr<CameraTarget> target, float goalH, float goalV, float duration,
                               bool removeWhenDone);
    eng::Routine ApplyTimedInfluences(std::vector<eng::Vector2> influences, std::vector<float> durations);
    void RemoveRecord(const CameraTarget* target);
    eng::Routine SizeRoutine(float goal, float duration, EaseType easeType);
    eng::Routine DollyZoomRoutine(float goal, float duration, EaseType easeType);

    eng::Vector2 _smoothedPosition;
    eng::Vector2 _startScreenSizeInWorld;
    eng::Vector2 _screenSizeInWorld;
    eng::Vector3 _previousTargetsCenter;
    eng::Vector3 _targetsCenter;
    eng::Vector3 _desiredPosition;
    float _deltaTime = 0.0f;
    eng::Vector3 _parentPosition;
    eng::Vector3 _influenceTotal;
    std::optional<eng::Vector3> _forcedTargetPosition;
    eng::Ref<eng::Camera> _targetCamera;
    int _currentZoomTriggerId = 0;

    const AxisFunctions* _axes = nullptr;
    std::vector<eng::Vector3> _influences;
    float _depthSign = 1.0f;
    float _previousSmoothedH = 0.0f;
    float _previousSmoothedV = 0.0f;
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
    eng::Vector3 _positionAtMoveStart;
    eng::WaitForFixedUpdate _fixedUpdateWait;
    eng::Ref<eng::Transform> _cachedTransform;

    StepList<IPreMoveStep> _preMoveSteps;
    StepList<ISizeDeltaStep> _sizeDeltaSteps;
    StepList<ISizeOverrideStep> _sizeOverrideSteps;
    StepList<IPositionDeltaStep> _positionDeltaSteps;
    StepList<IPositionOverrideStep> _positionOverrideSteps;
    StepList<IPostMoveStep> _postMoveSteps;
};

}  // namespace camera
