/*
 * Runs each sample through both log escapers. They write control characters as \x and two
 * lower-case hex digits, and differ on newline and tab, which EscapeLogMessage keeps.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/runtime/LogText.h"

namespace eng {
namespace {

TEST(LogText, ControlCharactersAreShownEscapedAndTheRestIsKept) {
    using namespace std::string_literals;
    // The s suffix keeps the text after the embedded zero, where a plain literal would end. The
    // split literal stops "31" from being read as more hex digits of \x9b.
    const struct {
        std::string text;
        std::string quoted;   // EscapeForLog
        std::string message;  // EscapeLogMessage
    } rows[] = {
        {"plain text", "plain text", "plain text"},
        {"\x1b[2Jcleared", "\\x1b[2Jcleared", "\\x1b[2Jcleared"},
        {"sp\0ace"s, "sp\\x00ace", "sp\\x00ace"},
        {"bell\a del\x7f cr\r", "bell\\x07 del\\x7f cr\\x0d", "bell\\x07 del\\x7f cr\\x0d"},
        {"two\nlines\tand a tab", "two\\x0alines\\x09and a tab", "two\nlines\tand a tab"},
        // A C1 control (the one-character escape sequence start) in UTF-8, and a lone byte of it.
        {"csi\xc2\x9b"
         "31m",
         "csi\\xc2\\x9b31m", "csi\\xc2\\x9b31m"},
        {"\xc2", "\xc2", "\xc2"},
        {"Ünal \xe2\x82\xac \xff", "Ünal \xe2\x82\xac \xff", "Ünal \xe2\x82\xac \xff"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EscapeForLog(row.text), row.quoted);
        EXPECT_EQ(EscapeLogMessage(row.text), row.message);
    }
}

}  // namespace
}  // namespace eng
