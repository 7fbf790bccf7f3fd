#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"

namespace camera {

/// Base of the full-screen image effects on a camera: holds the shader, makes the material from it on
/// first use (hidden, never saved, owned by the component), switches the component off in Start where
/// the machine or the shader cannot run it, and destroys the material at once when disabled.
class ImageEffectBase : public eng::MonoBehaviour {
    ENG_COMPONENT(ImageEffectBase, eng::MonoBehaviour)
public:
    eng::Ref<eng::Shader> shader;
    ENG_FIELDS(shader)

    /// The material, made from `shader` when there is none (or it was destroyed).
    eng::Ref<eng::Material> material();
    /// The material if one is held; makes none.
    eng::Ref<eng::Material> currentMaterial() const { return _material; }

protected:
    ImageEffectBase() = default;

    void Start() override;
    void OnDisable() override;

private:
    eng::Ref<eng::Material> _material;
};

}  // namespace camera
