/*
 * Makes, checks and destroys a pass's material, and sends its blits either to the screen buffers
 * or to a list. A pass's Render calls material(), sets the properties and ends in the protected
 * BlitAndSwap, which looks at gCollecting to choose between the two. That pointer is shared by all
 * passes, so one Collect redirects every pass rendered during its life.
 */
#include "camera/effects/CrtEffectSettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "camera/effects/PingPongBuffers.h"
#include "engine/core/Object.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {

eng::Vector2 CrtLineTexel(const eng::RenderTexture& source, int lineCount) {
    // For 224 lines on an 800×448 source, e is 0.5 and the texel is (1/400, 1/224). Neither the
    // line count nor the source's size may be zero, as both end up in divisors.
    const float e = static_cast<float>(lineCount) / static_cast<float>(source.height());
    return {1.0f / (e * static_cast<float>(source.width())),
            1.0f / (e * static_cast<float>(source.height()))};
}

void CrtEffectSettings::SetEnabled(bool value) {
    _enabled = value;
    if (value) OnEnabled();
}

std::string CrtEffectSettings::ShaderName() const {
    std::string type = TypeName();
    const std::string_view removed = names::kCrtShaderNameRemoved;
    for (std::size_t at = type.find(removed); at != std::string::npos; at = type.find(removed, at))
        type.erase(at, removed.size());
    return names::kCrtShaderPrefix + type;
}

eng::Ref<eng::Material> CrtEffectSettings::material() {
    if (_material == nullptr) _material = MakeMaterial(ShaderName());
    // Passes call material() before they test _enabled, because this line may clear the flag.
    if (_enabled && _material != nullptr && !_material->shader()->isSupported()) _enabled = false;
    return _material;
}

void CrtEffectSettings::ReleaseMaterials() { DestroyMaterial(_material); }

namespace {

std::vector<eng::BlitStep>* gCollecting = nullptr;

}  // namespace

// Remembers the list in use before, so collectors can nest; they must end in reverse order of
// creation.
CrtEffectSettings::Collect::Collect(std::vector<eng::BlitStep>& steps) : _outer(gCollecting) {
    steps.clear();
    gCollecting = &steps;
}

CrtEffectSettings::Collect::~Collect() { gCollecting = _outer; }

void CrtEffectSettings::BlitAndSwap(const eng::Ref<eng::Material>& material, int pass) {
    if (gCollecting != nullptr) {
        // No swap happens here: Source() stays as it was until the kept step is drawn.
        gCollecting->push_back({material, pass});
        return;
    }
    BlitAndSwap(eng::BlitStep{material, pass});
}

void CrtEffectSettings::BlitAndSwap(const eng::BlitStep& step) {
    if (step.pass < 0)
        eng::Graphics::Blit(PingPongBuffers::Source(), PingPongBuffers::Destination(), step.material);
    else
        eng::Graphics::Blit(PingPongBuffers::Source(), PingPongBuffers::Destination(), step.material,
                            step.pass);
    PingPongBuffers::Swap();
}

eng::Ref<eng::Material> CrtEffectSettings::MakeMaterial(std::string_view shaderName) {
    const eng::Ref<eng::Shader> shader = eng::Shader::Find(shaderName);
    if (shader == nullptr) return {};
    eng::Ref<eng::Material> material = eng::Material::Create(shader);
    material->SetHideFlags(eng::HideFlags::HideAndDontSave);
    return material;
}

void CrtEffectSettings::DestroyMaterial(eng::Ref<eng::Material>& material) {
    // The reference is cleared even if the material was already gone, so the next material() call
    // makes a new one.
    if (material.IsAlive()) eng::Object::DestroyImmediate(material);
    material = nullptr;
}

void CrtEffectSettings::FillDefault(eng::Ref<eng::Texture2D>& field, const char* property) {
    // Runs even when the field is set, so a call can make the material or switch the pass off.
    const eng::Ref<eng::Material> m = material();
    if (field == nullptr && m != nullptr) field = m->GetTexture(eng::Shader::PropertyToID(property));
}

}  // namespace camera
