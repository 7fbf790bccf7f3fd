#pragma once

#include <string>
#include <vector>

#include "camera/CameraUtils.h"
#include "camera/ExtensionBase.h"
#include "camera/IPositionOverrideStep.h"
#include "camera/ISizeOverrideStep.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace camera {

class Letterbox;
class NumericBoundaries;

/// One stop of a cinematic.
struct CinematicPoint {
    /// Where the camera goes; read at every step, so a moving object is followed.
    eng::Ref<eng::Transform> pointTransform;
    /// Seconds of rig time to ease there; 0 or less jumps.
    float moveDuration = 1.0f;
    /// Seconds spent there after arriving; negative holds until skipped or stopped.
    float holdTime = 1.0f;
    /// The size there is the size at Play divided by this.
    float zoomFactor = 1.0f;
    EaseType ease = EaseType::EaseOut;
    /// When not empty, sent (with messageArgument) to the point's object on arrival. Only handlers in
    /// a message table can be reached.
    std::string messageName;
    std::string messageArgument;
    ENG_RECORD_FIELDS(pointTransform, moveDuration, holdTime, zoomFactor, ease, messageName, messageArgument)
};

/// Short scripted camera sequences: takes the camera from the rig's targets, flies it through the
/// points (easing position and size, announcing each arrival, holding a while), then eases it back to
/// where the rig wants it and hands control back. Optionally shows letterbox bars and keeps the
/// camera inside the numeric boundaries' limits, whose own component is off for the duration.
///
/// A position-override step (order 0) and a size-override step (order 3000) that replace the rig's
/// results while playing. Its routines advance by the rig's DeltaTime() and wait GetStepWait().
class Cinematics : public ExtensionBase, public IPositionOverrideStep, public ISizeOverrideStep {
    ENG_COMPONENT(Cinematics, ExtensionBase)
public:
    eng::Event<> Started;
    eng::Event<int> PointReached;
    eng::Event<> Finished;

    std::vector<CinematicPoint> points;
    float returnDuration = 1.0f;
    EaseType returnEase = EaseType::EaseOut;
    bool respectNumericBoundaries = false;
    bool showLetterbox = true;
    /// Letterbox amount while playing (0-0.5).
    float letterboxSize = 0.1f;
    float letterboxDuration = 1.0f;
    eng::Color letterboxColor = eng::Color::black();
    ENG_FIELDS(points, returnDuration, returnEase, respectNumericBoundaries, showLetterbox, letterboxSize,
               letterboxDuration, letterboxColor)

    bool IsPlaying() const { return _playing; }
    /// Warns and changes nothing without points; nothing while playing.
    void Play();
    /// Ends the points and starts the way back; nothing when not playing.
    void Stop();
    void Toggle();
    void SkipToNextPoint() { _skipRequested = true; }
    void Pause() { _paused = true; }
    void Resume() { _paused = false; }
    /// Inserts at index for 0 <= index <= the number of points, else appends.
    void AddPoint(eng::Ref<eng::Transform> pointTransform, float moveDuration, float holdTime,
                  float zoomFactor, EaseType ease, std::string messageName, std::string messageArgument,
                  int index = -1);
    /// Removes every point of that transform.
    void RemovePoint(const eng::Ref<eng::Transform>& pointTransform);

    eng::Vector3 OverridePosition(float deltaTime, eng::Vector3 position) override;
    int PositionOverrideOrder() const override { return _positionOverrideOrder; }
    void SetPositionOverrideOrder(int order) { _positionOverrideOrder = order; }
    float OverrideSize(float deltaTime, float size) override;
    int SizeOverrideOrder() const override { return _sizeOverrideOrder; }
    void SetSizeOverrideOrder(int order) { _sizeOverrideOrder = order; }

    /// The letterbox in use (none until set up).
    eng::Ref<Letterbox> LetterboxInUse() const { return _letterbox; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetUpLetterbox();
    void Clamp(float& h, float& v) const;
    eng::Routine StartRoutine();
    eng::Routine PointRoutine(std::size_t index);
    eng::Routine EndRoutine();

    bool _playing = false;
    float _sizeAtStart = 0.0f;
    eng::Ref<NumericBoundaries> _boundaries;
    bool _boundariesWereEnabled = false;
    eng::Ref<Letterbox> _letterbox;
    eng::Coroutine _startRoutine;
    eng::Coroutine _pointRoutine;
    eng::Coroutine _endRoutine;
    bool _skipRequested = false;
    eng::Vector3 _cinematicPosition;
    eng::Vector3 _rigPosition;
    eng::Vector3 _positionAtStart;
    float _cinematicSize = 0.0f;
    bool _paused = false;
    int _positionOverrideOrder = 0;
    int _sizeOverrideOrder = 3000;
};

}  // namespace camera
