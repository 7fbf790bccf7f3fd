#pragma once

namespace eng::mix {

/// A second-order filter section (direct form I) over one channel, with coefficients from the usual
/// analogue prototypes mapped by the bilinear transform.
class Biquad {
public:
    /// Low-pass at `cutoffHz` with quality `q` for a stream at `sampleRate`.
    void SetLowPass(double cutoffHz, double q, double sampleRate);
    void SetHighPass(double cutoffHz, double q, double sampleRate);
    /// Clears the history (not the coefficients).
    void Reset() { _x1 = _x2 = _y1 = _y2 = 0.0; }

    float Process(float input) {
        const double x = input;
        const double y = _b0 * x + _b1 * _x1 + _b2 * _x2 - _a1 * _y1 - _a2 * _y2;
        _x2 = _x1;
        _x1 = x;
        _y2 = _y1;
        _y1 = y;
        return static_cast<float>(y);
    }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);

    double _b0 = 1.0, _b1 = 0.0, _b2 = 0.0, _a1 = 0.0, _a2 = 0.0;
    double _x1 = 0.0, _x2 = 0.0, _y1 = 0.0, _y2 = 0.0;
};

/// A stereo pair of sections with one set of coefficients, run over an interleaved buffer.
class StereoBiquad {
public:
    void SetLowPass(double cutoffHz, double q, double sampleRate) {
        _left.SetLowPass(cutoffHz, q, sampleRate);
        _right.SetLowPass(cutoffHz, q, sampleRate);
    }
    void SetHighPass(double cutoffHz, double q, double sampleRate) {
        _left.SetHighPass(cutoffHz, q, sampleRate);
        _right.SetHighPass(cutoffHz, q, sampleRate);
    }
    void Reset() {
        _left.Reset();
        _right.Reset();
    }
    /// Filters `frames` interleaved stereo frames in place.
    void Process(float* interleaved, int frames) {
        for (int i = 0; i < frames; ++i) {
            interleaved[2 * i] = _left.Process(interleaved[2 * i]);
            interleaved[2 * i + 1] = _right.Process(interleaved[2 * i + 1]);
        }
    }

private:
    Biquad _left, _right;
};

}  // namespace eng::mix
