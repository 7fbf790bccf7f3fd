/*
 * Keeps the list of enabled event systems, the selected object and the order of raycast hits, and
 * leaves the frame's input to the module it owns. Process applies the first selection and then
 * runs the module on the current input source. Selection changes go through one guarded path that
 * sends deselect and select in turn.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/ui/BaseRaycaster.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/UIInputModule.h"
#include "engine/ui/UIInputSource.h"

namespace eng {

namespace {

// Enabled event systems in the order they were enabled; the first live one is current.
std::vector<Ref<EventSystem>>& Enabled() {
    static StaticState<std::vector<Ref<EventSystem>>> systems;
    return *systems;
}

// A strict order, as the sort requires: the first field that differs decides, so depth counts only
// between hits with equal overlay, layer and order.
bool HitAbove(const RaycastResult& a, const RaycastResult& b) {
    if (a.overlay != b.overlay) return a.overlay;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
}

}  // namespace

EventSystem::EventSystem() : _module(std::make_unique<UIInputModule>(*this)) {}

// Defined here because unique_ptr needs the complete UIInputModule to delete it, and the header
// only declares that class.
EventSystem::~EventSystem() = default;

Ref<EventSystem> EventSystem::current() {
    std::vector<Ref<EventSystem>>& systems = Enabled();
    // Drops destroyed systems first, so the loop below can dereference each entry.
    std::erase_if(systems, [](const Ref<EventSystem>& s) { return s == nullptr; });
    for (const Ref<EventSystem>& system : systems) {
        if (system->isActiveAndEnabled()) return system;
    }
    return {};
}

void EventSystem::OnEnable() {
    std::vector<Ref<EventSystem>>& systems = Enabled();
    if (std::find(systems.begin(), systems.end(), Ref<EventSystem>(this)) == systems.end()) {
        systems.emplace_back(this);
    }
}

void EventSystem::OnDisable() {
    _module->Deactivate();
    std::erase_if(Enabled(), [this](const Ref<EventSystem>& s) { return s.Get() == this || s == nullptr; });
}

void EventSystem::SetSelectedGameObject(Ref<GameObject> selected) {
    BaseEventData data(Ref<EventSystem>(this));
    SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(Ref<GameObject> selected, BaseEventData& pointer) {
    // Comes before the equality test, so a nested call is refused even when it names the object
    // already selected.
    if (_selecting) {
        throw InvalidOperationError("SetSelectedGameObject called while the selection is changing");
    }
    if (selected == _selected) return;
    _selecting = true;
    // Clears the flag on every way out; left set after an exception, it would make each later call
    // throw.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{_selecting};
    // The order matters: OnDeselect still sees the old object as the current selection, while
    // OnSelect sees the new one.
    ExecuteEvents::Execute<IDeselectHandler>(_selected.Get(),
                                             [&](IDeselectHandler& h) { h.OnDeselect(pointer); });
    _selected = selected;
    ExecuteEvents::Execute<ISelectHandler>(_selected.Get(), [&](ISelectHandler& h) { h.OnSelect(pointer); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const PointerEventData* data = _module->GetPointerData(pointerId);
    return data != nullptr && data->pointerCurrentRaycast.gameObject != nullptr;
}

const PointerEventData* EventSystem::GetPointerData(int pointerId) const {
    return _module->GetPointerData(pointerId);
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    // A raycaster may be disabled by a handler later; the registry is only read here.
    for (const Ref<BaseRaycaster>& raycaster : BaseRaycaster::all()) {
        BaseRaycaster* r = raycaster.Get();
        if (r != nullptr && r->isActiveAndEnabled()) r->Raycast(eventData, results);
    }
    // Stable, so hits equal in every compared field keep the order in which the raycasters
    // reported them.
    std::stable_sort(results.begin(), results.end(), HitAbove);
}

void EventSystem::Process() {
    // Spent on the first call even when something is already selected, so a selection cleared
    // later is not replaced by the first one.
    if (!_firstSelectedApplied) {
        _firstSelectedApplied = true;
        if (firstSelectedGameObject != nullptr && _selected == nullptr) {
            SetSelectedGameObject(firstSelectedGameObject);
        }
    }
    _module->Process(UIInputSource::current());
}

}  // namespace eng
