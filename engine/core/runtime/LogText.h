#pragma once

#include <string>
#include <string_view>

namespace eng {

/// Outside text (a file's bytes, a name from the command line, a path) as it may be quoted into a log
/// line: every control character (C0, DEL and the C1 range U+0080..U+009F) is shown as `\xHH`, so the
/// text can neither drive a terminal nor start a forged line, and a NUL no longer ends the message.
/// Everything else, malformed UTF-8 included, is kept as it is.
std::string EscapeForLog(std::string_view text);

/// As EscapeForLog, but keeps line feeds and tabs: for whole messages, whose lines are the writer's.
std::string EscapeLogMessage(std::string_view text);

}  // namespace eng
