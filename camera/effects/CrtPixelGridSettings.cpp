/*
 * Multiplies the picture by a tiled grid texture. Render turns lineCount into cell counts for both
 * axes, and the shader scales its coordinates by them so that the wrapping lookup repeats the grid
 * once a cell.
 */
#include "camera/effects/CrtPixelGridSettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void CrtPixelGridSettings::FillDefaultTextures() {
    FillDefault(gridTexture, names::kCrtGrainTextureProperty);
}

void CrtPixelGridSettings::Render(const eng::RenderTexture& source) {
    static const int texelX = Id(names::kCrtTexelXProperty);
    static const int texelY = Id(names::kCrtTexelYProperty);
    static const int grain = Id(names::kCrtGrainTextureProperty);
    static const int strengthId = Id(names::kCrtStrengthProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled || gridTexture == nullptr || strength == 0.0f) return;
    // Keeps cells about square: 224 lines on a 1920×1080 source give 398.2, cut to 398 columns.
    const int columns = static_cast<int>(static_cast<float>(lineCount) / static_cast<float>(source.height()) *
                                         static_cast<float>(source.width()));
    m->SetInt(texelX, columns);
    m->SetInt(texelY, lineCount);
    m->SetTexture(grain, gridTexture);
    // The shader wants how much image shows through, so 0.75 is sent as 0.25.
    m->SetFloat(strengthId, 1.0f - strength);
    BlitAndSwap(m);
}

}  // namespace camera
