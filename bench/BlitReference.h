#pragma once

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/math/Color32.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/RenderTexture.h"

// The reference the blit benchmarks measure against: a patterned image and a one-sample material.
namespace eng::bench {

/// A render texture whose every pixel differs from its neighbours (red x, green y, blue x ^ y).
inline Ref<RenderTexture> PatternedImage(int width, int height, int depthBits = 0) {
    Ref<RenderTexture> target = RenderTexture::Create(width, height, depthBits);
    raster::Framebuffer& pixels = target->framebuffer();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            pixels.SetPixel(x, y,
                            Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                    static_cast<std::uint8_t>(x ^ y), 255));
    }
    return target;
}

/// One pass sampling _MainTex once, bilinear: as a per-pixel program only, or with its span form.
inline Ref<Material> OneSampleMaterial(bool span = true) {
    ShaderDesc desc;
    desc.name = span ? "Bench/OneSampleSpan" : "Bench/OneSample";
    desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"}};
    ShaderPass pass;
    pass.blend = raster::BlendMode::Opaque;
    pass.fragment = [](const raster::Fragment& f, const MaterialView& view) {
        return view.Sample(ShaderIDs::mainTex(), Vector2(f.u, f.v));
    };
    if (span) {
        pass.span = [](const raster::Span& s, const MaterialView& view, Color* out) {
            view.SampleSpan(ShaderIDs::mainTex(), s, out);
        };
    }
    desc.passes = {pass};
    return Material::Create(Shader::Register(desc));
}

}  // namespace eng::bench
