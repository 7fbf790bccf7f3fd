#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

// The passes of the retro camera's CRT-style look. Each pass finds its shader by a name made from its
// class name, keeps its own material, fills its properties and blits PingPongBuffers::Source() into
// Destination(), then swaps the pair.
namespace camera {

/// The two render targets every pass reads from and writes into, shared by every profile and camera
/// for the run. Source() is the last written one.
class PingPongBuffers {
public:
    static eng::Ref<eng::RenderTexture> Source();
    static void SetSource(eng::Ref<eng::RenderTexture> target);
    static eng::Ref<eng::RenderTexture> Destination();
    static void SetDestination(eng::Ref<eng::RenderTexture> target);
    static void Swap();
};

/// Base of the seven passes: the enabled flag and the lazily made material.
class CrtEffectSettings {
public:
    CrtEffectSettings() = default;
    virtual ~CrtEffectSettings() = default;
    CrtEffectSettings(const CrtEffectSettings&) = delete;
    CrtEffectSettings& operator=(const CrtEffectSettings&) = delete;

    /// The class name, from which the shader's name is made.
    virtual const char* TypeName() const = 0;
    /// Advances the pass's animated values once a frame.
    virtual void Update() {}
    /// Takes the shader's default texture into every unset texture field.
    virtual void FillDefaultTextures() = 0;
    /// Runs when enabled is switched on.
    virtual void OnEnabled() {}
    /// Runs the pass when it has a material and something to do; `source` (the camera's unprocessed
    /// image) gives the size only.
    virtual void Render(const eng::RenderTexture& source) = 0;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);

    /// The material, made from the pass's shader when there is none; none when the shader is not
    /// registered. A shader the machine cannot run switches the pass off.
    eng::Ref<eng::Material> material();
    /// The shader's name: the fixed prefix and TypeName() without the fixed text.
    std::string ShaderName() const;
    /// Destroys the materials this pass made.
    virtual void ReleaseMaterials();

protected:
    /// Blits Source() into Destination() through the material (every pass, or one), then swaps.
    static void BlitAndSwap(const eng::Ref<eng::Material>& material, int pass = -1);

    bool _enabled = true;
    eng::Ref<eng::Material> _material;
};

/// Film grain moved by a random pair.
class CrtNoiseSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> grainTexture;
    float strength = 0.25f;
    eng::Vector2 scale{1.0f, 1.0f};
    eng::Vector2 randomPair;
    ENG_RECORD_FIELDS(_enabled, grainTexture, strength, scale, randomPair)

    const char* TypeName() const override { return "CrtNoiseSettings"; }
    void Update() override;
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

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

/// An interference texture scrolled at random and a band texture.
class CrtTwoTextureSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> interferenceTexture;
    float firstAmount = 0.1f;
    float verticalScale = 1.0f;
    float fixedRandom = 0.0f;
    eng::Ref<eng::Texture2D> bandTexture;
    float bandAmount = 0.35f;
    eng::Vector2 randomPair;
    ENG_RECORD_FIELDS(_enabled, interferenceTexture, firstAmount, verticalScale, fixedRandom, bandTexture,
                      bandAmount, randomPair)

    const char* TypeName() const override { return "CrtTwoTextureSettings"; }
    void Update() override;
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

/// Contrast, tone and a colour shift. `scroll` advances by `shift` every frame; the shader receives
/// `shift`.
class CrtColorAdjustSettings : public CrtEffectSettings {
public:
    int lineCount = 224;
    eng::Vector2 shift;
    eng::Vector2 scroll;
    float toneA = 0.0f;
    float contrast = 0.0f;
    float toneB = 0.5f;
    float toneC = -1.0f;
    ENG_RECORD_FIELDS(_enabled, lineCount, shift, scroll, toneA, contrast, toneB, toneC)

    const char* TypeName() const override { return "CrtColorAdjustSettings"; }
    void Update() override;
    void FillDefaultTextures() override {}
    void Render(const eng::RenderTexture& source) override;
};

/// A texture mixed over the picture (first shader pass only).
class CrtTextureSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> texture;
    float amount = 0.2f;
    ENG_RECORD_FIELDS(_enabled, texture, amount)

    const char* TypeName() const override { return "CrtTextureSettings"; }
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

/// A grid texture over cells of lineCount rows.
class CrtPixelGridSettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> gridTexture;
    int lineCount = 224;
    float strength = 0.75f;
    ENG_RECORD_FIELDS(_enabled, gridTexture, lineCount, strength)

    const char* TypeName() const override { return "CrtPixelGridSettings"; }
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

/// Two textures laid over the picture (first shader pass only); the second one can be a live camera
/// picture.
class CrtTextureOverlaySettings : public CrtEffectSettings {
public:
    eng::Ref<eng::Texture2D> mainTexture;
    eng::Ref<eng::Texture2D> secondTexture;
    float firstWeight = 0.15f;
    float secondWeight = 0.15f;
    ENG_RECORD_FIELDS(_enabled, mainTexture, secondTexture, firstWeight, secondWeight)

    const char* TypeName() const override { return "CrtTextureOverlaySettings"; }
    void FillDefaultTextures() override;
    void Render(const eng::RenderTexture& source) override;
};

/// The line geometry of the scan-line and colour-adjust passes: with e = lines ÷ height, texel y is
/// 1 ÷ lines and texel x the width of a square cell, 1 ÷ (e × width).
eng::Vector2 CrtLineTexel(const eng::RenderTexture& source, int lineCount);

}  // namespace camera
