/*
 * Turns property names into ids and supplies the zero or null result for values the block lacks.
 * The overloads taking a name go through Shader::PropertyToID to the id versions, so callers that
 * keep the id skip that lookup. Floats, vectors and textures live in separate tables: one id can
 * hold a value in each, and a float set under an id is not seen by GetVector.
 */
#include "engine/render/MaterialPropertyBlock.h"

#include "engine/math/Numeric.h"
#include "engine/render/Shader.h"

namespace eng {

void MaterialPropertyBlock::SetFloat(std::string_view name, float value) {
    SetFloat(Shader::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetInt(std::string_view name, int value) {
    SetInt(Shader::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetVector(std::string_view name, const Vector4& value) {
    SetVector(Shader::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetColor(std::string_view name, const Color& value) {
    SetColor(Shader::PropertyToID(name), value);
}
void MaterialPropertyBlock::SetTexture(std::string_view name, Ref<Texture2D> value) {
    SetTexture(Shader::PropertyToID(name), value);
}

// A stored 0 and an unset value look alike here; HasFloat or FindFloat tells them apart.
float MaterialPropertyBlock::GetFloat(int id) const {
    const float* value = _floats.Find(id);
    return value != nullptr ? *value : 0.0f;
}
float MaterialPropertyBlock::GetFloat(std::string_view name) const {
    return GetFloat(Shader::PropertyToID(name));
}

// Large ints may come back rounded, because SetInt stored them as floats.
int MaterialPropertyBlock::GetInt(int id) const { return FloatToInt(GetFloat(id)); }
int MaterialPropertyBlock::GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }

Vector4 MaterialPropertyBlock::GetVector(int id) const {
    const Vector4* value = _vectors.Find(id);
    return value != nullptr ? *value : Vector4::zero();
}
Vector4 MaterialPropertyBlock::GetVector(std::string_view name) const {
    return GetVector(Shader::PropertyToID(name));
}
Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    return GetColor(Shader::PropertyToID(name));
}

// Null means either unset or set to null. The difference matters when drawing, where a stored null
// still overrides the material's texture.
Ref<Texture2D> MaterialPropertyBlock::GetTexture(int id) const {
    const Ref<Texture2D>* value = _textures.Find(id);
    return value != nullptr ? *value : Ref<Texture2D>();
}
Ref<Texture2D> MaterialPropertyBlock::GetTexture(std::string_view name) const {
    return GetTexture(Shader::PropertyToID(name));
}

bool MaterialPropertyBlock::HasFloat(std::string_view name) const {
    return HasFloat(Shader::PropertyToID(name));
}
bool MaterialPropertyBlock::HasVector(std::string_view name) const {
    return HasVector(Shader::PropertyToID(name));
}
bool MaterialPropertyBlock::HasTexture(std::string_view name) const {
    return HasTexture(Shader::PropertyToID(name));
}

// Clearing a vector keeps its capacity, so a block refilled for every draw need not allocate its
// tables again.
void MaterialPropertyBlock::Clear() {
    _floats.clear();
    _vectors.clear();
    _textures.clear();
}

}  // namespace eng
