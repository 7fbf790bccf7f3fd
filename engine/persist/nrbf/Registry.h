#pragma once

#include <string_view>
#include <vector>

#include "engine/persist/nrbf/ClassInfo.h"

namespace eng::nrbf {

// The record classes the reader may build. The reader never makes a class that is not registered
// here, whatever a file names. ResetStaticState() empties it.
class Registry {
public:
    // Registers the class and every class nested in it. Registering a class again does nothing; a
    // class whose name (or a nested class's name) another C++ type already has raises ArgumentError
    // and registers nothing.
    static void Add(const ClassInfo& info);
    // The registered class of that stored name, or null.
    static const ClassInfo* Find(std::string_view name);
    static bool Contains(const ClassInfo& info);
    // The registered classes in registration order.
    static std::vector<const ClassInfo*> Classes();
};

// Registers T and its nested classes; explicit and idempotent.
template <Record T>
void Register() {
    Registry::Add(ClassInfoOf<T>());
}

}  // namespace eng::nrbf
