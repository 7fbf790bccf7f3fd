#include "engine/math/Mathf.h"

#include <charconv>
#include <cstring>
#include <string>

namespace eng {

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // No time passed: nothing moves, and the overshoot test below would divide 0 by 0.
    if (deltaTime == 0.0f) return current;

    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    const float originalTarget = target;
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * e;
    float output = target + (change + temp) * e;

    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

namespace {

// Rounds the shortest round-trip decimal text of value to `digits` decimals, half to even.
template <typename T>
T RoundDecimalText(T value, int digits) {
    if (!std::isfinite(value)) return value;
    digits = Mathf::Clamp(digits, 0, 15);

    // Fixed notation of the largest double needs 309 integer digits.
    char buf[400];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, written.ptr);

    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || text.size() - dot - 1 <= static_cast<std::size_t>(digits)) return value;

    const std::size_t cut = dot + 1 + static_cast<std::size_t>(digits);
    const char first = text[cut];
    bool roundUp = first > '5';
    if (first == '5') {
        const bool exactHalf = text.find_first_not_of('0', cut + 1) == std::string::npos;
        if (!exactHalf) {
            roundUp = true;
        } else {
            // Tie: round to the even neighbour, judged on the last kept digit.
            const std::size_t last = digits > 0 ? cut - 1 : dot - 1;
            roundUp = ((text[last] - '0') & 1) != 0;
        }
    }

    text.resize(digits > 0 ? cut : dot);
    if (roundUp) {
        std::size_t i = text.size();
        bool carry = true;
        while (carry && i > 0) {
            --i;
            char& c = text[i];
            if (c == '.' || c == '-') continue;
            if (c == '9') {
                c = '0';
            } else {
                ++c;
                carry = false;
            }
        }
        if (carry) {
            const std::size_t signLength = text[0] == '-' ? 1 : 0;
            text.insert(signLength, 1, '1');
        }
    }

    T result{};
    std::from_chars(text.data(), text.data() + text.size(), result);
    // Keep the sign of values that round to zero (-0.4 -> -0).
    return std::signbit(value) ? -std::fabs(result) : result;
}

}  // namespace

float Mathf::RoundDecimal(float value, int digits) { return RoundDecimalText(value, digits); }

double Mathf::RoundDecimal(double value, int digits) { return RoundDecimalText(value, digits); }

}  // namespace eng
