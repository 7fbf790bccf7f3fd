/*
 * Converts framebuffers to PNG bytes and back through stb, working on whole images in memory.
 * Encoding and decoding each reverse the row order, so an image that goes through both comes back
 * the same way up. The file writer only adds storage to the encoder and takes an empty byte vector
 * as its sign of failure.
 */
#include "engine/render/raster/Png.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstddef>
#include <cstring>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/persist/AtomicFile.h"

namespace eng::raster {

namespace {

// Runs as stb's write callback: context is the output vector of EncodePng, and each chunk goes on
// the end, so several calls still build one stream in order.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Framebuffer& framebuffer) {
    std::vector<std::uint8_t> out;
    const int width = framebuffer.width(), height = framebuffer.height();
    if (width <= 0 || height <= 0) return out;
    // The buffer's rows run bottom-up; a copy flipped to top-first leaves stb's global
    // flip setting untouched.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(stride * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        // With height 3, row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
        std::memcpy(flipped.data() + static_cast<std::size_t>(height - 1 - y) * stride,
                    framebuffer.pixels().data() + static_cast<std::size_t>(y) * stride, stride);
    }
    if (stbi_write_png_to_func(&AppendBytes, &out, width, height, 4, flipped.data(),
                               static_cast<int>(stride)) == 0) {
        // Drops any bytes already appended, since callers recognise failure by an empty result.
        out.clear();
    }
    return out;
}

bool WritePng(const Framebuffer& framebuffer, const std::string& path) {
    const std::vector<std::uint8_t> bytes = EncodePng(framebuffer);
    if (bytes.empty()) return false;
    // Whole or not at all, and a link at the path is replaced rather than written through.
    try {
        AtomicFile::WriteAllBytes(path, bytes);
    } catch (const ScriptError&) {
        // Only ScriptError turns into false; other exceptions reach the caller.
        return false;
    }
    return true;
}

bool DecodePng(const std::vector<std::uint8_t>& bytes, Framebuffer& out) {
    // stb takes the length as an int, so larger inputs must stop before the cast.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(0x7fffffff)) return false;
    int width = 0, height = 0, channels = 0;
    // The final 4 makes stb deliver RGBA whatever channels the image has, which the stride of
    // width * 4 relies on.
    stbi_uc* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
    if (data == nullptr) return false;
    Framebuffer result(width, height, false);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::memcpy(result.pixels().data() + static_cast<std::size_t>(height - 1 - y) * stride,
                    data + static_cast<std::size_t>(y) * stride, stride);
    }
    stbi_image_free(data);
    // The output is first touched here, after every failure return; its previous size and depth
    // buffer are replaced too.
    out = std::move(result);
    return true;
}

}  // namespace eng::raster
