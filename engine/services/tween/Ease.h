#pragma once

namespace eng {

/// The numbered ease curves of the tween service. Every curve maps progress 0 to exactly 0 and 1 to
/// exactly 1; an unknown number is linear.
class Ease {
public:
    static constexpr int Linear = 1;  // 0 is linear too
    static constexpr int OutQuad = 2;
    static constexpr int InQuad = 3;
    static constexpr int InOutQuad = 4;
    static constexpr int InCubic = 5;
    static constexpr int OutCubic = 6;
    static constexpr int InOutCubic = 7;
    static constexpr int InQuart = 8;
    static constexpr int OutQuart = 9;
    static constexpr int InOutQuart = 10;
    static constexpr int InQuint = 11;
    static constexpr int OutQuint = 12;
    static constexpr int InOutQuint = 13;
    static constexpr int InSine = 14;
    static constexpr int OutSine = 15;
    static constexpr int InOutSine = 16;
    static constexpr int InExpo = 17;
    static constexpr int OutExpo = 18;
    static constexpr int InOutExpo = 19;
    static constexpr int InCirc = 20;
    static constexpr int OutCirc = 21;
    static constexpr int InOutCirc = 22;
    static constexpr int Count = 23;

    /// The eased value of `t` (clamped to [0, 1]) on curve `ease`.
    static float Evaluate(int ease, float t);
};

}  // namespace eng
