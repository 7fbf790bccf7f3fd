/*
 * Ties an effect's material to its component being enabled, after Start has checked for support.
 */
#include "camera/effects/ImageEffectBase.h"

#include "engine/core/Object.h"
#include "engine/core/Screen.h"

namespace camera {

void ImageEffectBase::Start() {
    if (!eng::SystemInfo::supportsImageEffects()) {
        SetEnabled(false);
        return;
    }
    if (shader == nullptr || !shader->isSupported()) SetEnabled(false);
}

eng::Ref<eng::Material> ImageEffectBase::material() {
    if (_material == nullptr) {
        // Uses the shader without a test, so it must be set before the first call.
        _material = eng::Material::Create(shader);
        _material->SetHideFlags(eng::HideFlags::HideAndDontSave);
    }
    return _material;
}

void ImageEffectBase::OnDisable() {
    if (_material == nullptr) return;
    eng::Object::DestroyImmediate(_material);
    _material = nullptr;
}

}  // namespace camera
