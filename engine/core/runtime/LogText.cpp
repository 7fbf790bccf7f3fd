/*
 * Escapes control characters byte by byte into a new string. Both public functions run the same
 * loop and differ only in whether line feeds and tabs survive; AppendHex writes the visible form.
 */
#include "engine/core/runtime/LogText.h"

namespace eng {

namespace {

void AppendHex(std::string& out, unsigned char byte) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += "\\x";
    out += Hex[byte >> 4];
    out += Hex[byte & 0xF];
}

std::string Escape(std::string_view text, bool keepLines) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, which would make UTF-8 bytes such as 0xC2 negative and so less
        // than 0x20.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            if (keepLines && (byte == '\n' || byte == '\t')) {
                out += static_cast<char>(byte);
            } else {
                AppendHex(out, byte);
            }
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // A C1 control in UTF-8 (0x9B is a terminal's one-byte escape sequence start).
            AppendHex(out, byte);
            // The increment consumes the second byte too, so C2 9B becomes \xc2\x9b and the loop
            // goes on after the pair.
            AppendHex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

}  // namespace

std::string EscapeForLog(std::string_view text) { return Escape(text, false); }

std::string EscapeLogMessage(std::string_view text) { return Escape(text, true); }

}  // namespace eng
