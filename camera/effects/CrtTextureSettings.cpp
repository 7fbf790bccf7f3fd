/*
 * Blends the picture toward its product with a texture, skipping the blit when there is nothing to
 * mix.
 */
#include "camera/effects/CrtTextureSettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void CrtTextureSettings::FillDefaultTextures() { FillDefault(texture, names::kCrtMainTextureProperty); }

void CrtTextureSettings::Render(const eng::RenderTexture&) {
    static const int main = Id(names::kCrtMainTextureProperty);
    static const int strength = Id(names::kCrtStrengthProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled || texture == nullptr || !(amount > 0.0f)) return;
    m->SetTexture(main, texture);
    // Squaring makes low settings finer: 0.2 is sent as 0.04. The test above must reject negative
    // amounts first, since their square is positive.
    m->SetFloat(strength, amount * amount);
    BlitAndSwap(m, 0);
}

}  // namespace camera
