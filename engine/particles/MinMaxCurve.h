#pragma once

#include <algorithm>

#include "engine/math/AnimationCurve.h"
#include "engine/math/Mathf.h"

namespace eng {

enum class ParticleSystemCurveMode { Constant = 0, Curve = 1, TwoCurves = 2, TwoConstants = 3 };

/// A value a particle setting takes: a constant, a curve, or a random pick between two of either.
/// Assigning a float makes it that constant.
struct MinMaxCurve {
    ParticleSystemCurveMode mode = ParticleSystemCurveMode::Constant;
    float constantMin = 0.0f;
    float constantMax = 0.0f;
    AnimationCurve curve;
    AnimationCurve curveMin;
    AnimationCurve curveMax;
    float curveMultiplier = 1.0f;

    MinMaxCurve() = default;
    MinMaxCurve(float value) : constantMax(value) {}  // NOLINT: a float is a constant curve
    MinMaxCurve(float min, float max)
        : mode(ParticleSystemCurveMode::TwoConstants), constantMin(min), constantMax(max) {}
    MinMaxCurve& operator=(float value) {
        *this = MinMaxCurve(value);
        return *this;
    }

    /// The constant (constantMax) in Constant mode.
    float constant() const { return constantMax; }
    void SetConstant(float value) { constantMax = value; }

    /// At normalised time t, with `lerp` (0..1) choosing between the two ends in the random modes.
    float Evaluate(float t, float lerp = 1.0f) const {
        switch (mode) {
            case ParticleSystemCurveMode::Constant:
                return constantMax;
            case ParticleSystemCurveMode::TwoConstants:
                return Mathf::Lerp(constantMin, constantMax, lerp);
            case ParticleSystemCurveMode::Curve:
                return curve.Evaluate(t) * curveMultiplier;
            case ParticleSystemCurveMode::TwoCurves:
                return Mathf::Lerp(curveMin.Evaluate(t), curveMax.Evaluate(t), lerp) * curveMultiplier;
        }
        return constantMax;
    }

    /// The largest value the setting can take: the constant, constantMax for two constants, the
    /// curve's (or the upper curve's) largest key times the multiplier.
    float LargestValue() const {
        switch (mode) {
            case ParticleSystemCurveMode::Constant:
            case ParticleSystemCurveMode::TwoConstants:
                return constantMax;
            case ParticleSystemCurveMode::Curve:
            case ParticleSystemCurveMode::TwoCurves: {
                const AnimationCurve& c = mode == ParticleSystemCurveMode::Curve ? curve : curveMax;
                if (c.keys().empty()) return 0.0f;
                float largest = c.keys().front().value;
                for (const Keyframe& k : c.keys()) largest = std::max(largest, k.value);
                return largest * curveMultiplier;
            }
        }
        return constantMax;
    }
};

}  // namespace eng
