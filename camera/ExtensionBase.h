#pragma once

#include "camera/AxisFunctions.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace camera {

class Lensrig2D;

/// Base of every camera rig extension: finds the rig, hands the extension the rig's axis functions,
/// caches its transform and subscribes `OnRigReset` to the rig's `ExtensionsReset` while enabled.
///
/// Subclasses override the messages and call the base versions first. An extension that joins the
/// rig's pipeline registers its steps in `Awake` (after the base) and removes them in `OnDestroy`
/// while the rig lives; disabling it leaves it registered, and its steps pass their input through.
class ExtensionBase : public eng::MonoBehaviour {
    ENG_COMPONENT(ExtensionBase, eng::MonoBehaviour)
public:
    /// The stored rig while it lives; otherwise the rig on the main camera's object, else the first
    /// rig in the loaded scenes, which is then stored. None when the scene has no rig.
    eng::Ref<Lensrig2D> Rig();
    void SetRig(eng::Ref<Lensrig2D> rig) { _rig = rig; }
    /// Rig() as a pointer valid within the current call: one lookup while the stored rig lives.
    Lensrig2D* RigPointer();

protected:
    ExtensionBase() = default;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    /// Called when the rig raises ExtensionsReset: return to the initial state.
    virtual void OnRigReset() {}

    /// Subscribes OnRigReset to a rig already stored; never looks the rig up.
    void EnableHooks();
    void DisableHooks();
    /// Takes the rig's axis functions, only while they are unset (none without a rig).
    void ResolveAxisFunctions();

    /// The rig's axis functions (NullReferenceError while unset), by component index so they inline:
    /// the limits call them several times in every move.
    float horizontalOf(const eng::Vector3& v) const { return v[Axes().horizontalIndex]; }
    float verticalOf(const eng::Vector3& v) const { return v[Axes().verticalIndex]; }
    float depthOf(const eng::Vector3& v) const { return v[Axes().depthIndex]; }
    eng::Vector3 fromHV(float h, float v) const { return fromHVD(h, v, 0.0f); }
    eng::Vector3 fromHVD(float h, float v, float d) const {
        // Built whole (not component by component), so the result stays in registers.
        const AxisFunctions& axes = Axes();
        if (axes.horizontalIndex == 2) return {d, v, h};
        return axes.verticalIndex == 1 ? eng::Vector3(h, v, d) : eng::Vector3(h, d, v);
    }
    bool HasAxisFunctions() const { return _axes != nullptr; }

    eng::Ref<eng::Transform> cachedTransform;

private:
    const AxisFunctions& Axes() const {
        if (_axes == nullptr) ThrowNoAxisFunctions();
        return *_axes;
    }
    [[noreturn]] static void ThrowNoAxisFunctions();

    eng::Ref<Lensrig2D> _rig;
    const AxisFunctions* _axes = nullptr;
    bool _hooksEnabled = false;
    eng::DelegateToken _resetHook;
};

}  // namespace camera
