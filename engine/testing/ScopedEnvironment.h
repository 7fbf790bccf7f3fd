#pragma once

#include <map>
#include <optional>
#include <string>

namespace eng::test {

/// Environment variables changed for one test and restored when it goes.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    /// Sets `name` to `value`, or unsets it for none; the first change of a name remembers its old value.
    void Set(const std::string& name, const std::optional<std::string>& value);

private:
    std::map<std::string, std::optional<std::string>> _saved;
};

}  // namespace eng::test
