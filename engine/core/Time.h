#pragma once

#include <functional>

namespace eng {

/// The engine's clocks for one run: doubles inside, floats in the Time API.
struct Clocks {
    double time = 0.0;       // scaled
    double deltaTime = 0.0;  // this frame's scaled step
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float fixedStepLength = 0.02f;  // the running fixed step (deltaTime when locked to frames)
    double fixedAccumulator = 0.0;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double levelLoadTime = 0.0;  // scaled time of the last restart
    double realAdvanced = 0.0;   // test clock: extra real time
    bool inFixedStep = false;
    bool lockPhysicsToFrames = false;
    int frameCount = 0;
    std::function<double()> realClock;  // monotonic seconds in the real loop; unset on the test clock
    double realStart = 0.0;
};

/// Static access to the current engine's clocks.
class Time {
public:
    /// Scaled time; the fixed time inside fixed steps.
    static float time();
    static double timeAsDouble();
    /// This frame's scaled step (min(dt, maximumDeltaTime) × scale); the fixed step inside fixed steps.
    static float deltaTime();
    static float unscaledTime();
    static double unscaledTimeAsDouble();
    static float unscaledDeltaTime();
    /// The wall clock in the real loop (moves within a frame); on the test clock unscaled time plus
    /// every AdvanceRealTime.
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float fixedTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float value);
    static float fixedUnscaledDeltaTime();
    static float timeScale();
    /// Reads back at once and reaches deltaTime from the next frame; a negative or NaN scale is refused
    /// with an error.
    static void SetTimeScale(float value);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float value);
    static float timeSinceLevelLoad();
    static int frameCount();
    static bool inFixedTimeStep();
};

}  // namespace eng
