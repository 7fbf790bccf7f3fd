#pragma once

#include <string_view>

#include "engine/math/Color.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {

class MaterialView;

/// Names of the shaders the engine registers itself.
namespace BuiltinShaderNames {
/// Texture × vertex colour × _Color, alpha blended; PixelSnap / PIXELSNAP_ON ask for whole-pixel vertices.
inline constexpr std::string_view kSprite = "Engine/Sprite";
/// Texture × vertex colour × _Color, opaque, with depth test and write.
inline constexpr std::string_view kUnlit = "Engine/Unlit";
/// Interface canvases: texture × vertex colour × _Color, alpha blended.
inline constexpr std::string_view kUI = "Engine/UI";
/// Line renderers: texture × vertex colour × _Color, alpha blended.
inline constexpr std::string_view kLine = "Engine/Line";
}  // namespace BuiltinShaderNames

/// The keyword of "Engine/Sprite" that snaps vertices to whole pixels.
inline constexpr std::string_view kPixelSnapKeyword = "PIXELSNAP_ON";

/// Ids of the properties the engine itself reads (Shader::PropertyToID, looked up once).
namespace ShaderIDs {
int mainTex();           // _MainTex
int color();             // _Color
int mainTexTexelSize();  // _MainTex_TexelSize
int pixelSnap();         // PixelSnap
}  // namespace ShaderIDs

/// Registers the built-in shaders (the registry does this on first use; again after a static reset).
void RegisterBuiltinShaders();

/// The standard stage of a pass without its own program: _MainTex sampled at the fragment's UV (with
/// the texture's filter and wrap) × the vertex colour × _Color.
Color StandardFragment(const raster::Fragment& fragment, const MaterialView& view);
/// StandardFragment for a row of pixels.
void StandardSpan(const raster::Span& span, const MaterialView& view, Color* out);

}  // namespace eng
