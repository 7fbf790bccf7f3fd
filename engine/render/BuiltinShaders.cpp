/*
 * Describes the built-in shaders as data and supplies the standard texture, vertex colour and tint
 * stage. Registration builds each description from the same two properties and a single pass, then
 * hands it to the shader registry. When pixels are shaded, the stage reads the material through
 * property ids that are cached on first use.
 */
#include "engine/render/BuiltinShaders.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"

namespace eng {

namespace ShaderIDs {

// The id is never looked up again, even after a static reset, so ids have to stay the same across
// one.
int mainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}
int color() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int mainTexTexelSize() {
    static const int id = Shader::PropertyToID("_MainTex_TexelSize");
    return id;
}
int pixelSnap() {
    static const int id = Shader::PropertyToID("PixelSnap");
    return id;
}

}  // namespace ShaderIDs

namespace {

std::vector<ShaderProperty> TextureAndTint() {
    return {
        {"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"},
        {"_Color", ShaderPropertyType::Color, Vector4::one(), ""},
    };
}

// One flag drives both depth test and depth write, so a pass made here either takes full part in
// depth or ignores it.
ShaderPass StandardPass(std::string name, raster::BlendMode blend, bool depth) {
    ShaderPass pass;
    pass.name = std::move(name);
    pass.blend = blend;
    pass.zTest = depth;
    pass.zWrite = depth;
    return pass;
}

void RegisterStandard(std::string_view name, raster::BlendMode blend, bool depth,
                      std::vector<ShaderProperty> extra = {}, std::vector<std::string> keywords = {}) {
    ShaderDesc desc;
    desc.name = std::string(name);
    desc.properties = TextureAndTint();
    for (ShaderProperty& property : extra) desc.properties.push_back(std::move(property));
    desc.passes.push_back(StandardPass("Main", blend, depth));
    desc.keywords = std::move(keywords);
    Shader::Register(std::move(desc));
}

}  // namespace

void RegisterBuiltinShaders() {
    using raster::BlendMode;
    RegisterStandard(BuiltinShaderNames::kSprite, BlendMode::Alpha, false,
                     {{"PixelSnap", ShaderPropertyType::Float, Vector4::zero(), ""}},
                     {std::string(kPixelSnapKeyword)});
    RegisterStandard(BuiltinShaderNames::kUnlit, BlendMode::Opaque, true);
    RegisterStandard(BuiltinShaderNames::kUI, BlendMode::Alpha, false);
    RegisterStandard(BuiltinShaderNames::kLine, BlendMode::Alpha, false);
}

Color StandardFragment(const raster::Fragment& fragment, const MaterialView& view) {
    return view.Sample(ShaderIDs::mainTex(), Vector2(fragment.u, fragment.v)) * fragment.color *
           view.GetColor(ShaderIDs::color());
}

void StandardSpan(const raster::Span& span, const MaterialView& view, Color* out) {
    view.SampleSpan(ShaderIDs::mainTex(), span, out);
    const Color tint = view.GetColor(ShaderIDs::color());
    // The factors multiply in the same order as in StandardFragment, which keeps float rounding
    // alike in both.
    for (int i = 0; i < span.count; ++i) out[i] = out[i] * span.color * tint;
}

}  // namespace eng
