#include <algorithm>
#include <array>

#include "engine/core/Engine.h"
#include "engine/core/EngineInternals.h"
#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"

namespace eng {

// The object table: slots and handles, creation order, finds by component type, and the graveyard where
// destroyed objects wait for the end of the frame (or for their last pin).

namespace {

int g_nextInstanceId = 1;  // process-wide, so a handle from an earlier engine never matches

}  // namespace

Object* Engine::Register(std::unique_ptr<Object> owned) {
    Internals& in = *_internals;
    Object* object = owned.release();
    std::uint32_t slot;
    if (!in.freeSlots.empty()) {
        slot = in.freeSlots.back();
        in.freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(in.table.size());
        in.table.push_back({});
    }
    object->_id = g_nextInstanceId++;
    object->_slot = slot;
    in.table[slot] = {object->_id, object};
    detail::g_table = {in.table.data(), static_cast<std::uint32_t>(in.table.size())};
    in.creationOrder.push_back(object);
    const TypeInfo& type = object->GetType();
    object->_type = &type;
    if (type.IsSubclassOf(Component::StaticType())) {
        in.componentOrder.push_back({object->_id, &type, static_cast<Component*>(object)});
    }
    return object;
}

Object* Engine::CreateObject(const TypeInfo& type) {
    if (type.factory() == nullptr) {
        throw ArgumentError("The type " + type.name() + " cannot be created");
    }
    return Register(std::unique_ptr<Object>(type.factory()()));
}

int Engine::liveObjectCount() const {
    return static_cast<int>(_internals->creationOrder.size()) - _internals->deadInCreationOrder;
}

void Engine::ForEachObject(const std::function<void(Object&)>& visit) const {
    // Objects created during the walk are not visited.
    const std::size_t count = _internals->creationOrder.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object* object = _internals->creationOrder[i];
        if (object != nullptr && !object->IsDestroyed()) visit(*object);
    }
}

const std::vector<Object*>& Engine::creationOrder() const { return _internals->creationOrder; }

void Engine::FindComponents(const TypeInfo& type, std::vector<Component*>& found, bool firstOnly) const {
    // A long list of few distinct types: remember the answer for the last ones seen.
    struct Known {
        const TypeInfo* type = nullptr;
        bool match = false;
    };
    std::array<Known, 8> known{};
    std::size_t next = 0;
    for (const ComponentEntry& entry : _internals->componentOrder) {
        if (entry.component == nullptr) continue;
        const Known* hit = nullptr;
        for (const Known& k : known) {
            if (k.type == entry.type) {
                hit = &k;
                break;
            }
        }
        if (hit == nullptr) {
            known[next] = {entry.type, entry.type->IsSubclassOf(type)};
            hit = &known[next];
            next = (next + 1) % known.size();
        }
        if (!hit->match) continue;
        const GameObject& owner = *entry.component->_gameObject;
        if (owner._asset || !owner._activeInHierarchy) continue;
        found.push_back(entry.component);
        if (firstOnly) return;
    }
}

// Takes a destroyed object out of the table and the lists; its memory goes to the graveyard.
void Engine::Unregister(Object& object) {
    Internals& in = *_internals;
    in.table[object._slot] = {};
    in.freeSlots.push_back(object._slot);
    object._state = Object::State::Destroyed;
    const auto at = std::lower_bound(in.creationOrder.begin(), in.creationOrder.end(), object._id,
                                     [](const Object* o, int id) { return o == nullptr || o->_id < id; });
    // Null entries break the ordering for lower_bound; fall back to a scan when needed.
    auto found = (at != in.creationOrder.end() && *at == &object)
                     ? at
                     : std::find(in.creationOrder.begin(), in.creationOrder.end(), &object);
    if (found != in.creationOrder.end()) {
        *found = nullptr;
        if (++in.deadInCreationOrder > 64 &&
            in.deadInCreationOrder * 2 > static_cast<int>(in.creationOrder.size()) && in.callDepth == 0) {
            std::erase(in.creationOrder, nullptr);
            in.deadInCreationOrder = 0;
        }
    }
    if (auto* component = dynamic_cast<Component*>(&object)) {
        const auto entry = std::lower_bound(in.componentOrder.begin(), in.componentOrder.end(), object._id,
                                            [](const ComponentEntry& e, int id) { return e.id < id; });
        if (entry != in.componentOrder.end() && entry->component == component) {
            entry->component = nullptr;
            if (++in.deadInComponentOrder > 64 &&
                in.deadInComponentOrder * 2 > static_cast<int>(in.componentOrder.size())) {
                std::erase_if(in.componentOrder,
                              [](const ComponentEntry& e) { return e.component == nullptr; });
                in.deadInComponentOrder = 0;
            }
        }
    }
    in.graveyard.push_back(&object);
}

void Engine::ReleaseDestroyed(Object& object) {
    Internals& in = *_internals;
    // Still in the graveyard: emptying it frees the object, now that no pin holds it.
    if (std::erase(in.pinnedDead, &object) == 0) return;
    if (_phase == Phase::None && in.callDepth == 0) {
        delete &object;
    } else {
        in.graveyard.push_back(&object);
    }
}

void Engine::EmptyGraveyard() {
    Internals& in = *_internals;
    std::vector<Object*> dead;
    dead.swap(in.graveyard);
    for (Object* object : dead) {
        if (object->_pins > 0) {
            in.pinnedDead.push_back(object);
        } else {
            delete object;
        }
    }
    // Its storage back, so the next destruction allocates nothing for the list.
    if (in.graveyard.empty()) {
        dead.clear();
        dead.swap(in.graveyard);
    }
    if (in.deadInCreationOrder > 0) {
        std::erase(in.creationOrder, nullptr);
        in.deadInCreationOrder = 0;
    }
    if (in.deadInComponentOrder > 0) {
        std::erase_if(in.componentOrder, [](const ComponentEntry& e) { return e.component == nullptr; });
        in.deadInComponentOrder = 0;
    }
    for (auto& list : in.dispatch) {
        if (list.dead > 0) list.Compact();
    }
}

}  // namespace eng
