/*
 * Converts between preference entries and text with one entry per line: key, value and type tag,
 * separated by tabs. Parse splits the text, unescapes the key, turns the value into the type its
 * tag names and passes each entry to a callback, with problems going to a second one. AppendEntry
 * does the reverse. An entry whose value cannot be read keeps its raw text and tag, so that it can
 * be written back as it was.
 */
#include "waves/core/PrefsStoreFile.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/SignificantDigits.h"
#include "engine/persist/PrefsEscaping.h"

namespace waves {

namespace {

constexpr char kLineSeparator = '\n';
constexpr char kFieldSeparator = '\t';
// These tags are part of the stored text: an entry of 10 under the key "score" ends in
// System.Int32. Changing one makes entries already stored under it read as unknown.
constexpr const char* kStringTag = "System.String";
constexpr const char* kIntTag = "System.Int32";
constexpr const char* kBoolTag = "System.Boolean";
constexpr const char* kFloatTag = "System.Single";
// Floats are written in plain notation for decimal exponents -5 < e < 7 whatever their digit count.
constexpr int kPlainBelow = 7;

// Keeps the field still escaped, because AppendEntry writes such a value without escaping it
// again.
PrefsValue Unreadable(std::string_view field, std::string_view tag) {
    PrefsValue value;
    value.text = std::string(field);
    value.tag = std::string(tag);
    return value;
}

// The typed value of a field, or none when the tag is unknown (`known` false) or the text does not
// suit it.
std::optional<PrefsValue> ReadValue(std::string_view tag, std::string_view field, bool& known) {
    known = true;
    // Any text suits a string, so this branch cannot fail; the others return none when parsing
    // fails, with `known` left true.
    if (tag == kStringTag) return PrefsValue::Of(PrefsStoreFile::Unescape(field));
    const std::string text = PrefsStoreFile::Unescape(field);
    if (tag == kIntTag) {
        int value = 0;
        if (eng::TryParseInt(text, value)) return PrefsValue::Of(value);
        return std::nullopt;
    }
    if (tag == kBoolTag) {
        bool value = false;
        if (eng::TryParseBool(text, value)) return PrefsValue::Of(value);
        return std::nullopt;
    }
    if (tag == kFloatTag) {
        float value = 0.0f;
        if (PrefsStoreFile::TryParseFloat(text, value)) return PrefsValue::Of(value);
        return std::nullopt;
    }
    known = false;
    return std::nullopt;
}

}  // namespace

PrefsValue PrefsValue::Of(int value) {
    PrefsValue v;
    v.kind = Kind::Int;
    v.intValue = value;
    return v;
}

PrefsValue PrefsValue::Of(float value) {
    PrefsValue v;
    v.kind = Kind::Float;
    v.floatValue = value;
    return v;
}

PrefsValue PrefsValue::Of(bool value) {
    PrefsValue v;
    v.kind = Kind::Bool;
    v.boolValue = value;
    return v;
}

PrefsValue PrefsValue::Of(std::string value) {
    PrefsValue v;
    v.kind = Kind::String;
    v.text = std::move(value);
    return v;
}

// Calls back during the parse, in line order, and does not look for repeated keys; `add` has to
// settle those. The field views point into `text`, which must stay alive and unchanged until the
// call returns.
void PrefsStoreFile::Parse(std::string_view text, const std::function<void(std::string, PrefsValue)>& add,
                           const std::function<void(const Problem&)>& report) {
    std::vector<std::string_view> fields;
    int line = 0;
    std::size_t start = 0;
    // The last piece sets `start` to one past the size, which ends the loop. Text ending in a line
    // break yields one more empty piece, which is skipped.
    while (start <= text.size()) {
        std::size_t end = text.find(kLineSeparator, start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view piece = text.substr(start, end - start);
        start = end + 1;
        // Counted before empty lines are skipped, so reported numbers start at 1 and match the
        // text.
        ++line;
        while (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
        if (piece.empty()) continue;

        fields.clear();
        std::size_t fieldStart = 0;
        // Empty fields are kept: two tabs in a row give an empty value between key and tag, which
        // is a valid empty string.
        while (true) {
            const std::size_t tab = piece.find(kFieldSeparator, fieldStart);
            fields.push_back(
                piece.substr(fieldStart, tab == std::string_view::npos ? tab : tab - fieldStart));
            if (tab == std::string_view::npos) break;
            fieldStart = tab + 1;
        }
        const int count = static_cast<int>(fields.size());
        // Without a tag the value has no type, so the line is reported and not added.
        if (count < 3) {
            report(Problem{Problem::Kind::ShortLine, line, count, {}, {}});
            continue;
        }
        // The tag ends the line when the entry is written: a final "\r" would be lost on the next read.
        while (!fields[2].empty() && fields[2].back() == '\r') fields[2].remove_suffix(1);
        // Unescaping comes after the split, so a separator restored from an escape cannot divide a
        // field.
        std::string key = Unescape(fields[0]);
        // An entry with extra fields is still read from its first three; the rest are only
        // counted.
        if (count > 3) report(Problem{Problem::Kind::ExtraFields, line, count, key, {}});
        bool known = true;
        std::optional<PrefsValue> value = ReadValue(fields[2], fields[1], known);
        if (!value) {
            report(Problem{known ? Problem::Kind::BadValue : Problem::Kind::UnknownTag, line, count, key,
                           fields[2]});
            // The entry is added even though its value failed, so the key and its raw text are not
            // lost to the caller.
            value = Unreadable(fields[1], fields[2]);
        }
        add(std::move(key), std::move(*value));
    }
}

void PrefsStoreFile::AppendEntry(std::string& out, std::string_view key, const PrefsValue& value) {
    // The separator goes before each entry but the first, so the text has no trailing line break.
    // `out` must therefore be empty or end with a complete entry.
    if (!out.empty()) out += kLineSeparator;
    out += Escape(key);
    out += kFieldSeparator;
    if (value.kind == PrefsValue::Kind::None) {
        out += value.text;  // as read
        out += kFieldSeparator;
        out += value.tag;
        return;
    }
    out += Escape(ValueText(value));
    out += kFieldSeparator;
    out += TypeTag(value.kind);
}

std::string PrefsStoreFile::Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (const char* named = eng::PrefsEscaping::NamedEscape(c)) {
            out += named;
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes Escape in one pass from left to right. A backslash at the very end has no partner and is
// kept as it is.
std::string PrefsStoreFile::Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const std::optional<char> named = eng::PrefsEscaping::NamedUnescape(text[i + 1]);
        if (!named) {
            out += c;  // not one of ours: the backslash stays, the next character is read on its own
            continue;
        }
        out += *named;
        // Steps over the second character of the pair, so it is not copied or taken for the start
        // of another escape.
        ++i;
    }
    return out;
}

// The text is not yet escaped; AppendEntry does that. A value of kind None gives an empty string
// here, which is why AppendEntry handles that kind first.
std::string PrefsStoreFile::ValueText(const PrefsValue& value) {
    switch (value.kind) {
        case PrefsValue::Kind::String:
            return value.text;
        case PrefsValue::Kind::Int:
            return eng::FormatInt(value.intValue);
        case PrefsValue::Kind::Bool:
            return eng::FormatBool(value.boolValue);
        case PrefsValue::Kind::Float:
            return FormatFloat(value.floatValue);
        case PrefsValue::Kind::None:
            break;
    }
    return {};
}

const char* PrefsStoreFile::TypeTag(PrefsValue::Kind kind) {
    switch (kind) {
        case PrefsValue::Kind::String:
            return kStringTag;
        case PrefsValue::Kind::Int:
            return kIntTag;
        case PrefsValue::Kind::Bool:
            return kBoolTag;
        case PrefsValue::Kind::Float:
            return kFloatTag;
        case PrefsValue::Kind::None:
            break;
    }
    return "";
}

// Finds the shortest of seven, eight or nine digits that reads back to the same bits. 16777216
// needs eight: at seven it becomes 16777220, a different float.
std::string PrefsStoreFile::FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Negative zero equals 0.0f, so the sign bit has to be asked for to keep it through a write
    // and read.
    if (value == 0.0f) return std::signbit(value) ? "-0" : "0";
    // Seven digits where they read back exactly, so most values look as people write them.
    for (int digits = 7; digits < 9; ++digits) {
        std::string text = eng::FormatSignificant(value, digits, kPlainBelow);
        float back = 0.0f;
        if (eng::TryParseFloat(text, back) &&
            std::bit_cast<std::uint32_t>(back) == std::bit_cast<std::uint32_t>(value))
            return text;
    }
    return eng::FormatSignificant(value, 9, kPlainBelow);  // always exact
}

bool PrefsStoreFile::TryParseFloat(std::string_view text, float& out) {
    // Either locale's decimal mark, and never a group separator: "1,5" is 1.5, "1,000.5" is nothing.
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return eng::TryParseFloat(text, out);
    // A second comma, or a comma together with a point, is refused before any parsing, and `out`
    // is left untouched.
    if (text.find(',', comma + 1) != std::string_view::npos || text.find('.') != std::string_view::npos)
        return false;
    std::string dotted(text);
    dotted[comma] = '.';
    return eng::TryParseFloat(dotted, out);
}

}  // namespace waves
