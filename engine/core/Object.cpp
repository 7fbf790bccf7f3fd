/*
 * Implements the checks behind object handles, the counting of pins and the destroy requests.
 * Handles look objects up in g_table and call the throw helpers here when that fails. All pins of
 * an object share one anchor, which keeps its memory past destruction until the last release hands
 * it back to the engine. Destroy requests go to the current engine.
 */
#include "engine/core/Object.h"

#include <string>
#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/Errors.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/runtime/Format.h"

namespace eng {

// Handles to interfaces read an object's virtual table pointer (detail::CrossCastFromObject).
static_assert(std::is_polymorphic_v<Object>);

namespace detail {

TableView g_table;

void ThrowUnsetReference() {
    throw NullReferenceError("Object reference not set to an instance of an object");
}

void ThrowDestroyedReference(int id) {
    throw MissingReferenceError(
        Format("The object {0} has been destroyed but you are still trying to access it", id));
}

void ThrowInvalidRefCast(int id, const char* target) {
    throw InvalidCastError(Format("Object {0} is not a {1}", id, target));
}

// Reads the field directly, so callers must rule out null first, as Ref's constructor does.
int IdOf(const Object* object) { return object->_id; }
std::uint32_t SlotOf(const Object* object) { return object->_slot; }

std::shared_ptr<PinAnchor> AcquirePin(Object* object) {
    // Id 0 marks an object without a table identity. The null result leaves the Pinned handle
    // unset.
    if (Engine::currentOrNull() == nullptr || object->_id == 0) return nullptr;
    if (object->_anchor == nullptr) object->_anchor = std::make_shared<PinAnchor>(PinAnchor{object});
    ++object->_pins;
    return object->_anchor;
}

void ReleasePin(const std::shared_ptr<PinAnchor>& anchor) {
    Object* object = anchor->object;
    if (object == nullptr) return;  // the engine already freed it
    // Dropping the last pin of a living object frees nothing. With two pins on a destroyed object,
    // the first release goes from 2 to 1 and the second reaches 0 and releases it.
    if (--object->_pins == 0 && object->_state == Object::State::Destroyed) {
        if (Engine* engine = Engine::currentOrNull())
            detail::EngineAccess::ReleaseDestroyed(*engine, *object);
    }
}

bool IsDestroyedObject(const Object* object) { return object->_state == Object::State::Destroyed; }

}  // namespace detail

Object::Object() = default;

const TypeInfo& Object::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo::Init init;
        init.name = "Object";
        init.cppType = &typeid(Object);
        return TypeInfo(std::move(init));
    }();
    return info;
}
Object::~Object() = default;

const std::string& Object::name() const {
    CheckAlive();
    return _name;
}

void Object::SetName(std::string name) {
    CheckAlive();
    _name = std::move(name);
}

HideFlags Object::hideFlags() const {
    CheckAlive();
    return _hideFlags;
}

void Object::SetHideFlags(HideFlags flags) {
    CheckAlive();
    _hideFlags = flags;
}

void Object::Destroy(Ref<Object> object) {
    // Get gives null for an unset or destroyed handle, so destroying the same object again does
    // nothing.
    if (Object* target = object.Get()) Engine::current().Destroy(*target);
}

void Object::Destroy(Ref<Object> object, float t) {
    if (Object* target = object.Get()) Engine::current().DestroyAfter(*target, t);
}

void Object::DestroyImmediate(Ref<Object> object) {
    if (Object* target = object.Get()) Engine::current().DestroyImmediate(*target);
}

void Object::DontDestroyOnLoad(Ref<Object> target) {
    if (Object* object = target.Get()) Engine::current().DontDestroyOnLoad(*object);
}

}  // namespace eng
