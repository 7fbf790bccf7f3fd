/*
 * Changes environment variables and puts the remembered values back on destruction.
 */
#include "engine/testing/ScopedEnvironment.h"

#include <stdlib.h>

namespace eng::test {

namespace {

void Apply(const std::string& name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

}  // namespace

ScopedEnvironment::~ScopedEnvironment() {
    for (const auto& [name, value] : _saved) Apply(name, value);
}

void ScopedEnvironment::Set(const std::string& name, const std::optional<std::string>& value) {
    // Saves only on the first change, so a second Set cannot replace the original with a test
    // value; none records that the variable was unset.
    if (!_saved.contains(name)) {
        const char* old = getenv(name.c_str());
        _saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    Apply(name, value);
}

}  // namespace eng::test
