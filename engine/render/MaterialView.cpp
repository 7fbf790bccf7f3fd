/*
 * Resolves the values a draw reads by looking in the property block first and then asking the
 * material, which applies the shader's defaults itself. Texture sampling goes through the same
 * lookup, so a block's texture replaces the material's there too. Float arrays and keywords come
 * from the material alone.
 */
#include "engine/render/MaterialView.h"

#include "engine/math/Numeric.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/raster/Sampler.h"

namespace eng {

// Only the addresses are kept, so both objects must outlive the view.
MaterialView::MaterialView(const Material& material, const MaterialPropertyBlock* block)
    : _material(&material), _block(block) {}

float MaterialView::GetFloat(int id) const {
    if (_block != nullptr) {
        if (const float* value = _block->FindFloat(id)) return *value;
    }
    return _material->GetFloat(id);
}

int MaterialView::GetInt(int id) const { return FloatToInt(GetFloat(id)); }

Vector4 MaterialView::GetVector(int id) const {
    // A texel size follows the texture drawn, which the block may have replaced.
    if (const int texture = detail::TexelSizeTextureID(id); texture >= 0) {
        // GetTexture is this view's own: a 64 by 64 texture in the block gives (1/64, 1/64, 64,
        // 64) even if the material's texture is larger.
        if (Texture2D* t = GetTexture(texture).Get()) return detail::TexelSizeOf(t);
    }
    if (_block != nullptr) {
        if (const Vector4* value = _block->FindVector(id)) return *value;
    }
    return _material->GetVector(id);
}

Ref<Texture2D> MaterialView::GetTexture(int id) const {
    if (_block != nullptr) {
        // A null stored in the block is returned as it is, so a block can remove the material's
        // texture.
        if (const Ref<Texture2D>* value = _block->FindTexture(id)) return *value;
    }
    return _material->GetTexture(id);
}

// The span points into the material's storage without a copy; setting that array again can leave
// it dangling.
std::span<const float> MaterialView::GetFloatArray(int id) const {
    const std::vector<float>* values = _material->FindFloatArray(id);
    return values != nullptr ? std::span<const float>(*values) : std::span<const float>();
}

bool MaterialView::IsKeywordEnabled(std::string_view keyword) const {
    return _material->IsKeywordEnabled(keyword);
}

Color MaterialView::Sample(int textureId, const Vector2& uv) const {
    const Texture2D* texture = GetTexture(textureId).Get();
    if (texture == nullptr) return Color::white();
    return raster::Sample(raster::ImageView::Of(*texture), uv.x, uv.y);
}

void MaterialView::SampleSpan(int textureId, const raster::Span& span, Color* out) const {
    const Texture2D* texture = GetTexture(textureId).Get();
    // Without a texture the row sampler still runs, on an empty image view, and filling out is
    // left to it.
    const raster::ImageView image =
        texture != nullptr ? raster::ImageView::Of(*texture) : raster::ImageView();
    raster::SampleFixedRow(image, span.u, span.v, span.count, out, span.columns);
}

// Writes floats for a single channel, so callers needing only alpha, for example, need no buffer
// of whole colours.
void MaterialView::SampleSpanChannel(int textureId, const raster::Span& span, int channel, float* out) const {
    const Texture2D* texture = GetTexture(textureId).Get();
    const raster::ImageView image =
        texture != nullptr ? raster::ImageView::Of(*texture) : raster::ImageView();
    raster::SampleFixedRowChannel(image, span.u, span.v, span.count, channel, out, span.columns);
}

}  // namespace eng
