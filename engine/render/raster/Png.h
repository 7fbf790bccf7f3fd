#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/raster/Framebuffer.h"

namespace eng::raster {

/// PNG bytes of the colour buffer (RGBA, top row first as PNG expects). Empty for an empty buffer.
std::vector<std::uint8_t> EncodePng(const Framebuffer& framebuffer);
/// Writes the PNG to the path through AtomicFile (whole or not at all; a link at the path is replaced,
/// not written through); false when encoding or writing fails.
bool WritePng(const Framebuffer& framebuffer, const std::string& path);
/// Decodes PNG bytes into an RGBA framebuffer without depth (rows back to bottom-up). False, leaving
/// the output unchanged, when the bytes are not a readable image.
bool DecodePng(const std::vector<std::uint8_t>& bytes, Framebuffer& out);

}  // namespace eng::raster
