/*
 * Turns a cutoff and quality into coefficients for Biquad::Process, leaving the filter history
 * untouched.
 */
#include "engine/audio/mixer/Biquad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng::mix {

namespace {

struct Prototype {
    double cosW, alpha;
};

Prototype Warp(double cutoffHz, double q, double sampleRate) {
    // Keep the corner below Nyquist and the quality positive, so the section stays stable.
    const double nyquist = sampleRate * 0.5;
    // At 48000 Hz, a request for 30000 becomes 23976 and 0 becomes 1.
    const double f = std::clamp(cutoffHz, 1.0, nyquist * 0.999);
    const double w = 2.0 * std::numbers::pi * f / sampleRate;
    const double quality = std::max(q, 0.01);
    return {std::cos(w), std::sin(w) / (2.0 * quality)};
}

}  // namespace

void Biquad::SetLowPass(double cutoffHz, double q, double sampleRate) {
    const auto [c, alpha] = Warp(cutoffHz, q, sampleRate);
    // Feedforward and feedback coefficients both sum to 2 - 2c, so a constant signal passes at
    // gain 1.
    Set((1.0 - c) * 0.5, 1.0 - c, (1.0 - c) * 0.5, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::SetHighPass(double cutoffHz, double q, double sampleRate) {
    const auto [c, alpha] = Warp(cutoffHz, q, sampleRate);
    // Here the feedforward terms sum to zero, which removes a constant signal.
    Set((1.0 + c) * 0.5, -(1.0 + c), (1.0 + c) * 0.5, 1.0 + alpha, -2.0 * c, 1.0 - alpha);
}

void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2) {
    // Dividing through by a0 lets Process leave it out.
    _b0 = b0 / a0;
    _b1 = b1 / a0;
    _b2 = b2 / a0;
    _a1 = a1 / a0;
    _a2 = a2 / a0;
}

}  // namespace eng::mix
