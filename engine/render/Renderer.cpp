/*
 * Works out a renderer's world bounds and manages its material slots, sorting keys and property
 * block. _materials holds what each slot draws with, while _ownedMaterials lists the copies this
 * renderer made; material() and materials() look a slot up in that list to decide whether it still
 * needs copying. The shared accessors read and write slots without making copies.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SortingLayer.h"

namespace eng {

Bounds Renderer::bounds() const {
    const Transform* pose = owner()->transformUnchecked();
    const bool cache = cachesBounds();
    // Both stamps must match: the transform's change count covers movement, the version covers
    // settings. If MarkBoundsChanged() takes _boundsVersion from 3 to 4, a box cached at 3 is
    // computed again.
    if (cache && _boundsCached && _cachedVersion == _boundsVersion &&
        _cachedTransformStamp == pose->changeCount()) {
        return _cachedBounds;
    }
    const std::optional<Bounds> computed = ComputeBounds();
    const Bounds result = computed ? *computed : Bounds(pose->position(), Vector3::zero());
    if (cache) {
        _cachedBounds = result;
        _cachedVersion = _boundsVersion;
        _cachedTransformStamp = pose->changeCount();
        _boundsCached = true;
    }
    return result;
}

Ref<Material> Renderer::sharedMaterial() const {
    return _materials.empty() ? defaultMaterial() : _materials[0];
}

void Renderer::SetSharedMaterial(Ref<Material> material) {
    // Only the first slot is replaced; later slots keep their materials.
    if (_materials.empty()) {
        _materials.push_back(material);
    } else {
        _materials[0] = material;
    }
}

void Renderer::SetSharedMaterials(std::vector<Ref<Material>> materials) { _materials = std::move(materials); }

Ref<Material> Renderer::material() {
    Ref<Material> shared = sharedMaterial();
    if (shared == nullptr) return {};
    // A slot already holding an instance is returned as it is, so repeated calls neither copy
    // again nor stack up "(Instance)" suffixes.
    if (std::find(_ownedMaterials.begin(), _ownedMaterials.end(), shared) != _ownedMaterials.end())
        return shared;
    Ref<Material> copy = MakeInstance(*shared);
    SetSharedMaterial(copy);
    return copy;
}

Ref<Material> Renderer::MakeInstance(const Material& source) {
    Ref<Material> copy = Material::Create(source);
    copy->SetName(source.name() + " (Instance)");
    _ownedMaterials.push_back(copy);
    return copy;
}

std::vector<Ref<Material>> Renderer::materials() {
    // With no slots, material() copies the default material into a new first slot; without a
    // default the single entry is null.
    if (_materials.empty()) return {material()};
    std::vector<Ref<Material>> result;
    result.push_back(material());
    for (std::size_t i = 1; i < _materials.size(); ++i) {
        // A reference, so the assignment below replaces the renderer's own slot. MakeInstance
        // grows only _ownedMaterials, which keeps it valid, and null slots stay in the result so
        // indexes line up.
        Ref<Material>& slot = _materials[i];
        const bool owned =
            std::find(_ownedMaterials.begin(), _ownedMaterials.end(), slot) != _ownedMaterials.end();
        if (slot != nullptr && !owned) slot = MakeInstance(*slot);
        result.push_back(slot);
    }
    return result;
}

std::string Renderer::sortingLayerName() const { return SortingLayer::IDToName(_sortingLayerID); }

void Renderer::SetSortingLayerName(const std::string& name) {
    _sortingLayerID = SortingLayer::NameToID(name);
}

void Renderer::SetSortingOrder(int order) {
    // For example, 40000 is stored as 32767.
    _sortingOrder = std::clamp(order, static_cast<int>(std::numeric_limits<std::int16_t>::min()),
                               static_cast<int>(std::numeric_limits<std::int16_t>::max()));
}

void Renderer::GetPropertyBlock(MaterialPropertyBlock& block) const {
    if (_propertyBlock) {
        block = *_propertyBlock;
    } else {
        block.Clear();
    }
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) {
    if (block.isEmpty()) {
        _propertyBlock.reset();
    } else {
        _propertyBlock = block;
    }
}

Ref<Material> Renderer::defaultMaterial() const { return {}; }

}  // namespace eng
