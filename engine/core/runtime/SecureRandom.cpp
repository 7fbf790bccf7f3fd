#include "engine/core/runtime/SecureRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/core/Errors.h"

namespace eng {

void SecureRandom::Fill(std::span<std::byte> out) {
    std::size_t done = 0;
    while (done < out.size()) {
        // Large requests may come back short, and a signal may interrupt the call: ask for the rest.
        const ssize_t got = getrandom(out.data() + done, out.size() - done, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw CryptographicError(std::string("getrandom failed: ") + std::strerror(errno));
        }
        done += static_cast<std::size_t>(got);
    }
}

void SecureRandom::Fill(std::span<std::uint8_t> out) { Fill(std::as_writable_bytes(out)); }

std::uint32_t SecureRandom::NextUInt32() {
    std::uint32_t value = 0;
    Fill(std::as_writable_bytes(std::span(&value, 1)));
    return value;
}

}  // namespace eng
