/*
 * Lays two weighted textures over the picture in one blit. Render checks the first texture and its
 * weight, then sends both textures and both weights.
 */
#include "camera/effects/CrtTextureOverlaySettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void CrtTextureOverlaySettings::FillDefaultTextures() {
    FillDefault(mainTexture, names::kCrtMainTextureProperty);
}

void CrtTextureOverlaySettings::Render(const eng::RenderTexture&) {
    static const int main = Id(names::kCrtMainTextureProperty);
    static const int second = Id(names::kCrtSecondTextureProperty);
    static const int first = Id(names::kCrtFirstWeightProperty);
    static const int secondWeightId = Id(names::kCrtOverlaySecondWeightProperty);
    const eng::Ref<eng::Material> m = material();
    // A missing first texture still counts while its weight is not 0: the shader then reads black,
    // so 0.15 dims the picture to 0.85.
    if (m == nullptr || !_enabled || (mainTexture == nullptr && firstWeight == 0.0f)) return;
    m->SetTexture(main, mainTexture);
    m->SetTexture(second, secondTexture);
    m->SetFloat(first, firstWeight);
    m->SetFloat(secondWeightId, secondWeight);
    BlitAndSwap(m, 0);
}

}  // namespace camera
