#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"

// The passes of the retro camera's CRT-style look derive from this base. Each pass finds its shader
// by a name made from its class name, keeps its own material, fills its properties and blits
// PingPongBuffers::Source() into Destination(), then swaps the pair.
namespace camera {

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

    /// While one lives, the passes' blits are kept in `steps` instead of drawn, for a caller that draws
    /// them as one chain (or each with BlitAndSwap).
    class Collect {
    public:
        explicit Collect(std::vector<eng::BlitStep>& steps);
        ~Collect();
        Collect(const Collect&) = delete;
        Collect& operator=(const Collect&) = delete;

    private:
        std::vector<eng::BlitStep>* _outer;
    };

    /// Blits Source() into Destination() through the step, then swaps.
    static void BlitAndSwap(const eng::BlitStep& step);

protected:
    /// Blits Source() into Destination() through the material (every pass, or one), then swaps; kept
    /// instead while a Collect lives.
    static void BlitAndSwap(const eng::Ref<eng::Material>& material, int pass = -1);
    /// A hidden, unsaved material of the named shader; none when it is not registered.
    static eng::Ref<eng::Material> MakeMaterial(std::string_view shaderName);
    /// Destroys a material this pass made and forgets it.
    static void DestroyMaterial(eng::Ref<eng::Material>& material);
    /// Takes the shader's default for that texture property into an unset field.
    void FillDefault(eng::Ref<eng::Texture2D>& field, const char* property);

    bool _enabled = true;
    eng::Ref<eng::Material> _material;
};

/// The line geometry of the scan-line and colour-adjust passes: with e = lines ÷ height, texel y is
/// 1 ÷ lines and texel x the width of a square cell, 1 ÷ (e × width).
eng::Vector2 CrtLineTexel(const eng::RenderTexture& source, int lineCount);

}  // namespace camera
