/*
 * Keeps the list of 2D sorting layers and answers lookups between name, id and drawing position by
 * linear search. The list starts with the default layer and grows only at its end, so a layer's
 * value stays equal to its index. NameToID and the value lookups fall back to the default layer on
 * a miss, while IDToName and IsValid let the caller see it.
 */
#include "engine/render/SortingLayer.h"

#include <set>

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Format.h"

namespace eng {

namespace {

struct LayerTable {
    // In drawing order; ids are handed out in creation order.
    std::vector<SortingLayer> layers{SortingLayer{0, "Default", 0}};
    // Starts at 1 because the default layer already holds 0.
    int nextId = 1;
    std::set<std::string, std::less<>> warned;
};

StaticState<LayerTable> gLayers;

const SortingLayer* FindById(int id) {
    for (const SortingLayer& layer : gLayers->layers) {
        if (layer.id == id) return &layer;
    }
    return nullptr;
}

const SortingLayer* FindByName(std::string_view name) {
    for (const SortingLayer& layer : gLayers->layers) {
        if (layer.name == name) return &layer;
    }
    return nullptr;
}

}  // namespace

int SortingLayer::NameToID(std::string_view name) {
    if (const SortingLayer* layer = FindByName(name)) return layer->id;
    // insert reports true only for a name not yet in the set, so a lookup repeated every frame
    // logs once.
    if (gLayers->warned.insert(std::string(name)).second) {
        Debug::LogWarning(Format("Unknown sorting layer \"{0}\": the default layer is used", name));
    }
    return 0;
}

std::string SortingLayer::IDToName(int id) {
    const SortingLayer* layer = FindById(id);
    return layer ? layer->name : std::string();
}

int SortingLayer::GetLayerValueFromID(int id) {
    const SortingLayer* layer = FindById(id);
    // Id 0 is in the table from construction and nothing here removes layers, so the second lookup
    // finds it.
    return layer ? layer->value : FindById(0)->value;
}

int SortingLayer::GetLayerValueFromName(std::string_view name) { return GetLayerValueFromID(NameToID(name)); }

bool SortingLayer::IsValid(int id) { return FindById(id) != nullptr; }

int SortingLayer::Add(std::string name) {
    if (const SortingLayer* layer = FindByName(name)) return layer->id;
    LayerTable& table = *gLayers;
    const int id = table.nextId++;
    // The size is read before the push, so the first added layer gets value 1, right behind the
    // default's 0.
    table.layers.push_back(SortingLayer{id, std::move(name), static_cast<int>(table.layers.size())});
    return id;
}

std::vector<SortingLayer> SortingLayer::layers() { return gLayers->layers; }

}  // namespace eng
