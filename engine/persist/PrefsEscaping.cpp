/*
 * Turns arbitrary bytes into one-line, tab-free fields and back. AppendEscaped asks NamedEscape
 * for a short form and falls back to two hex digits; Unescape tries NamedUnescape and then the hex
 * form. The two switch tables must therefore stay mirror images, or a saved field would not read
 * back. No state is kept between calls.
 */
#include "engine/persist/PrefsEscaping.h"

#include "engine/persist/TextEncoding.h"

namespace eng::PrefsEscaping {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // The file is read as UTF-8: a byte of a malformed sequence is escaped, or it would come
            // back as U+FFFD and the key or text would change across a save.
            char32_t codePoint = 0;
            // The loop's own ++i supplies the last step: a 3-byte sequence at i = 5 adds 2 here,
            // and the next pass starts at 8.
            if (const std::size_t length = TextEncoding::Utf8SequenceAt(text, i, codePoint); length > 0) {
                out.append(text.substr(i, length));
                i += length - 1;
            } else {
                out += "\\x";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xF];
            }
            continue;
        }
        // Named forms go first, since tab, line feed and carriage return are also below 0x20 and
        // would otherwise be written as hex.
        if (const char* named = NamedEscape(c)) {
            out += named;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
}

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return std::nullopt;  // control characters are always escaped
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        if (const std::optional<char> named = NamedUnescape(text[i])) {
            out += *named;
            continue;
        }
        // With i on the `x`, three characters must remain: the `x` and its two digits.
        if (text[i] != 'x' || text.size() - i < 3) return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        // `\x1F` gives high 1 and low 15, so 16 | 15 = 31. Bytes from 0x80 up are possible too, so
        // the result need not be valid UTF-8.
        out += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return out;
}

const char* NamedEscape(char c) {
    switch (c) {
        case '\\':
            return "\\\\";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\r':
            return "\\r";
        default:
            return nullptr;
    }
}

std::optional<char> NamedUnescape(char letter) {
    switch (letter) {
        case '\\':
            return '\\';
        case 't':
            return '\t';
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        default:
            return std::nullopt;
    }
}

}  // namespace eng::PrefsEscaping
