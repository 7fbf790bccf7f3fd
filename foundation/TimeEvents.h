#pragma once

// The two time requests the time manager turns into the engine time scale. Gameplay code raises these
// instead of writing the time scale itself.

namespace foundation {

/// What a time-scale request asks of the time manager.
enum class TimeScaleMethods : int {
    SetNow = 0,    // clear every entry and set the time scale at once
    SetFor = 1,    // push a timed (or endless) entry
    Reset = 2,     // back to the normal time scale at once; entries stay
    Unfreeze = 3,  // pop the top entry; with none, as Reset
};

/// Asks the time manager to change the time scale (see TimeScaleMethods). Duration and LerpSpeed are
/// on unscaled time.
struct SWTimeScaleEvent {
    TimeScaleMethods TimeScaleMethod = TimeScaleMethods::SetNow;
    float TimeScale = 0.0f;
    float Duration = 0.0f;
    bool Lerp = false;
    float LerpSpeed = 0.0f;
    bool Infinite = false;

    SWTimeScaleEvent() = default;
    SWTimeScaleEvent(TimeScaleMethods timeScaleMethod, float timeScale, float duration, bool lerp,
                     float lerpSpeed, bool infinite)
        : TimeScaleMethod(timeScaleMethod),
          TimeScale(timeScale),
          Duration(duration),
          Lerp(lerp),
          LerpSpeed(lerpSpeed),
          Infinite(infinite) {}
};

/// Asks the time manager to stop time for FreezeDuration unscaled seconds.
struct SWFreezeFrameEvent {
    float FreezeDuration = 0.0f;

    SWFreezeFrameEvent() = default;
    explicit SWFreezeFrameEvent(float freezeDuration) : FreezeDuration(freezeDuration) {}
};

}  // namespace foundation
