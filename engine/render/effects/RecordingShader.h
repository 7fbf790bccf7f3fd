#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProperty.h"

namespace eng::test {

/// One run of a pass of a recording shader, with every value as its program saw it.
struct ShaderRecord {
    std::string shader;
    int pass = 0;
    /// The texture bound as _MainTex: instance id (0: none) and size.
    int sourceId = 0;
    int sourceWidth = 0;
    int sourceHeight = 0;
    /// "target <id>" for a render target, "viewport of camera <name>" or "back buffer".
    std::string destination;
    int destinationId = 0;  // the render target's id, 0 otherwise
    int destinationWidth = 0;
    int destinationHeight = 0;
    /// Declared floats, ranges and ints (ints are stored as floats).
    std::map<std::string, float> floats;
    /// Declared colours and vectors, and "<texture>_TexelSize" of each declared texture.
    std::map<std::string, Vector4> vectors;
    /// Float arrays set under a declared name.
    std::map<std::string, std::vector<float>> arrays;
    /// Declared textures by instance id (0: none).
    std::map<std::string, int> textures;
    /// The material's enabled keywords, sorted.
    std::vector<std::string> keywords;
};

/// A shader for tests that logs each run of its passes (a blit or a renderer's draw) and draws a copy
/// of _MainTex, or one fixed colour. Every pass is opaque.
class RecordingShader {
public:
    /// Registers (or replaces) the shader under that name with the properties and pass count.
    static Ref<Shader> Register(const std::string& name, std::vector<ShaderProperty> properties, int passes,
                                std::optional<Color> output = std::nullopt);
    /// Every run since the run began (reset with the static state) or Clear().
    static const std::vector<ShaderRecord>& log();
    static void Clear();
};

}  // namespace eng::test
