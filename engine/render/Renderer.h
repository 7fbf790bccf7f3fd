#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderGeometry.h"

namespace eng {

enum class ShadowCastingMode { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };
enum class LightProbeUsage { Off = 0, BlendProbes = 1, UseProxyVolume = 2, CustomProvided = 4 };
enum class ReflectionProbeUsage { Off = 0, BlendProbes = 1, BlendProbesAndSkybox = 2, Simple = 3 };

/// Something the cameras draw. Subclasses give the world-space geometry and bounds; the render phase
/// culls, sorts (sorting layer, order in layer, farther first, creation order) and draws it with its
/// first material, whose values a property block may override.
class Renderer : public Behaviour {
    ENG_OBJECT(Renderer, Behaviour)
public:
    /// Seen by at least one camera in the last render phase.
    bool isVisible() const { return _visible; }
    /// World box of what it draws; empty geometry gives a zero box at the object's position.
    Bounds bounds() const;

    /// The first material slot; until one is set, the renderer's default material.
    Ref<Material> sharedMaterial() const;
    void SetSharedMaterial(Ref<Material> material);
    const std::vector<Ref<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<Ref<Material>> materials);
    /// This renderer's own copy of its first material, made on first use ("<name> (Instance)") and
    /// destroyed with the renderer; other renderers sharing the original keep it.
    Ref<Material> material();
    void SetMaterial(Ref<Material> material) { SetSharedMaterial(material); }
    /// Instances of every material slot, made as `material()` does.
    std::vector<Ref<Material>> materials();
    void SetMaterials(std::vector<Ref<Material>> materials) { SetSharedMaterials(std::move(materials)); }

    int sortingLayerID() const { return _sortingLayerID; }
    void SetSortingLayerID(int id) { _sortingLayerID = id; }
    std::string sortingLayerName() const;
    void SetSortingLayerName(const std::string& name);
    /// Signed 16-bit; values outside are clamped.
    int sortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order);

    void GetPropertyBlock(MaterialPropertyBlock& block) const;
    /// Keeps a copy; its values override the material's when drawing. An empty block removes it.
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    bool HasPropertyBlock() const { return _propertyBlock.has_value(); }
    const MaterialPropertyBlock* propertyBlock() const { return _propertyBlock ? &*_propertyBlock : nullptr; }

    // Stored only: the software renderer has no shadows or probes.
    ShadowCastingMode shadowCastingMode() const { return _shadowCastingMode; }
    void SetShadowCastingMode(ShadowCastingMode mode) { _shadowCastingMode = mode; }
    bool receiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool value) { _receiveShadows = value; }
    LightProbeUsage lightProbeUsage() const { return _lightProbeUsage; }
    void SetLightProbeUsage(LightProbeUsage usage) { _lightProbeUsage = usage; }
    ReflectionProbeUsage reflectionProbeUsage() const { return _reflectionProbeUsage; }
    void SetReflectionProbeUsage(ReflectionProbeUsage usage) { _reflectionProbeUsage = usage; }
    Ref<Transform> probeAnchor() const { return _probeAnchor; }
    void SetProbeAnchor(Ref<Transform> anchor) { _probeAnchor = anchor; }

    // For the render phase.
    /// Appends the world-space triangles to draw for that camera.
    virtual void BuildGeometry(const RenderView& view, RenderGeometry& out) const = 0;
    /// Whether the material's depth test and write apply (2D sprites never use depth).
    virtual bool usesDepth() const { return true; }
    /// The material drawn when none is set (none: nothing is drawn).
    virtual Ref<Material> defaultMaterial() const;
    void SetVisible(bool visible) { _visible = visible; }
    /// The material instances made by `material()`/`materials()`, destroyed with the renderer.
    const std::vector<Ref<Material>>& ownedMaterials() const { return _ownedMaterials; }

protected:
    Renderer() = default;
    /// A copy of `source` named "<name> (Instance)", owned by this renderer.
    Ref<Material> MakeInstance(const Material& source);
    /// World bounds of the geometry, or none when there is nothing to draw.
    virtual std::optional<Bounds> ComputeBounds() const = 0;
    /// A renderer whose bounds depend only on its transform and on settings whose setters call
    /// MarkBoundsChanged() may have them cached between transform changes.
    virtual bool cachesBounds() const { return false; }
    void MarkBoundsChanged() { ++_boundsVersion; }

public:
    // Public so the field lists of subclasses can chain to it.
    ENG_FIELDS(_materials, _propertyBlock, _sortingLayerID, _sortingOrder, _shadowCastingMode,
               _receiveShadows, _lightProbeUsage, _reflectionProbeUsage, _probeAnchor)

private:
    std::vector<Ref<Material>> _materials;
    std::vector<Ref<Material>> _ownedMaterials;
    std::optional<MaterialPropertyBlock> _propertyBlock;
    int _sortingLayerID = 0;
    int _sortingOrder = 0;
    bool _visible = false;
    // Bounds cache (see cachesBounds): valid while the transform's change count and the version match.
    mutable Bounds _cachedBounds;
    mutable std::uint64_t _cachedTransformStamp = 0;
    mutable std::uint64_t _cachedVersion = 0;
    mutable bool _boundsCached = false;
    std::uint64_t _boundsVersion = 0;
    ShadowCastingMode _shadowCastingMode = ShadowCastingMode::On;
    bool _receiveShadows = true;
    LightProbeUsage _lightProbeUsage = LightProbeUsage::BlendProbes;
    ReflectionProbeUsage _reflectionProbeUsage = ReflectionProbeUsage::BlendProbes;
    Ref<Transform> _probeAnchor;
};

}  // namespace eng
