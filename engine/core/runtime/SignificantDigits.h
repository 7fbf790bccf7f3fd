#pragma once

#include <string>

// The %G-style text under FormatFloat and FormatDouble (NumberText.h), for writers that need another
// digit count or plain-notation range.
namespace eng {

// A finite, non-zero `value` with `digits` significant digits (1 to 17), correctly rounded, trailing
// zeros dropped; plain notation for decimal exponents -5 < e < plainBelow, otherwise "d.dddE+XX" with
// at least two exponent digits.
std::string FormatSignificant(float value, int digits, int plainBelow);
std::string FormatSignificant(double value, int digits, int plainBelow);

}  // namespace eng
