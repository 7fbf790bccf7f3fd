/*
 * Keeps shader descriptions by name and turns property names into process-wide numbers. Register
 * stores a description and Find looks one up; both bring in the built-ins first and make a shader
 * object on the current engine when the entry has no live one. Assign gives the object its
 * description and works out the property ids that FindProperty searches. For drawing,
 * CheckSupported tells whether a shader may be used and BindPrograms connects a pass's programs to
 * the rasteriser's draw state.
 */
#include "engine/render/Shader.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/targets/BlitShader.h"

namespace eng {

namespace {

// Property names to ids for the whole process (never reset, so ids cached anywhere stay valid).
struct PropertyNames {
    // Being transparent, together with std::equal_to<>, it lets a string_view be looked up without
    // building a std::string first.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, int, Hash, std::equal_to<>> ids;
    // By id: the texture id a "<texture>_TexelSize" name refers to, else -1.
    std::vector<int> texelSizeOf;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

constexpr std::string_view kTexelSizeSuffix = "_TexelSize";

// The registered descriptions and their shader objects. A shader whose object is gone (another engine,
// or destroyed) is made again from its description on the next lookup.
struct Registry {
    // The description stays here even when the object dies, which is what allows the object to be
    // rebuilt.
    struct Entry {
        ShaderDesc desc;
        Ref<Shader> shader;
    };
    OrderedMap<std::string, Entry, Ordinal> entries;
    bool builtinsRegistered = false;
    // Names of the unsupported shaders already warned about.
    std::vector<std::string> warnedUnsupported;
};

Registry& R() {
    static StaticState<Registry> registry;
    return registry.get();
}

void EnsureBuiltins() {
    Registry& registry = R();
    if (registry.builtinsRegistered) return;
    registry.builtinsRegistered = true;  // first, so the registrations below do not come back here
    RegisterBuiltinShaders();
    RegisterBlitShader();
}

}  // namespace

Shader::~Shader() = default;

int Shader::PropertyToID(std::string_view name) {
    PropertyNames& names = Names();
    if (auto found = names.ids.find(name); found != names.ids.end()) return found->second;
    // Ids count up from 0 and double as indexes into texelSizeOf, so every new id must add exactly
    // one element there.
    const int id = static_cast<int>(names.texelSizeOf.size());
    names.ids.emplace(std::string(name), id);
    // Added before the recursive call below, which takes its own id from the vector's size.
    // Starting from no names, "_MainTex_TexelSize" gets 0, then "_MainTex" gets 1, and
    // texelSizeOf[0] becomes 1.
    names.texelSizeOf.push_back(-1);
    // The strict comparison leaves a bare "_TexelSize" as an ordinary name, since no texture name
    // would remain.
    if (name.size() > kTexelSizeSuffix.size() && name.ends_with(kTexelSizeSuffix)) {
        const int texture = PropertyToID(name.substr(0, name.size() - kTexelSizeSuffix.size()));
        names.texelSizeOf[static_cast<std::size_t>(id)] = texture;
    }
    return id;
}

int detail::TexelSizeTextureID(int id) {
    const std::vector<int>& texelSizeOf = Names().texelSizeOf;
    if (id < 0 || static_cast<std::size_t>(id) >= texelSizeOf.size()) return -1;
    return texelSizeOf[static_cast<std::size_t>(id)];
}

bool detail::CheckSupported(const Shader& shader) {
    if (shader.isSupported()) return true;
    std::vector<std::string>& warned = R().warnedUnsupported;
    // Remembered by name rather than by object, so a shader object made again under the same name
    // does not warn a second time.
    if (std::find(warned.begin(), warned.end(), shader.name()) == warned.end()) {
        warned.push_back(shader.name());
        Debug::LogWarning("Shader " + shader.name() + " is not supported here, so nothing draws with it",
                          &shader);
    }
    return false;
}

void detail::BindPrograms(const ShaderPass& pass, const MaterialView& view, raster::DrawState& state) {
    // Cleared first because not every branch below sets them: a state used for an earlier pass
    // would otherwise keep that pass's row functions.
    state.span = nullptr;
    state.bytes = nullptr;
    // The byte program is bound only beside a span program; alone it is ignored.
    if (pass.span && pass.bytes) {
        state.bytes = [&pass, &view](const raster::Span& span, std::uint8_t* out) {
            pass.bytes(span, view, out);
        };
    }
    if (pass.fragment) {
        state.fragment = [&pass, &view](const raster::Fragment& f) { return pass.fragment(f, view); };
        // Without a span program the state's span stays null, leaving just the per-pixel function.
        if (pass.span) {
            state.span = [&pass, &view](const raster::Span& span, Color* out) { pass.span(span, view, out); };
        }
    } else if (pass.span) {
        // Shades a single fragment as a row of one pixel. The span points at the local u and v, so
        // it is valid only during this call.
        state.fragment = [&pass, &view](const raster::Fragment& f) {
            const std::int64_t u = raster::ToFixedUv(f.u), v = raster::ToFixedUv(f.v);
            raster::Span one;
            one.x0 = f.x;
            one.y = f.y;
            one.count = 1;
            one.u = &u;
            one.v = &v;
            one.depth = f.depth;
            one.color = f.color;
            Color color;
            pass.span(one, view, &color);
            return color;
        };
        state.span = [&pass, &view](const raster::Span& span, Color* out) { pass.span(span, view, out); };
    } else {
        state.fragment = [&view](const raster::Fragment& f) { return StandardFragment(f, view); };
        state.span = [&view](const raster::Span& span, Color* out) { StandardSpan(span, view, out); };
    }
}

Ref<Shader> Shader::Register(ShaderDesc desc) {
    if (desc.name.empty()) throw ArgumentError("Shader.Register: the shader needs a name");
    // The built-ins go in before the lookup, so a caller registering one of their names replaces
    // the built-in description instead of being overwritten by it later.
    EnsureBuiltins();
    Registry& registry = R();
    // Copied before desc is moved into the entry, as the name is still needed as the key.
    std::string name = desc.name;
    Registry::Entry* entry = registry.entries.Find(name);
    if (entry == nullptr) entry = &registry.entries.Set(name, Registry::Entry{});
    entry->desc = std::move(desc);
    // A live object is updated rather than replaced, so existing references to it see the new
    // description.
    if (Shader* shader = entry->shader.Get()) {
        shader->Assign(entry->desc);
    } else {
        shader = Engine::current().CreateObject<Shader>();
        shader->SetHideFlags(HideFlags::HideAndDontSave);
        shader->Assign(entry->desc);
        entry->shader = Ref<Shader>(shader);
    }
    return entry->shader;
}

Ref<Shader> Shader::Find(std::string_view name) {
    EnsureBuiltins();
    Registry::Entry* entry = R().entries.Find(name);
    if (entry == nullptr) return {};
    // The name is known but its object is gone, so a new one is filled from the stored
    // description.
    if (entry->shader == nullptr) {
        auto* shader = Engine::current().CreateObject<Shader>();
        shader->SetHideFlags(HideFlags::HideAndDontSave);
        shader->Assign(entry->desc);
        entry->shader = Ref<Shader>(shader);
    }
    return entry->shader;
}

void Shader::Assign(ShaderDesc desc) {
    _desc = std::move(desc);
    SetName(_desc.name);
    // Rebuilt in declaration order, because FindProperty uses an id's position here as the index
    // into _desc.properties.
    _propertyIds.clear();
    _propertyIds.reserve(_desc.properties.size());
    for (const ShaderProperty& property : _desc.properties)
        _propertyIds.push_back(PropertyToID(property.name));
}

const ShaderProperty* Shader::FindProperty(int id) const {
    // A repeated name keeps its first declaration.
    for (std::size_t i = 0; i < _propertyIds.size(); ++i) {
        if (_propertyIds[i] == id) return &_desc.properties[i];
    }
    return nullptr;
}

const ShaderPass& Shader::pass(int index) const {
    if (index < 0 || index >= passCount()) {
        throw ArgumentOutOfRangeError("Shader.pass: index " + std::to_string(index) + " is outside 0.." +
                                      std::to_string(passCount() - 1) + " of " + name());
    }
    return _desc.passes[static_cast<std::size_t>(index)];
}

}  // namespace eng
