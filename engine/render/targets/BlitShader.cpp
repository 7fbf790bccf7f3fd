/*
 * Builds the built-in copy shader as one opaque pass with a program for single pixels and one for
 * whole rows, then hands the description to the shader registry.
 */
#include "engine/render/targets/BlitShader.h"

#include <string>
#include <utility>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"

namespace eng {

void RegisterBlitShader() {
    ShaderDesc desc;
    desc.name = std::string(kBlitShaderName);
    desc.properties = {{"_MainTex", ShaderPropertyType::Texture, Vector4::zero(), "white"}};
    ShaderPass pass;
    pass.name = "Copy";
    pass.blend = raster::BlendMode::Opaque;
    pass.fragment = [](const raster::Fragment& f, const MaterialView& view) {
        return view.Sample(ShaderIDs::mainTex(), Vector2(f.u, f.v));
    };
    // Samples the same texture as the fragment program, so both must give the same colours.
    pass.span = [](const raster::Span& span, const MaterialView& view, Color* out) {
        view.SampleSpan(ShaderIDs::mainTex(), span, out);
    };
    desc.passes.push_back(std::move(pass));
    Shader::Register(std::move(desc));
}

}  // namespace eng
