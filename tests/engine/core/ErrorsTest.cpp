/*
 * Pins the error hierarchy at compile time and, with one table-driven test, the text and path
 * carried by the IO errors.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Errors.h"

namespace eng {
namespace {

// Handlers catch by these bases, so the hierarchy is part of the contract.
template <class Base, class... Kinds>
constexpr bool AllDeriveFrom = (std::is_base_of_v<Base, Kinds> && ...);

static_assert(std::is_base_of_v<std::runtime_error, ScriptError>);
// The kinds are folded with &&, so one type leaving the hierarchy stops the build.
static_assert(AllDeriveFrom<ScriptError, NullReferenceError, MissingReferenceError, ArgumentError,
                            IndexOutOfRangeError, InvalidCastError, InvalidOperationError, FormatError,
                            KeyNotFoundError, IOError, SerializationError, CryptographicError>);
static_assert(AllDeriveFrom<ArgumentError, ArgumentNullError, ArgumentOutOfRangeError>);
static_assert(AllDeriveFrom<IOError, DirectoryNotFoundError, FileNotFoundError>);
// A handler for ArgumentError must not swallow an index error, although both descend from
// ScriptError.
static_assert(!std::is_base_of_v<ArgumentError, IndexOutOfRangeError>);

TEST(Errors, FileKindsCarryThePathAndNameItInTheMessage) {
    struct Case {
        std::function<void()> raise;
        std::string expectedWhat;
    };
    // A path given alone is worked into a fixed sentence; given with a message it is appended in
    // quotes, as in "Disk full '/data/prefs.tmp'".
    const Case cases[] = {
        {[] { throw FileNotFoundError("/data/save.dat"); }, "Could not find file '/data/save.dat'"},
        {[] { throw DirectoryNotFoundError("/data/levels"); },
         "Could not find a part of the path '/data/levels'"},
        {[] { throw FileNotFoundError("No save in slot 2", "/data/save2.dat"); },
         "No save in slot 2 '/data/save2.dat'"},
        {[] { throw IOError("Disk full", "/data/prefs.tmp"); }, "Disk full '/data/prefs.tmp'"},
        {[] { throw IOError("Disk full", ""); }, "Disk full"},
    };
    for (const Case& c : cases) {
        try {
            // A case that throws nothing is recorded and the loop goes on; an error outside the
            // IOError family would escape the catch and end the test.
            c.raise();
            ADD_FAILURE() << "nothing thrown for " << c.expectedWhat;
        } catch (const IOError& e) {
            EXPECT_EQ(e.what(), c.expectedWhat);
            EXPECT_NE(c.expectedWhat.find(e.path()), std::string::npos) << e.path();
        }
    }
}

}  // namespace
}  // namespace eng
