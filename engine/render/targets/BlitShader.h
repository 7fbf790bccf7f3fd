#pragma once

#include <string_view>

namespace eng {

/// One opaque pass copying _MainTex sampled at the pixel's UV: what Graphics::Blit draws with.
inline constexpr std::string_view kBlitShaderName = "Engine/Blit";

/// Registers "Engine/Blit" (the shader registry does this with its other built-ins).
void RegisterBlitShader();

}  // namespace eng
