#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace waves {

/// One value of the key/value store: text, 32-bit integer, boolean, 32-bit float, or none. An entry
/// read with an unknown type tag, or with a value text its tag does not accept, holds none and keeps
/// its text and tag as read, so saving writes it back unchanged.
struct PrefsValue {
    enum class Kind { None, String, Int, Bool, Float };

    Kind kind = Kind::None;
    int intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    /// String: the text. None: the value field as read (still escaped).
    std::string text;
    /// None: the type tag as read.
    std::string tag;

    static PrefsValue Of(int value);
    static PrefsValue Of(float value);
    static PrefsValue Of(bool value);
    static PrefsValue Of(std::string value);
};

/// The text file format of the key/value store, apart from any file.
///
/// The file is the entries joined by "\n" (none after the last). An entry is the escaped key, tab,
/// the escaped value text, tab, the type tag ("System.String", "System.Int32", "System.Boolean",
/// "System.Single"). Escaping turns backslash, tab, newline and carriage return into `\\`, `\t`, `\n`
/// and `\r`, and reading undoes exactly these pairs in one pass, so every text reads back as it was
/// written. Numbers are invariant: integers in decimal digits, floats in the shortest of 7, 8 or 9
/// significant digits that reads back to the same float, with '.' (plain notation for decimal
/// exponents -5 < e < 7, otherwise "1.2345678E+07"), "NaN", "Infinity" and "-Infinity".
class PrefsStoreFile {
public:
    /// What the reader met on one line (counted from 1).
    struct Problem {
        enum class Kind {
            ShortLine,    ///< fewer than three fields: skipped
            ExtraFields,  ///< more than three fields: the first three were read
            UnknownTag,   ///< kept with no value
            BadValue,     ///< the value text does not suit the tag: kept with no value
        };
        Kind kind;
        int line = 0;
        int fieldCount = 0;
        std::string_view key;
        std::string_view tag;
    };

    /// Reads the text: `add` gets every entry in file order (a repeated key comes again), `report`
    /// every problem. An empty text or line is nothing; final "\r"s of a line and of its type tag are
    /// dropped.
    static void Parse(std::string_view text,
                      const std::function<void(std::string key, PrefsValue value)>& add,
                      const std::function<void(const Problem&)>& report);
    /// Appends one entry, after a "\n" when `out` is not empty.
    static void AppendEntry(std::string& out, std::string_view key, const PrefsValue& value);

    static std::string Escape(std::string_view text);
    static std::string Unescape(std::string_view text);
    /// The value as text, as the value field holds it unescaped; "" for none.
    static std::string ValueText(const PrefsValue& value);
    static const char* TypeTag(PrefsValue::Kind kind);

    static std::string FormatFloat(float value);
    /// The invariant float text, also with ',' as the decimal mark; no group separators.
    static bool TryParseFloat(std::string_view text, float& out);
};

}  // namespace waves
