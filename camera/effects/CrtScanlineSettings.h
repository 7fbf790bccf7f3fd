#pragma once

#include <array>

#include "camera/effects/CrtEffectSettings.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/targets/RenderTexture.h"

namespace camera {

/// Scan lines whose brightness flickers between two triples every quarter second of real time, and a
/// second material that strengthens the picture.
class CrtScanlineSettings : public CrtEffectSettings {
public:
    static constexpr std::array<float, 3> kFlickerA{1.0f, 0.97f, 0.94f};
    static constexpr std::array<float, 3> kFlickerB{0.96f, 1.0f, 0.98f};
    static constexpr float kFlickerPeriod = 0.25f;

    std::array<float, 3> flickerValuesA = kFlickerA;
    std::array<float, 3> flickerValuesB = kFlickerB;
    int lineCount = 224;
    float lineMix = 0.5f;
    float lineFloor = 0.2f;
    float lineAmount = 0.7f;
    float secondPassStrength = 1.0f;
    ENG_RECORD_FIELDS(_enabled, flickerValuesA, flickerValuesB, lineCount, lineMix, lineFloor, lineAmount,
                      secondPassStrength)

    const char* TypeName() const override { return "CrtScanlineSettings"; }
    void Update() override;
    void FillDefaultTextures() override {}
    void Render(const eng::RenderTexture& source) override;
    void ReleaseMaterials() override;

    /// The second material, made from its own shader on first use; not checked for support.
    eng::Ref<eng::Material> secondMaterial();
    bool flickerPhase() const { return _flickerPhase; }

private:
    eng::Ref<eng::Material> _secondMaterial;
    bool _flickerPhase = false;
    float _flickerTimer = 0.0f;
    eng::Ref<eng::Material> _flickerSentTo;  // the material that has _flickerSent
    std::array<float, 3> _flickerSent{};
};

}  // namespace camera
