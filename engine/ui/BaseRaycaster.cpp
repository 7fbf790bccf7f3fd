/*
 * Keeps the enabled raycasters in a registry that OnEnable appends to and OnDisable erases from.
 * Since all() prunes dead references and returns the registry itself, enabling or disabling a
 * raycaster while iterating invalidates the loop.
 */
#include "engine/ui/BaseRaycaster.h"

#include <algorithm>

#include "engine/core/StaticState.h"

namespace eng {

namespace {

std::vector<Ref<BaseRaycaster>>& Registry() {
    static StaticState<std::vector<Ref<BaseRaycaster>>> registry;
    return *registry;
}

}  // namespace

const std::vector<Ref<BaseRaycaster>>& BaseRaycaster::all() {
    std::erase_if(Registry(), [](const Ref<BaseRaycaster>& r) { return r == nullptr; });
    return Registry();
}

void BaseRaycaster::OnEnable() { Registry().emplace_back(this); }

void BaseRaycaster::OnDisable() {
    std::erase_if(Registry(),
                  [this](const Ref<BaseRaycaster>& r) { return r.Get() == this || r == nullptr; });
}

}  // namespace eng
