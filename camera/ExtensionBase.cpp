/*
 * Connects an extension to its rig. Awake caches the transform and takes the axis functions, which
 * looks the rig up through Rig and stores it; OnEnable can then subscribe to the rig's reset
 * event. The subscription is tied to the stored rig and the _hooksEnabled flag.
 */
#include "camera/ExtensionBase.h"

#include "camera/Lensrig2D.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace camera {

eng::Ref<Lensrig2D> ExtensionBase::Rig() {
    if (_rig != nullptr) return _rig;
    if (const eng::Ref<eng::Camera> main = eng::Camera::main(); main != nullptr) {
        _rig = main->GetComponent<Lensrig2D>();
    }
    if (_rig == nullptr) _rig = eng::Object::FindObjectOfType<Lensrig2D>();
    return _rig;
}

Lensrig2D* ExtensionBase::RigPointer() {
    if (Lensrig2D* rig = _rig.Get()) return rig;
    return Rig().Get();
}

void ExtensionBase::Awake() {
    cachedTransform = transform();
    // Before the first lookup: a rig found below is subscribed by the OnEnable that follows.
    if (enabled()) EnableHooks();
    ResolveAxisFunctions();
}

void ExtensionBase::OnEnable() { EnableHooks(); }

void ExtensionBase::OnDisable() { DisableHooks(); }

void ExtensionBase::OnDestroy() { DisableHooks(); }

void ExtensionBase::EnableHooks() {
    // Awake and OnEnable can both get here; the flag prevents a second subscription.
    if (_hooksEnabled || _rig == nullptr) return;
    _hooksEnabled = true;
    _resetHook = _rig->ExtensionsReset.Add(eng::Ref<ExtensionBase>(this), &ExtensionBase::OnRigReset);
}

void ExtensionBase::DisableHooks() {
    // Runs from OnDisable and again from OnDestroy, where the cleared flag makes it do nothing.
    if (_rig == nullptr || !_hooksEnabled) return;
    _hooksEnabled = false;
    _rig->ExtensionsReset.Remove(_resetHook);
    _resetHook = {};
}

void ExtensionBase::ResolveAxisFunctions() {
    // Once set, the functions are kept, even if the rig's Axis changes later.
    if (_axes != nullptr) return;
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig != nullptr) _axes = AxisFunctions::For(rig->Axis);
}

void ExtensionBase::ThrowNoAxisFunctions() {
    throw eng::NullReferenceError("camera extension: no rig axis functions");
}

}  // namespace camera
