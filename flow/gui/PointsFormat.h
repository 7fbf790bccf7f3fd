#pragma once

#include <string>
#include <string_view>

namespace flow {

/// The way the interface writes points, banked points and tallies.
class PointsFormat {
public:
    /// Six digits, zero-padded ("000130").
    static constexpr const char* DefaultPattern = "000000";

    /// `value` rounded half to even, written with at least as many digits as the pattern has '0'
    /// characters (zero-padded, a minus sign in front). Values beyond the 32-bit range saturate.
    static std::string Format(float value, std::string_view pattern);
};

}  // namespace flow
