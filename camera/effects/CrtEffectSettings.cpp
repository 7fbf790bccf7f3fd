#include "camera/effects/CrtEffectSettings.h"

#include <string_view>

#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/targets/Graphics.h"

namespace camera {
namespace {

struct PingPongState {
    std::uint8_t index = 0;
    eng::Ref<eng::RenderTexture> targets[2];
};

PingPongState& PingPong() {
    static eng::StaticState<PingPongState> state;
    return *state;
}

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

eng::Ref<eng::Material> MakeMaterial(std::string_view shaderName) {
    const eng::Ref<eng::Shader> shader = eng::Shader::Find(shaderName);
    if (shader == nullptr) return {};
    eng::Ref<eng::Material> material = eng::Material::Create(shader);
    material->SetHideFlags(eng::HideFlags::HideAndDontSave);
    return material;
}

void Destroy(eng::Ref<eng::Material>& material) {
    if (material.IsAlive()) eng::Object::DestroyImmediate(material);
    material = nullptr;
}

/// Takes the shader's default for that property into an unset field.
void FillDefault(eng::Ref<eng::Texture2D>& field, const eng::Ref<eng::Material>& material, const char* name) {
    if (field == nullptr && material != nullptr) field = material->GetTexture(Id(name));
}

}  // namespace

eng::Ref<eng::RenderTexture> PingPongBuffers::Source() { return PingPong().targets[PingPong().index ^ 1]; }
void PingPongBuffers::SetSource(eng::Ref<eng::RenderTexture> target) {
    PingPong().targets[PingPong().index ^ 1] = std::move(target);
}
eng::Ref<eng::RenderTexture> PingPongBuffers::Destination() { return PingPong().targets[PingPong().index]; }
void PingPongBuffers::SetDestination(eng::Ref<eng::RenderTexture> target) {
    PingPong().targets[PingPong().index] = std::move(target);
}
void PingPongBuffers::Swap() { PingPong().index ^= 1; }

eng::Vector2 CrtLineTexel(const eng::RenderTexture& source, int lineCount) {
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
    if (_enabled && _material != nullptr && !_material->shader()->isSupported()) _enabled = false;
    return _material;
}

void CrtEffectSettings::ReleaseMaterials() { Destroy(_material); }

void CrtEffectSettings::BlitAndSwap(const eng::Ref<eng::Material>& material, int pass) {
    if (pass < 0)
        eng::Graphics::Blit(PingPongBuffers::Source(), PingPongBuffers::Destination(), material);
    else
        eng::Graphics::Blit(PingPongBuffers::Source(), PingPongBuffers::Destination(), material, pass);
    PingPongBuffers::Swap();
}

// ---- noise ----

void CrtNoiseSettings::Update() {
    randomPair.x = randomPair.y;
    randomPair.y = eng::Random::Range(-1.0f, 1.0f);
}

void CrtNoiseSettings::FillDefaultTextures() {
    FillDefault(grainTexture, material(), names::kCrtGrainTextureProperty);
}

void CrtNoiseSettings::Render(const eng::RenderTexture&) {
    static const int grain = Id(names::kCrtGrainTextureProperty);
    static const int randomA = Id(names::kCrtRandomAProperty);
    static const int randomB = Id(names::kCrtRandomBProperty);
    static const int scaleX = Id(names::kCrtScaleXProperty);
    static const int scaleY = Id(names::kCrtScaleYProperty);
    static const int strengthId = Id(names::kCrtStrengthProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled || grainTexture == nullptr || strength == 0.0f) return;
    m->SetTexture(grain, grainTexture);
    m->SetFloat(randomA, randomPair.x);
    m->SetFloat(randomB, randomPair.y);
    m->SetFloat(scaleX, scale.x);
    m->SetFloat(scaleY, scale.y);
    m->SetFloat(strengthId, strength);
    BlitAndSwap(m);
}

// ---- scan lines ----

void CrtScanlineSettings::Update() {
    _flickerTimer += eng::Time::unscaledDeltaTime();
    if (_flickerTimer >= kFlickerPeriod) {
        _flickerTimer -= kFlickerPeriod;
        _flickerPhase = !_flickerPhase;
    }
}

eng::Ref<eng::Material> CrtScanlineSettings::secondMaterial() {
    if (_secondMaterial == nullptr) _secondMaterial = MakeMaterial(names::kCrtScanlineSecondShader);
    return _secondMaterial;
}

void CrtScanlineSettings::ReleaseMaterials() {
    CrtEffectSettings::ReleaseMaterials();
    Destroy(_secondMaterial);
}

void CrtScanlineSettings::Render(const eng::RenderTexture& source) {
    static const int texelX = Id(names::kCrtTexelXProperty);
    static const int texelY = Id(names::kCrtTexelYProperty);
    static const int weight = Id(names::kCrtFirstWeightProperty);
    static const int amount = Id(names::kCrtLineAmountProperty);
    static const int floor = Id(names::kCrtLineFloorProperty);
    static const int flicker = Id(names::kCrtFlickerValuesProperty);
    static const int strength = Id(names::kCrtStrengthProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr) return;
    const eng::Vector2 texel = CrtLineTexel(source, lineCount);
    // An unsupported shader has just switched the pass off: it is not drawn with.
    if (_enabled && (lineAmount > 0.0f || lineFloor > 0.0f)) {
        m->SetFloat(texelX, texel.x);
        m->SetFloat(texelY, texel.y);
        m->SetFloat(weight, lineMix);
        m->SetFloat(amount, lineAmount);
        m->SetFloat(floor, lineFloor);
        // Sent on a change only: setting an array stores a copy of it.
        const std::array<float, 3>& values = _flickerPhase ? flickerValuesA : flickerValuesB;
        if (m != _flickerSentTo || values != _flickerSent) {
            m->SetFloatArray(flicker, values);
            _flickerSentTo = m;
            _flickerSent = values;
        }
        BlitAndSwap(m);
    }
    const eng::Ref<eng::Material> second = secondMaterial();
    if (second != nullptr && secondPassStrength > 0.0f) {
        second->SetFloat(texelX, texel.x);
        second->SetFloat(texelY, texel.y);
        second->SetFloat(strength, secondPassStrength);
        BlitAndSwap(second);
    }
}

// ---- two textures ----

void CrtTwoTextureSettings::Update() {
    randomPair.x = eng::Random::Range(0.0f, 1.0f);
    randomPair.y = 0.0f;
}

void CrtTwoTextureSettings::FillDefaultTextures() {
    const eng::Ref<eng::Material> m = material();
    FillDefault(interferenceTexture, m, names::kCrtInterferenceTextureProperty);
    FillDefault(bandTexture, m, names::kCrtBandTextureProperty);
}

void CrtTwoTextureSettings::Render(const eng::RenderTexture&) {
    static const int interference = Id(names::kCrtInterferenceTextureProperty);
    static const int randomA = Id(names::kCrtRandomAProperty);
    static const int randomB = Id(names::kCrtRandomBProperty);
    static const int scaleY = Id(names::kCrtScaleYProperty);
    static const int first = Id(names::kCrtFirstAmountProperty);
    static const int band = Id(names::kCrtBandTextureProperty);
    static const int bandAmountId = Id(names::kCrtBandAmountProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled) return;
    if (!((interferenceTexture != nullptr && firstAmount != 0.0f) ||
          (bandTexture != nullptr && bandAmount != 0.0f)))
        return;
    m->SetTexture(interference, interferenceTexture);
    m->SetFloat(randomA, randomPair.x);
    m->SetFloat(randomB, fixedRandom);
    m->SetFloat(scaleY, verticalScale);
    m->SetFloat(first, firstAmount);
    m->SetTexture(band, bandTexture);
    m->SetFloat(bandAmountId, bandAmount);
    BlitAndSwap(m);
}

// ---- colour adjustment ----

void CrtColorAdjustSettings::Update() { scroll += shift * eng::Time::fixedUnscaledDeltaTime(); }

void CrtColorAdjustSettings::Render(const eng::RenderTexture& source) {
    static const int texelX = Id(names::kCrtTexelXProperty);
    static const int texelY = Id(names::kCrtTexelYProperty);
    static const int shiftId = Id(names::kCrtShiftProperty);
    static const int toneAId = Id(names::kCrtToneAProperty);
    static const int contrastId = Id(names::kCrtContrastFactorProperty);
    static const int doubled = Id(names::kCrtDoubledToneProperty);
    static const int toneCId = Id(names::kCrtToneCProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled) return;
    if (toneA == 0.0f && contrast == 0.0f && toneB == 0.0f && toneC == 0.0f) return;
    const eng::Vector2 texel = CrtLineTexel(source, lineCount);
    m->SetFloat(texelX, texel.x);
    m->SetFloat(texelY, texel.y);
    m->SetVector(shiftId, eng::Vector4(shift.x, shift.y, 0.0f, 0.0f));
    m->SetFloat(toneAId, toneA);
    m->SetFloat(contrastId, ((contrast + 1.0f) * 1.016f) / ((1.016f - contrast) * 1.016f));
    m->SetFloat(doubled, toneB * 2.0f);
    m->SetFloat(toneCId, toneC);
    BlitAndSwap(m);
}

// ---- texture ----

void CrtTextureSettings::FillDefaultTextures() {
    FillDefault(texture, material(), names::kCrtMainTextureProperty);
}

void CrtTextureSettings::Render(const eng::RenderTexture&) {
    static const int main = Id(names::kCrtMainTextureProperty);
    static const int strength = Id(names::kCrtStrengthProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled || texture == nullptr || !(amount > 0.0f)) return;
    m->SetTexture(main, texture);
    m->SetFloat(strength, amount * amount);
    BlitAndSwap(m, 0);
}

// ---- pixel grid ----

void CrtPixelGridSettings::FillDefaultTextures() {
    FillDefault(gridTexture, material(), names::kCrtGrainTextureProperty);
}

void CrtPixelGridSettings::Render(const eng::RenderTexture& source) {
    static const int texelX = Id(names::kCrtTexelXProperty);
    static const int texelY = Id(names::kCrtTexelYProperty);
    static const int grain = Id(names::kCrtGrainTextureProperty);
    static const int strengthId = Id(names::kCrtStrengthProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled || gridTexture == nullptr || strength == 0.0f) return;
    const int columns = static_cast<int>(static_cast<float>(lineCount) / static_cast<float>(source.height()) *
                                         static_cast<float>(source.width()));
    m->SetInt(texelX, columns);
    m->SetInt(texelY, lineCount);
    m->SetTexture(grain, gridTexture);
    m->SetFloat(strengthId, 1.0f - strength);
    BlitAndSwap(m);
}

// ---- texture overlay ----

void CrtTextureOverlaySettings::FillDefaultTextures() {
    FillDefault(mainTexture, material(), names::kCrtMainTextureProperty);
}

void CrtTextureOverlaySettings::Render(const eng::RenderTexture&) {
    static const int main = Id(names::kCrtMainTextureProperty);
    static const int second = Id(names::kCrtSecondTextureProperty);
    static const int first = Id(names::kCrtFirstWeightProperty);
    static const int secondWeightId = Id(names::kCrtOverlaySecondWeightProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled || (mainTexture == nullptr && firstWeight == 0.0f)) return;
    m->SetTexture(main, mainTexture);
    m->SetTexture(second, secondTexture);
    m->SetFloat(first, firstWeight);
    m->SetFloat(secondWeightId, secondWeight);
    BlitAndSwap(m, 0);
}

}  // namespace camera
