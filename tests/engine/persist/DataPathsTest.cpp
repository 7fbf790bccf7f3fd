/*
 * Checks how the data root is chosen: from XDG_DATA_HOME if that is an absolute path, otherwise
 * from HOME, with SetRoot overriding both until the next reset. The tests change the environment
 * first and call ResetStaticState afterwards, so that the root is worked out from the new values.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/DataPaths.h"
#include "engine/core/StaticState.h"

namespace eng {
namespace {

// Sets or clears an environment variable for the scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* old = std::getenv(name)) _old = old;
        // No value removes the variable, while an empty string sets it to empty; the two are
        // separate cases below.
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (_old) {
            setenv(_name, _old->c_str(), 1);
        } else {
            unsetenv(_name);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object, as a literal does.
    const char* _name;
    std::optional<std::string> _old;
};

TEST(DataPaths, DefaultRootFollowsXdgDataHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/xdg/data/platformer"},
        {std::nullopt, "/home/player/.local/share/platformer"},
        {"", "/home/player/.local/share/platformer"},
        {"relative/data", "/home/player/.local/share/platformer"},  // relative values are ignored
    };
    const ScopedEnv home("HOME", "/home/player");
    for (const Case& c : cases) {
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ResetStaticState();
        EXPECT_EQ(DataPaths::root(), c.expected) << c.xdg.value_or("(unset)");
        EXPECT_EQ(DataPaths::persistentDataPath(), c.expected + "/persistent");
    }
    ResetStaticState();
}

TEST(DataPaths, SetRootLastsUntilTheReset) {
    const ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    ResetStaticState();
    // A root set by hand is used as it stands, without the platformer folder added.
    DataPaths::SetRoot("/tmp/run-1");
    EXPECT_EQ(DataPaths::root(), "/tmp/run-1");
    EXPECT_EQ(DataPaths::persistentDataPath(), "/tmp/run-1/persistent");
    ResetStaticState();
    EXPECT_EQ(DataPaths::root(), "/xdg/platformer");
}

}  // namespace
}  // namespace eng
