// The one translation unit that compiles the noise implementation.

#include "engine/math/Mathf.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb/stb_perlin.h>

namespace eng {

float Mathf::PerlinNoise(float x, float y) { return 0.5f + 0.5f * stb_perlin_noise3(x, y, 0.0f, 0, 0, 0); }

}  // namespace eng
