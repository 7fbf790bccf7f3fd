/*
 * Forwards a component's name, tag, transform and owner lookups to its GameObject, and a
 * behaviour's enabled switch to the engine; CheckAlive comes first each time, before the owner is
 * touched.
 */
#include "engine/core/Component.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

Ref<GameObject> Component::gameObject() const {
    CheckAlive();
    return Ref<GameObject>(_gameObject);
}

Ref<Transform> Component::transform() const {
    CheckAlive();
    return _gameObject->transform();
}

const std::string& Component::name() const {
    CheckAlive();
    return _gameObject->name();
}

void Component::SetName(std::string name) {
    CheckAlive();
    _gameObject->SetName(std::move(name));
}

const std::string& Component::tag() const {
    CheckAlive();
    return _gameObject->tag();
}

void Component::SetTag(std::string tag) {
    CheckAlive();
    _gameObject->SetTag(std::move(tag));
}

bool Component::CompareTag(std::string_view tag) const {
    CheckAlive();
    return _gameObject->CompareTag(tag);
}

void Behaviour::SetEnabled(bool value) {
    CheckAlive();
    // _enabled is not written here: the change is handed to the engine, a friend of Behaviour,
    // because enabling and disabling also have effects beyond the flag.
    Engine::current().SetEnabled(*this, value);
}

bool Behaviour::isActiveAndEnabled() const {
    CheckAlive();
    return _enabled && owner()->activeInHierarchy();
}

}  // namespace eng
