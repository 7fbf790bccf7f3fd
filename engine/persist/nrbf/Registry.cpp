/*
 * Keeps one process-wide list of ClassInfo pointers in registration order. Add collects a class
 * with all it nests, checks every name, and only then appends, so a clash leaves the list as it
 * was. Find goes by name and Contains by address; the list does not own the objects, which must
 * outlive their registration.
 */
#include "engine/persist/nrbf/Registry.h"

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Format.h"

namespace eng::nrbf {

namespace {

std::vector<const ClassInfo*>& Storage() {
    static std::vector<const ClassInfo*> classes = [] {
        // Placed in the initializer, the hook is set up once, on first use. Its body must run
        // later, since calling Storage() during this initialization would re-enter it.
        OnStaticReset([] { Storage().clear(); });
        return std::vector<const ClassInfo*>();
    }();
    return classes;
}

// The class and the classes reachable from its members, each once.
void Closure(const ClassInfo& info, std::vector<const ClassInfo*>& out) {
    for (const ClassInfo* seen : out) {
        if (seen == &info) return;
    }
    // Added before the members are visited, so cycles end: if A nests B and B nests A, the second
    // visit to A finds it and returns.
    out.push_back(&info);
    for (const MemberInfo& member : info.members) {
        if (member.nestedClass != nullptr) Closure(member.nestedClass(), out);
    }
}

}  // namespace

void Registry::Add(const ClassInfo& info) {
    // Stopping here is enough because a class is only ever appended along with everything
    // reachable from it.
    if (Contains(info)) return;
    std::vector<const ClassInfo*> closure;
    Closure(info, closure);
    for (const ClassInfo* candidate : closure) {
        // Two new classes sharing a name are not in the list yet, so Find could not reveal that
        // clash.
        for (const ClassInfo* other : closure) {
            if (other != candidate && other->name == candidate->name) {
                throw ArgumentError(Format("Two record classes are named '{0}'", candidate->name));
            }
        }
        const ClassInfo* existing = Find(candidate->name);
        // Finding the same object is fine: another class that nests it may have registered it
        // earlier.
        if (existing != nullptr && existing != candidate) {
            throw ArgumentError(Format("The record class name '{0}' is already registered for another type",
                                       candidate->name));
        }
    }
    auto& classes = Storage();
    for (const ClassInfo* candidate : closure) {
        if (!Contains(*candidate)) classes.push_back(candidate);
    }
}

const ClassInfo* Registry::Find(std::string_view name) {
    for (const ClassInfo* info : Storage()) {
        if (info->name == name) return info;
    }
    return nullptr;
}

bool Registry::Contains(const ClassInfo& info) {
    for (const ClassInfo* registered : Storage()) {
        if (registered == &info) return true;
    }
    return false;
}

// Returns a copy, so later registrations or a reset do not disturb a caller iterating over it.
std::vector<const ClassInfo*> Registry::Classes() { return Storage(); }

}  // namespace eng::nrbf
