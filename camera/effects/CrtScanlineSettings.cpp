/*
 * Draws scan lines with a two-state flicker, then a second pass that lifts mid tones. Update only
 * advances the timer and phase; Render picks the triple for the phase and sends it when needed.
 * When both blits run, the swap after the first makes the second work on the lined picture.
 */
#include "camera/effects/CrtScanlineSettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Time.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void CrtScanlineSettings::Update() {
    _flickerTimer += eng::Time::unscaledDeltaTime();
    if (_flickerTimer >= kFlickerPeriod) {
        // Keeps the remainder so the rhythm does not drift: 0.2 s plus a 0.1 s frame flips the
        // phase and leaves 0.05. At most one flip happens per call.
        _flickerTimer -= kFlickerPeriod;
        _flickerPhase = !_flickerPhase;
    }
}

eng::Ref<eng::Material> CrtScanlineSettings::secondMaterial() {
    if (_secondMaterial == nullptr) _secondMaterial = MakeMaterial(names::kCrtScanlineSecondShader);
    return _secondMaterial;
}

// The base knows only the first material, so the second is destroyed here.
void CrtScanlineSettings::ReleaseMaterials() {
    CrtEffectSettings::ReleaseMaterials();
    DestroyMaterial(_secondMaterial);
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
        // The shader inverts this value to get the line count back: 1/224 gives 224 lines.
        m->SetFloat(texelY, texel.y);
        m->SetFloat(weight, lineMix);
        m->SetFloat(amount, lineAmount);
        m->SetFloat(floor, lineFloor);
        // Sent on a change only: setting an array stores a copy of it.
        const std::array<float, 3>& values = _flickerPhase ? flickerValuesA : flickerValuesB;
        // The material is compared too, because one made anew after ReleaseMaterials has not
        // received the array even if the values are unchanged.
        if (m != _flickerSentTo || values != _flickerSent) {
            m->SetFloatArray(flicker, values);
            _flickerSentTo = m;
            _flickerSent = values;
        }
        BlitAndSwap(m);
    }
    // Decided apart from the line values above: with both at 0 this blit can still run.
    const eng::Ref<eng::Material> second = secondMaterial();
    if (second != nullptr && secondPassStrength > 0.0f) {
        second->SetFloat(texelX, texel.x);
        second->SetFloat(texelY, texel.y);
        second->SetFloat(strength, secondPassStrength);
        BlitAndSwap(second);
    }
}

}  // namespace camera
