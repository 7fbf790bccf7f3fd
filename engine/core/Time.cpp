/*
 * Answers the static Time calls from the current engine's clocks. The engine is looked up on each
 * call: without one, reads come from default clocks and valid writes are dropped. Inside a fixed
 * step, time, deltaTime and timeSinceLevelLoad switch to the fixed clock, so the same game code
 * works in both phases. The SmoothDamp forms at the end hand that deltaTime to the overloads
 * taking an explicit step.
 */
#include "engine/core/Time.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

namespace {

// Read while no engine is current: times are 0, the time scale is 1 and the fixed step 0.02.
const Clocks kIdle;

const Clocks& Read() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? engine->clocks() : kIdle;
}

Clocks* Write() {
    Engine* engine = Engine::currentOrNull();
    return engine != nullptr ? &engine->clocks() : nullptr;
}

}  // namespace

double Time::timeAsDouble() {
    const Clocks& c = Read();
    return c.inFixedStep ? c.fixedTime : c.time;
}

float Time::time() { return static_cast<float>(timeAsDouble()); }

float Time::deltaTime() {
    const Clocks& c = Read();
    return c.inFixedStep ? c.fixedStepLength : static_cast<float>(c.deltaTime);
}

double Time::unscaledTimeAsDouble() { return Read().unscaledTime; }
float Time::unscaledTime() { return static_cast<float>(Read().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(Read().unscaledDeltaTime); }

double Time::realtimeSinceStartupAsDouble() {
    const Clocks& c = Read();
    // A clock at 105 with realStart 100 and realAdvanced 2 gives 7.
    if (c.realClock) return c.realClock() - c.realStart + c.realAdvanced;
    return c.unscaledTime + c.realAdvanced;
}

float Time::realtimeSinceStartup() { return static_cast<float>(realtimeSinceStartupAsDouble()); }
float Time::fixedTime() { return static_cast<float>(Read().fixedTime); }
float Time::fixedDeltaTime() { return Read().fixedDeltaTime; }

void Time::SetFixedDeltaTime(float value) {
    // Written as a negated comparison so that NaN, which fails every ordering test, is refused
    // too; infinity needs the second check.
    if (!(value > 0.0f) || !std::isfinite(value)) {
        Debug::LogError("Time.fixedDeltaTime must be a positive number");
        return;
    }
    if (Clocks* c = Write()) c->fixedDeltaTime = value;
}

float Time::fixedUnscaledDeltaTime() {
    const Clocks& c = Read();
    // The unscaled time one fixed step spans: at scale 0.5 a step of 0.02 takes 0.04. Scale 0
    // would divide by zero, so the plain step is returned.
    return c.timeScale == 0.0f ? c.fixedDeltaTime : c.fixedDeltaTime / c.timeScale;
}

float Time::timeScale() { return Read().timeScale; }

void Time::SetTimeScale(float value) {
    if (std::isnan(value) || value < 0.0f) {
        Debug::LogError("Time.timeScale must be a number of zero or more");
        return;
    }
    if (Clocks* c = Write()) c->timeScale = value;
}

float Time::maximumDeltaTime() { return Read().maximumDeltaTime; }

void Time::SetMaximumDeltaTime(float value) {
    if (!(value > 0.0f)) {
        Debug::LogError("Time.maximumDeltaTime must be positive");
        return;
    }
    if (Clocks* c = Write()) c->maximumDeltaTime = value;
}

float Time::timeSinceLevelLoad() {
    const Clocks& c = Read();
    return static_cast<float>((c.inFixedStep ? c.fixedTime : c.time) - c.levelLoadTime);
}

int Time::frameCount() { return Read().frameCount; }
bool Time::inFixedTimeStep() { return Read().inFixedStep; }

// The frame-clock forms of the smoothing functions declared with the maths types.
float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                        float maxSpeed) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

Vector2 Vector2::SmoothDamp(const Vector2& current, Vector2 target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

Vector3 Vector3::SmoothDamp(const Vector3& current, Vector3 target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed) {
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

}  // namespace eng
