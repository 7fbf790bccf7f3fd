#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Declare.h"

namespace foundation {

/// A list stored in a component's serialised data, kept as a type of its own so the editor can show and
/// reorder its entries. Holds the entries as given; it never looks into them.
template <class T>
class SerializedList {
public:
    std::vector<T> List;
    ENG_RECORD_FIELDS(List)

    int Count() const { return static_cast<int>(List.size()); }
    T& operator[](int index) { return List[static_cast<std::size_t>(index)]; }
    const T& operator[](int index) const { return List[static_cast<std::size_t>(index)]; }
    void Add(T item) { List.push_back(std::move(item)); }

    auto begin() { return List.begin(); }
    auto end() { return List.end(); }
    auto begin() const { return List.begin(); }
    auto end() const { return List.end(); }
};

}  // namespace foundation
