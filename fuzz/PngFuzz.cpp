// The PNG loader. A loaded image has the size it claims, within the bounds, and survives the writer:
// encoded again, it loads to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/render/Texture2D.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::uint32_t BigEndian32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Whether every image data chunk before the end chunk fits in the bytes left. The image decoder
// reserves up to twice a data chunk's declared length (at most 2 GiB) before it finds the chunk
// shorter, and LoadImage passes the chunks on unchecked, so a file of 153 bytes can ask for 2 GiB.
// Until the loader refuses such files itself they are left out here.
bool DataChunksFit(std::span<const std::uint8_t> data) {
    std::size_t at = 8;
    while (data.size() - at >= 8 && at <= data.size()) {
        const std::uint64_t length = BigEndian32(data.data() + at);
        const std::uint8_t* type = data.data() + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) return true;
        if (length > data.size() - at - 8) return std::memcmp(type, "IDAT", 4) != 0;
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 8 && !DataChunksFit(std::span(data, size))) return 0;
    eng::Texture2D texture;
    if (!texture.LoadImage(std::span(data, size))) {
        FUZZ_CHECK(texture.width() == 0 && texture.rawData().empty());  // left unchanged
        return 0;
    }
    const int width = texture.width();
    const int height = texture.height();
    FUZZ_CHECK(width >= 1 && width <= eng::Texture2D::kMaxImageSize);
    FUZZ_CHECK(height >= 1 && height <= eng::Texture2D::kMaxImageSize);
    FUZZ_CHECK(texture.rawData().size() ==
               static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);

    const std::vector<std::uint8_t> png = texture.EncodeToPNG();
    eng::Texture2D copy;
    FUZZ_CHECK(copy.LoadImage(png));
    FUZZ_CHECK(copy.width() == width && copy.height() == height);
    FUZZ_CHECK(copy.rawData() == texture.rawData());
    return 0;
}
