/*
 * Draws the source into the destination through the effect's material, after giving the material
 * the strength and the source's size in pixels.
 */
#include "camera/effects/ScreenEffect.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void ScreenEffect::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                 eng::Ref<eng::RenderTexture> destination) {
    static const int strengthId = Id(names::kEffectStrengthProperty);
    static const int widthId = Id(names::kSourceWidthProperty);
    static const int heightId = Id(names::kSourceHeightProperty);
    // Changes the source texture itself, not just this draw, so the filter stays at Point after
    // the call until something sets it again.
    source->SetFilterMode(eng::FilterMode::Point);
    const eng::Ref<eng::Material> m = material();
    m->SetFloat(strengthId, strength);
    m->SetFloat(widthId, static_cast<float>(source->width()));
    m->SetFloat(heightId, static_cast<float>(source->height()));
    eng::Graphics::Blit(source, destination, m);
}

}  // namespace camera
