// The PNG loader. A loaded image has the size it claims, within the bounds, and survives the writer:
// encoded again, it loads to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "engine/render/Texture2D.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
