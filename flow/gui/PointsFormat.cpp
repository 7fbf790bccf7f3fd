/*
 * Turns a float into zero-padded text, using the pattern only for its count of '0' characters.
 */
#include "flow/gui/PointsFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/math/Numeric.h"

namespace flow {

std::string PointsFormat::Format(float value, std::string_view pattern) {
    // Kept in 64 bits so that negating the lowest 32-bit value below cannot overflow.
    const std::int64_t rounded = eng::FloatToInt(std::nearbyint(value));
    const std::size_t width = static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '0'));
    std::string digits = std::to_string(rounded < 0 ? -rounded : rounded);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return rounded < 0 ? "-" + digits : digits;
}

}  // namespace flow
