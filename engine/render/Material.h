#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"

namespace eng {

/// A shader with property values and enabled keywords. Values may be set for any name; reading one
/// that was never set gives the shader's declared default (textures: the declared built-in texture),
/// or zero (null) for a name the shader does not declare. `_MainTex_TexelSize` and any other
/// "<texture>_TexelSize" read as (1/w, 1/h, w, h) of that texture.
///
/// Interface graphics may hold a material without a shader (a default-constructed one); it declares
/// nothing.
class Material : public Object {
    ENG_OBJECT(Material, Object)
public:
    /// The name the default sprite material has among the built-in resources.
    static constexpr std::string_view kDefaultSpriteName = "DefaultSpriteMaterial";

    Material() = default;
    ~Material() override;

    /// A new material of that shader; a null shader raises ArgumentError.
    static Ref<Material> Create(Ref<Shader> shader);
    /// A copy of the source: same name, shader, values and keywords, independent afterwards.
    static Ref<Material> Create(const Material& source);
    /// The default sprite material ("Engine/Sprite"), made once per run; also
    /// Resources::GetBuiltinResource<Material>(kDefaultSpriteName).
    static Ref<Material> DefaultSprite();

    Ref<Shader> shader() const { return _shader; }
    /// Keeps the values; what HasProperty and the defaults report follows the new shader.
    void SetShader(Ref<Shader> shader);

    /// _Color.
    Color color() const;
    void SetColor(const Color& value);
    /// _MainTex.
    Ref<Texture2D> mainTexture() const;
    void SetMainTexture(Ref<Texture2D> value);

    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    /// Kept as a float.
    void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
    void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
    /// The float truncated towards zero.
    int GetInt(int id) const;
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
    void SetColor(int id, const Color& value) { SetVector(id, static_cast<Vector4>(value)); }
    void SetColor(std::string_view name, const Color& value) { SetColor(Shader::PropertyToID(name), value); }
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    void SetVector(int id, const Vector4& value);
    void SetVector(std::string_view name, const Vector4& value) {
        SetVector(Shader::PropertyToID(name), value);
    }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    void SetTexture(int id, Ref<Texture2D> value);
    void SetTexture(std::string_view name, Ref<Texture2D> value) {
        SetTexture(Shader::PropertyToID(name), value);
    }
    Ref<Texture2D> GetTexture(int id) const;
    Ref<Texture2D> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    void SetFloatArray(int id, std::span<const float> values);
    void SetFloatArray(std::string_view name, std::span<const float> values) {
        SetFloatArray(Shader::PropertyToID(name), values);
    }
    /// Empty when never set.
    std::vector<float> GetFloatArray(int id) const;
    std::vector<float> GetFloatArray(std::string_view name) const {
        return GetFloatArray(Shader::PropertyToID(name));
    }

    /// True exactly for the properties the shader declares.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    /// The enabled keywords, sorted.
    const std::vector<std::string>& shaderKeywords() const { return _keywords; }

    /// Bumped by every write (values, keywords, shader), so drawers can cache what they derive.
    std::uint64_t version() const { return _version; }

    // For drawing (MaterialView): only what was set on this material, no defaults.
    const MaterialPropertyBlock& storedValues() const { return _values; }
    /// The float array set for that id, or null.
    const std::vector<float>* FindFloatArray(int id) const { return _arrays.Find(id); }

private:
    void Changed() { ++_version; }

    Ref<Shader> _shader;
    MaterialPropertyBlock _values;
    detail::PropertyTable<std::vector<float>> _arrays;
    std::vector<std::string> _keywords;
    std::uint64_t _version = 0;
};

/// Registers the default sprite material among the built-in resources. Done when this library is
/// loaded and again after every static reset, so hosts need not call it; calling it again is harmless.
void RegisterBuiltinMaterials();

namespace detail {

/// The built-in texture a shader property names as its default ("white", "black", "gray", "bump").
Ref<Texture2D> DefaultTexture(const std::string& name);
/// Declared defaults of a shader (null: none) for each kind of value.
float ShaderDefaultFloat(const Shader* shader, int id);
Vector4 ShaderDefaultVector(const Shader* shader, int id);
Ref<Texture2D> ShaderDefaultTexture(const Shader* shader, int id);
/// (1/w, 1/h, w, h), or zero for no texture.
Vector4 TexelSizeOf(const Texture2D* texture);

}  // namespace detail

}  // namespace eng
