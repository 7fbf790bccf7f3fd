/*
 * Registers shaders whose passes write down what they were given each time they run, so that tests
 * can compare the log with what they expect. Register attaches two callbacks to each pass: onRun,
 * which appends a ShaderRecord to one shared log, and a fragment program, which produces the
 * pixels. The record is filled from the PassRun and its MaterialView at the moment of the call, so
 * later changes to the material do not alter it.
 */
#include "engine/render/effects/RecordingShader.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Texture2D.h"
#include "engine/render/targets/RenderTexture.h"

namespace eng::test {

namespace {

std::vector<ShaderRecord>& Log() {
    static StaticState<std::vector<ShaderRecord>> log;
    return log.get();
}

// The order of the tests matters: a framebuffer owned by a render texture is reported as that
// target even while a camera is current. The camera's name is used only when no render texture
// owns the destination.
void Describe(const PassRun& run, ShaderRecord& record) {
    record.destinationWidth = run.area.width;
    record.destinationHeight = run.area.height;
    if (const RenderTexture* target = RenderTexture::Owning(run.destination)) {
        record.destinationId = target->GetInstanceID();
        record.destination = "target " + std::to_string(record.destinationId);
    } else if (const Camera* camera = Camera::current().Get()) {
        record.destination = "viewport of camera " + camera->owner()->name();
    } else {
        record.destination = "back buffer";
    }
}

// Walks the declared properties rather than the material's contents, so a value set under an
// undeclared name does not appear in the record.
void Record(const std::vector<ShaderProperty>& properties, const PassRun& run) {
    ShaderRecord record;
    record.shader = run.shader->name();
    record.pass = run.pass;
    if (run.source != nullptr) {
        record.sourceId = run.source->GetInstanceID();
        record.sourceWidth = run.source->width();
        record.sourceHeight = run.source->height();
    }
    Describe(run, record);
    const MaterialView& view = *run.view;
    for (const ShaderProperty& property : properties) {
        const int id = Shader::PropertyToID(property.name);
        switch (property.type) {
            case ShaderPropertyType::Float:
            case ShaderPropertyType::Range:
            case ShaderPropertyType::Int:
                record.floats[property.name] = view.GetFloat(id);
                break;
            case ShaderPropertyType::Color:
            case ShaderPropertyType::Vector:
                record.vectors[property.name] = view.GetVector(id);
                break;
            case ShaderPropertyType::Texture: {
                const Texture2D* texture = view.GetTexture(id).Get();
                record.textures[property.name] = texture != nullptr ? texture->GetInstanceID() : 0;
                // The texel size is looked up under a derived name: a declared _MainTex also
                // yields the vector _MainTex_TexelSize.
                record.vectors[property.name + "_TexelSize"] =
                    view.GetVector(Shader::PropertyToID(property.name + "_TexelSize"));
                break;
            }
        }
        // Arrays are looked up for each property whatever its declared type, and a name without
        // one gets no entry.
        const std::span<const float> values = view.GetFloatArray(id);
        if (!values.empty()) record.arrays[property.name].assign(values.begin(), values.end());
    }
    record.keywords = view.material().shaderKeywords();
    Log().push_back(std::move(record));
}

}  // namespace

Ref<Shader> RecordingShader::Register(const std::string& name, std::vector<ShaderProperty> properties,
                                      int passes, std::optional<Color> output) {
    ShaderDesc desc;
    desc.name = name;
    // Copied rather than moved, because the onRun callbacks made below still capture the list.
    desc.properties = properties;
    for (int p = 0; p < passes; ++p) {
        ShaderPass pass;
        pass.name = "Pass " + std::to_string(p);
        pass.blend = raster::BlendMode::Opaque;
        // The callback holds its own copy of the properties, since it runs long after Register has
        // returned.
        pass.onRun = [properties](const PassRun& run) { Record(properties, run); };
        pass.fragment = [output](const raster::Fragment& f, const MaterialView& view) {
            // The fixed colour is returned without sampling; otherwise the result is the plain
            // _MainTex sample, without the vertex colour.
            if (output) return *output;
            return view.Sample(ShaderIDs::mainTex(), Vector2(f.u, f.v));
        };
        desc.passes.push_back(std::move(pass));
    }
    return Shader::Register(std::move(desc));
}

const std::vector<ShaderRecord>& RecordingShader::log() { return Log(); }

void RecordingShader::Clear() { Log().clear(); }

}  // namespace eng::test
