#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace eng {

// Random bytes from the operating system (getrandom), for seeds, keys and tokens. Raises
// CryptographicError if the system cannot supply them.
class SecureRandom {
public:
    static void Fill(std::span<std::byte> out);
    static void Fill(std::span<std::uint8_t> out);
    static std::uint32_t NextUInt32();
};

}  // namespace eng
