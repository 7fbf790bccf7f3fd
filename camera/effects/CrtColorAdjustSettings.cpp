/*
 * Copies the colour settings into the pass's material and then blits with it; each early return in
 * Render leaves before the material is touched, so the pass does nothing that time.
 */
#include "camera/effects/CrtColorAdjustSettings.h"

#include "camera/effects/CameraEffectNames.h"
#include "engine/core/Time.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"

namespace camera {
namespace {

int Id(const char* name) { return eng::Shader::PropertyToID(name); }

}  // namespace

void CrtColorAdjustSettings::Update() { scroll += shift * eng::Time::fixedUnscaledDeltaTime(); }

void CrtColorAdjustSettings::Render(const eng::RenderTexture& source) {
    // Function-local statics look the ids up on the first call, not during static initialization,
    // and later calls reuse them.
    static const int texelX = Id(names::kCrtTexelXProperty);
    static const int texelY = Id(names::kCrtTexelYProperty);
    static const int shiftId = Id(names::kCrtShiftProperty);
    static const int toneAId = Id(names::kCrtToneAProperty);
    static const int contrastId = Id(names::kCrtContrastFactorProperty);
    static const int doubled = Id(names::kCrtDoubledToneProperty);
    static const int toneCId = Id(names::kCrtToneCProperty);
    const eng::Ref<eng::Material> m = material();
    if (m == nullptr || !_enabled) return;
    // The comparison is exact, so a tone of 0.001 still runs the pass, while a shift alone does
    // not.
    if (toneA == 0.0f && contrast == 0.0f && toneB == 0.0f && toneC == 0.0f) return;
    const eng::Vector2 texel = CrtLineTexel(source, lineCount);
    m->SetFloat(texelX, texel.x);
    m->SetFloat(texelY, texel.y);
    m->SetVector(shiftId, eng::Vector4(shift.x, shift.y, 0.0f, 0.0f));
    m->SetFloat(toneAId, toneA);
    m->SetFloat(contrastId, ((contrast + 1.0f) * 1.016f) / ((1.016f - contrast) * 1.016f));
    m->SetFloat(doubled, toneB * 2.0f);
    m->SetFloat(toneCId, toneC);
    // Comes last because the blit draws with the values set above.
    BlitAndSwap(m);
}

}  // namespace camera
