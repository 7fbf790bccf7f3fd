/*
 * Maps tween progress to eased progress by curve number. Each family is written once as an
 * in-curve, and its out and in-out forms are derived from that by mirroring and halving. The
 * number picks the family, and its offset from the family's in-curve picks the form.
 */
#include "engine/services/tween/Ease.h"

#include <cmath>

namespace eng {

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

// Squeezes the in-curve into the first half and its mirror into the second: Quad at 0.75 gives 1 -
// 0.25 * 0.5 = 0.875.
double InOut(double t, double (*in)(double)) {
    return t < 0.5 ? in(2.0 * t) * 0.5 : 1.0 - in(2.0 - 2.0 * t) * 0.5;
}

double Pow(double t, int n) {
    double r = 1.0;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}

double Quad(double t) { return Pow(t, 2); }
double Cubic(double t) { return Pow(t, 3); }
double Quart(double t) { return Pow(t, 4); }
double Quint(double t) { return Pow(t, 5); }
double Sine(double t) { return 1.0 - std::cos(t * kHalfPi); }
// The power alone would give about 0.001 at 0, so zero is handled apart.
double Expo(double t) { return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
double Circ(double t) { return 1.0 - std::sqrt(1.0 - t * t); }

// An in-curve, its mirror and its symmetric blend form each family.
double Family(double (*in)(double), int variant, double t) {
    switch (variant) {
        case 0:
            return in(t);
        case 1:
            return 1.0 - in(1.0 - t);
        default:
            return InOut(t, in);
    }
}

}  // namespace

float Ease::Evaluate(int ease, float t) {
    // The ends are pinned so every curve starts and stops exactly.
    if (!(t > 0.0f)) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const double x = t;
    double y = x;
    switch (ease) {
        case OutQuad:
            y = Family(Quad, 1, x);
            break;
        case InQuad:
            y = Family(Quad, 0, x);
            break;
        case InOutQuad:
            y = Family(Quad, 2, x);
            break;
        case InCubic:
        case OutCubic:
        case InOutCubic:
            // The subtraction needs each family numbered in, out, in-out without gaps: OutCubic 6
            // minus InCubic 5 gives variant 1, the mirror. The quadratic curves are numbered out
            // first, so they pass their variant by hand.
            y = Family(Cubic, ease - InCubic, x);
            break;
        case InQuart:
        case OutQuart:
        case InOutQuart:
            y = Family(Quart, ease - InQuart, x);
            break;
        case InQuint:
        case OutQuint:
        case InOutQuint:
            y = Family(Quint, ease - InQuint, x);
            break;
        case InSine:
        case OutSine:
        case InOutSine:
            y = Family(Sine, ease - InSine, x);
            break;
        case InExpo:
        case OutExpo:
        case InOutExpo:
            y = Family(Expo, ease - InExpo, x);
            break;
        case InCirc:
        case OutCirc:
        case InOutCirc:
            y = Family(Circ, ease - InCirc, x);
            break;
        default:
            break;
    }
    return static_cast<float>(y);
}

}  // namespace eng
