/*
 * Keeps the values, float arrays and keywords set on a material and answers reads from them,
 * falling back to the shader's declared defaults. Each setter writes its store and then calls
 * Changed(), so version() moves on even when the new value equals the old one. Getters try the
 * stored value first and then one of the ShaderDefault functions in detail, which accept a null
 * shader. The default sprite material is offered to the resource table from a static initializer
 * and built when DefaultSprite() is called.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/math/Numeric.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/resources/Resources.h"

namespace eng {

namespace {

// Function-local, so the slot is constructed at first use, whichever static initializer gets there
// first.
Ref<Material>& DefaultSpriteSlot() {
    static StaticState<Ref<Material>> slot;
    return slot.get();
}

// Registered while the library loads: touching the resource table first makes its own reset run
// before ours, so every static reset ends with the default material registered again.
const bool kBuiltinsHooked = [] {
    RegisterBuiltinMaterials();
    OnStaticReset([] { RegisterBuiltinMaterials(); });
    return true;
}();

}  // namespace

// Hands over a lambda instead of a material, so this call creates none itself. The slot in
// DefaultSprite() makes repeated calls of the lambda share one material.
void RegisterBuiltinMaterials() {
    Resources::RegisterBuiltin(std::string(Material::kDefaultSpriteName),
                               [] { return Ref<Object>(Material::DefaultSprite()); });
}

Material::~Material() = default;

// The null check precedes CreateObject, so a refused call leaves no half-made material behind.
Ref<Material> Material::Create(Ref<Shader> shader) {
    if (shader == nullptr) throw ArgumentError("Material: the shader is null");
    auto* material = Engine::current().CreateObject<Material>();
    material->_shader = shader;
    return Ref<Material>(material);
}

// Unlike the overload above, this accepts a source without a shader. Textures are shared with the
// source, hide flags are not copied, and the copy's version starts at 0 again, so a cache must key
// on the material as well as its version.
Ref<Material> Material::Create(const Material& source) {
    auto* material = Engine::current().CreateObject<Material>();
    material->SetName(source.name());
    material->_shader = source._shader;
    material->_values = source._values;
    material->_arrays = source._arrays;
    material->_keywords = source._keywords;
    return Ref<Material>(material);
}

Ref<Material> Material::DefaultSprite() {
    // Nothing else reads this constant; the cast counts as its use.
    static_cast<void>(kBuiltinsHooked);
    Ref<Material>& slot = DefaultSpriteSlot();
    if (slot == nullptr) {
        // If the shader is not found, Create throws before the assignment, so the slot stays empty
        // and the next call tries again.
        slot = Create(Shader::Find(BuiltinShaderNames::kSprite));
        slot->SetName(std::string(kDefaultSpriteName));
        slot->SetHideFlags(HideFlags::HideAndDontSave);
    }
    return slot;
}

// Null is accepted here: unset values then read as zero or null, and HasProperty is false for
// every id.
void Material::SetShader(Ref<Shader> shader) {
    _shader = shader;
    Changed();
}

Color Material::color() const { return GetColor(ShaderIDs::color()); }
void Material::SetColor(const Color& value) { SetColor(ShaderIDs::color(), value); }
Ref<Texture2D> Material::mainTexture() const { return GetTexture(ShaderIDs::mainTex()); }
void Material::SetMainTexture(Ref<Texture2D> value) { SetTexture(ShaderIDs::mainTex(), value); }

void Material::SetFloat(int id, float value) {
    _values.SetFloat(id, value);
    Changed();
}

float Material::GetFloat(int id) const {
    // The pointer tells a stored 0 from an unset value; only the unset one falls through to the
    // shader's default.
    if (const float* value = _values.FindFloat(id)) return *value;
    return detail::ShaderDefaultFloat(_shader.Get(), id);
}

// Ints pass through a float, which is exact only up to 2^24: SetInt with 16777217 reads back as
// 16777216.
int Material::GetInt(int id) const { return FloatToInt(GetFloat(id)); }

void Material::SetVector(int id, const Vector4& value) {
    _values.SetVector(id, value);
    Changed();
}

Vector4 Material::GetVector(int id) const {
    // A texture, set or defaulted, decides its texel size even when a vector was stored under the
    // same id. The stored vector counts only when there is no texture.
    if (const int texture = detail::TexelSizeTextureID(id); texture >= 0) {
        if (Texture2D* t = GetTexture(texture).Get()) return detail::TexelSizeOf(t);
    }
    if (const Vector4* value = _values.FindVector(id)) return *value;
    return detail::ShaderDefaultVector(_shader.Get(), id);
}

void Material::SetTexture(int id, Ref<Texture2D> value) {
    _values.SetTexture(id, value);
    Changed();
}

Ref<Texture2D> Material::GetTexture(int id) const {
    // A texture set to null still counts as set: it returns null and hides the shader's default
    // texture.
    if (const Ref<Texture2D>* value = _values.FindTexture(id)) return *value;
    return detail::ShaderDefaultTexture(_shader.Get(), id);
}

void Material::SetFloatArray(int id, std::span<const float> values) {
    // Into the stored copy, so setting an array of the same length again allocates nothing.
    auto* stored = const_cast<std::vector<float>*>(std::as_const(_arrays).Find(id));
    // std::less orders pointers into unrelated arrays consistently, which the built-in < does not
    // promise.
    const std::less<const float*> before;
    // True when the span starts inside the stored array, as one taken from FindFloatArray does.
    // vector::assign must not read from its own elements, so such a span has to be copied first.
    const bool ownValues = stored != nullptr && !stored->empty() && !values.empty() &&
                           !before(values.data(), stored->data()) &&
                           before(values.data(), stored->data() + stored->size());
    if (stored != nullptr && !ownValues) {
        stored->assign(values.begin(), values.end());
    } else {
        // The new vector is complete before Set replaces the old one, so a span over the old
        // values is read in time. This branch also handles the first array for an id.
        _arrays.Set(id, std::vector<float>(values.begin(), values.end()));
    }
    Changed();
}

std::vector<float> Material::GetFloatArray(int id) const {
    const std::vector<float>* values = _arrays.Find(id);
    return values != nullptr ? *values : std::vector<float>();
}

bool Material::HasProperty(int id) const {
    const Shader* shader = _shader.Get();
    return shader != nullptr && shader->HasProperty(id);
}

void Material::EnableKeyword(std::string_view keyword) {
    // _keywords stays sorted and free of duplicates, which the binary searches rely on. With {"A",
    // "C"} enabled, "B" goes in at index 1.
    const auto at = std::lower_bound(_keywords.begin(), _keywords.end(), keyword);
    if (at == _keywords.end() || *at != keyword) _keywords.insert(at, std::string(keyword));
    Changed();
}

void Material::DisableKeyword(std::string_view keyword) {
    const auto at = std::lower_bound(_keywords.begin(), _keywords.end(), keyword);
    if (at != _keywords.end() && *at == keyword) _keywords.erase(at);
    Changed();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::binary_search(_keywords.begin(), _keywords.end(), keyword);
}

namespace detail {

// Names match exactly, so "white", an empty name and "Black" all end at the white texture.
Ref<Texture2D> DefaultTexture(const std::string& name) {
    if (name == "black") return Texture2D::blackTexture();
    if (name == "gray" || name == "grey") return Texture2D::grayTexture();
    if (name == "bump") return Texture2D::normalTexture();
    return Texture2D::whiteTexture();
}

// A property declared as another kind, such as a colour, reads as 0 here.
float ShaderDefaultFloat(const Shader* shader, int id) {
    const ShaderProperty* property = shader != nullptr ? shader->FindProperty(id) : nullptr;
    if (property == nullptr) return 0.0f;
    switch (property->type) {
        case ShaderPropertyType::Float:
        case ShaderPropertyType::Range:
        case ShaderPropertyType::Int:
            return property->defaultValue.x;
        default:
            return 0.0f;
    }
}

Vector4 ShaderDefaultVector(const Shader* shader, int id) {
    const ShaderProperty* property = shader != nullptr ? shader->FindProperty(id) : nullptr;
    if (property == nullptr) return Vector4::zero();
    const bool vector =
        property->type == ShaderPropertyType::Color || property->type == ShaderPropertyType::Vector;
    // A declared float gives zero here; its default is not spread into a vector.
    return vector ? property->defaultValue : Vector4::zero();
}

// An undeclared id gives null, while a declared texture with an unknown default name gives white.
Ref<Texture2D> ShaderDefaultTexture(const Shader* shader, int id) {
    const ShaderProperty* property = shader != nullptr ? shader->FindProperty(id) : nullptr;
    if (property == nullptr || property->type != ShaderPropertyType::Texture) return {};
    return DefaultTexture(property->defaultTexture);
}

// A 256 by 128 texture gives (0.00390625, 0.0078125, 256, 128).
Vector4 TexelSizeOf(const Texture2D* texture) {
    if (texture == nullptr) return Vector4::zero();
    const float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
    return {1.0f / w, 1.0f / h, w, h};
}

}  // namespace detail

}  // namespace eng
