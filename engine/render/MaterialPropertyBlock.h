#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector4.h"
#include "engine/render/Texture2D.h"

namespace eng {

namespace detail {

/// Values by property id, in the order first set. Tables stay small, so a scan beats hashing.
template <class T>
class PropertyTable {
public:
    void Set(int id, T value) {
        for (auto& [key, stored] : _entries) {
            if (key == id) {
                stored = std::move(value);
                return;
            }
        }
        _entries.emplace_back(id, std::move(value));
    }
    const T* Find(int id) const {
        for (const auto& [key, stored] : _entries) {
            if (key == id) return &stored;
        }
        return nullptr;
    }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }

private:
    std::vector<std::pair<int, T>> _entries;
};

}  // namespace detail

/// Property values that override a material's when one renderer is drawn, without making a material
/// instance. A value type: renderers keep a copy. Ints are kept as floats and colours as vectors, so
/// GetVector reads a colour set with SetColor and the other way round. An unset value reads as zero
/// (null for a texture).
class MaterialPropertyBlock {
public:
    void SetFloat(int id, float value) { _floats.Set(id, value); }
    void SetFloat(std::string_view name, float value);
    void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
    void SetInt(std::string_view name, int value);
    void SetVector(int id, const Vector4& value) { _vectors.Set(id, value); }
    void SetVector(std::string_view name, const Vector4& value);
    void SetColor(int id, const Color& value) { SetVector(id, static_cast<Vector4>(value)); }
    void SetColor(std::string_view name, const Color& value);
    void SetTexture(int id, Ref<Texture2D> value) { _textures.Set(id, value); }
    void SetTexture(std::string_view name, Ref<Texture2D> value);

    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const;
    /// The float truncated towards zero.
    int GetInt(int id) const;
    int GetInt(std::string_view name) const;
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const;
    Color GetColor(int id) const { return Color(GetVector(id)); }
    Color GetColor(std::string_view name) const;
    Ref<Texture2D> GetTexture(int id) const;
    Ref<Texture2D> GetTexture(std::string_view name) const;

    bool HasFloat(int id) const { return _floats.Find(id) != nullptr; }
    bool HasFloat(std::string_view name) const;
    bool HasInt(int id) const { return HasFloat(id); }
    bool HasInt(std::string_view name) const { return HasFloat(name); }
    bool HasVector(int id) const { return _vectors.Find(id) != nullptr; }
    bool HasVector(std::string_view name) const;
    bool HasColor(int id) const { return HasVector(id); }
    bool HasColor(std::string_view name) const { return HasVector(name); }
    bool HasTexture(int id) const { return _textures.Find(id) != nullptr; }
    bool HasTexture(std::string_view name) const;
    /// Any value of that id.
    bool HasProperty(int id) const { return HasFloat(id) || HasVector(id) || HasTexture(id); }

    void Clear();
    bool isEmpty() const { return _floats.empty() && _vectors.empty() && _textures.empty(); }

    // Lookups for drawing: null when the block has no such value.
    const float* FindFloat(int id) const { return _floats.Find(id); }
    const Vector4* FindVector(int id) const { return _vectors.Find(id); }
    const Ref<Texture2D>* FindTexture(int id) const { return _textures.Find(id); }

private:
    detail::PropertyTable<float> _floats;
    detail::PropertyTable<Vector4> _vectors;
    detail::PropertyTable<Ref<Texture2D>> _textures;
};

}  // namespace eng
