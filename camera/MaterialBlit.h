#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// The smallest camera image effect: draws the camera's finished image through one material (every
/// pass, the image bound as _MainTex). Without a live material it writes nothing, so the image
/// effect chain passes the camera image through unchanged.
class MaterialBlit : public eng::MonoBehaviour {
    ENG_COMPONENT(MaterialBlit, eng::MonoBehaviour)
public:
    eng::Ref<eng::Material> material;
    ENG_FIELDS(material)

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override;
};

}  // namespace camera
