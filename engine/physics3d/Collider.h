#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/physics3d/PhysicMaterial.h"

namespace eng {

/// Base of the 3D colliders: settings only, read by the 3D queries and contacts.
class Collider : public Behaviour {
    ENG_OBJECT(Collider, Behaviour)
public:
    bool isTrigger() const { return _isTrigger; }
    /// A kind that cannot be a trigger in its current setting refuses `true` with an error.
    void SetIsTrigger(bool value);
    Ref<PhysicMaterial> sharedMaterial() const { return _sharedMaterial; }
    void SetSharedMaterial(Ref<PhysicMaterial> value) { _sharedMaterial = value; }

protected:
    Collider() = default;
    /// Whether the collider may become a trigger as it is set up now.
    virtual bool CanBeTrigger() const { return true; }

private:
    bool _isTrigger = false;
    Ref<PhysicMaterial> _sharedMaterial;

public:
    ENG_FIELDS(_isTrigger, _sharedMaterial)
};

}  // namespace eng
