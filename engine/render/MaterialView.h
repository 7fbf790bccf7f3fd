#pragma once

#include <span>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {

class Material;
class MaterialPropertyBlock;

/// What a pixel program reads: a material's values with a renderer's property block on top. Each
/// lookup tries the block, then the material, then the shader's declared default. Valid within one
/// draw call: it refers to both without owning them.
class MaterialView {
public:
    explicit MaterialView(const Material& material, const MaterialPropertyBlock* block = nullptr);

    const Material& material() const { return *_material; }
    const MaterialPropertyBlock* block() const { return _block; }

    float GetFloat(int id) const;
    /// The float truncated towards zero.
    int GetInt(int id) const;
    Vector4 GetVector(int id) const;
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Ref<Texture2D> GetTexture(int id) const;
    /// The material's array (blocks hold none); empty when unset.
    std::span<const float> GetFloatArray(int id) const;
    bool IsKeywordEnabled(std::string_view keyword) const;

    /// The texture of that property sampled at uv with its own filter and wrap; opaque white when
    /// there is no texture.
    Color Sample(int textureId, const Vector2& uv) const;
    /// Sample at every pixel of the span (its fixed-point coordinates) into out[0 .. count - 1]: the
    /// colours Sample gives at the matching fragments' UVs, with the texture looked up once.
    void SampleSpan(int textureId, const raster::Span& span, Color* out) const;
    /// One channel (0 red .. 3 alpha) of SampleSpan's colours into out[0 .. count - 1].
    void SampleSpanChannel(int textureId, const raster::Span& span, int channel, float* out) const;

private:
    const Material* _material;
    const MaterialPropertyBlock* _block;
};

}  // namespace eng
