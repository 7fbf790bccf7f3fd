#pragma once

// Shared by the image-effect and retro-camera tests: recording shaders registered under the effects'
// names with two passes, and a camera whose source image has a chosen size.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/render/effects/RecordingShader.h"
#include "engine/render/targets/Graphics.h"
#include "engine/render/targets/RenderTexture.h"
#include "engine/testing/TestWorld.h"

namespace camera::test {

/// Declared floats (no default) and textures (no default texture) of a recording shader.
inline std::vector<eng::ShaderProperty> Declared(const std::vector<const char*>& floats,
                                                 const std::vector<const char*>& textures = {}) {
    std::vector<eng::ShaderProperty> properties;
    for (const char* name : floats)
        properties.push_back({name, eng::ShaderPropertyType::Float, eng::Vector4::zero(), ""});
    for (const char* name : textures)
        properties.push_back({name, eng::ShaderPropertyType::Texture, eng::Vector4::zero(), ""});
    return properties;
}

/// Registers the recording shader again with isSupported false.
inline eng::Ref<eng::Shader> MarkUnsupported(const eng::Ref<eng::Shader>& shader) {
    eng::ShaderDesc desc = shader->desc();
    desc.isSupported = false;
    return eng::Shader::Register(desc);
}

/// Placed before an effect: keeps the target it writes, which is the next effect's source.
class SourceProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(SourceProbe, eng::MonoBehaviour)
public:
    eng::Ref<eng::RenderTexture> written;

protected:
    void OnRenderImage(eng::Ref<eng::RenderTexture> source,
                       eng::Ref<eng::RenderTexture> destination) override {
        written = destination;
        eng::Graphics::Blit(source, destination);
    }
};

class EffectTest : public ::testing::Test {
protected:
    EffectTest() {
        world.SetDeltaTime(0.02);
        world.EnableRasterisation();  // image effects run on drawn frames only
        eng::test::RecordingShader::Clear();
    }

    /// A camera covering `rect` of a screen of that size, so its source image is the rect's pixels;
    /// `build` adds the components before it wakes.
    eng::Ref<eng::Camera> SpawnCamera(int screenWidth, int screenHeight,
                                      const std::function<void(eng::GameObject&)>& build,
                                      const eng::Rect& rect = eng::Rect(0.0f, 0.0f, 1.0f, 1.0f)) {
        world.SetScreen(screenWidth, screenHeight);
        eng::Ref<eng::Camera> camera;
        world.Spawn("Main", [&](eng::GameObject& go) {
            go.transform()->SetPosition({0.0f, 0.0f, -10.0f});
            camera = go.AddComponent<eng::Camera>();
            camera->SetOrthographic(true);
            camera->SetRect(rect);
            if (build) build(go);
        });
        return camera;
    }

    const std::vector<eng::test::ShaderRecord>& Log() const { return eng::test::RecordingShader::log(); }

    /// The records of that shader.
    std::vector<eng::test::ShaderRecord> RecordsOf(const std::string& shader) const {
        std::vector<eng::test::ShaderRecord> found;
        for (const eng::test::ShaderRecord& r : Log())
            if (r.shader == shader) found.push_back(r);
        return found;
    }

    eng::test::TestWorld world;
};

}  // namespace camera::test
