/*
 * Runs one blit from source to destination through the component's material as the camera's image
 * callback.
 */
#include "camera/MaterialBlit.h"

#include "engine/render/targets/Graphics.h"

namespace camera {

void MaterialBlit::OnRenderImage(eng::Ref<eng::RenderTexture> source,
                                 eng::Ref<eng::RenderTexture> destination) {
    if (material == nullptr) return;
    eng::Graphics::Blit(source, destination, material);
}

}  // namespace camera
