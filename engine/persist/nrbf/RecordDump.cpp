/*
 * Turns a record into text by walking its ClassInfo and appending to one string, `out`. Record
 * visits the members in class order, Member picks the rendering by kind, and Nested goes back into
 * Record for records held in members or arrays, so recursion goes as deep as the data is nested.
 * The path grows on the way down and Line puts it before each value. The same data therefore gives
 * the same bytes, which lets two dumps be compared as plain text.
 */
#include "engine/persist/nrbf/RecordDump.h"

#include <cstdint>
#include <cstring>

#include "engine/core/runtime/NumberText.h"
#include "engine/persist/TextEncoding.h"

namespace eng::nrbf {

namespace {

void AppendHex(std::string& out, std::uint64_t value, int digits) {
    // Goes from the highest digit to the lowest, so leading zeros are kept and bits above `digits`
    // places are dropped: 0xE9 with 4 digits uses shifts 12, 8, 4, 0 and gives 00E9.
    static constexpr char Digits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += Digits[(value >> shift) & 0xF];
}

void AppendUnit(std::string& out, char32_t unit) {
    out += "\\u";
    AppendHex(out, unit, 4);
}

// Steps through the UTF-8 text one code point at a time. Line breaks and other control characters
// leave as escapes, so a string value cannot split its output line.
void AppendQuoted(std::string& out, std::string_view text) {
    out += '"';
    char32_t c = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = TextEncoding::Utf8SequenceAt(text, i, c);
        // Length 0 means no sequence could be read here. One byte is replaced by U+FFFD and
        // skipped, which keeps the loop moving and lets the next byte start afresh.
        if (length == 0) {
            c = 0xFFFD;
            length = 1;
        }
        i += length;
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c >= 0x10000) {
            // Code points above U+FFFF need a surrogate pair. For U+1F600 the remainder is 0xF600:
            // its upper bits 0x3D give D83D and its low ten bits 0x200 give DE00.
            AppendUnit(out, 0xD800 + ((c - 0x10000) >> 10));
            AppendUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            AppendUnit(out, c);
        }
    }
    out += '"';
}

class Dumper {
public:
    std::string out;

    // Writes only the members. The line naming the class must already have been written by the
    // caller, DumpObject or Nested. The path is empty only at the root, whose members then get no
    // leading dot.
    void Record(const ClassInfo& info, const void* object, const std::string& path) {
        for (const MemberInfo& member : info.members) {
            const std::string memberPath = path.empty() ? member.name : path + "." + member.name;
            Member(member, member.field(object), memberPath);
        }
    }

private:
    void Line(const std::string& path, std::string_view value) {
        out += path;
        out += " = ";
        out += value;
        out += '\n';
    }

    // The last branch takes whatever is not listed before it, which for the calls in Member is
    // double. A new primitive type needs its own branch, or it would be copied as 8 bytes and
    // labelled double.
    template <class T>
    static std::string Primitive(const T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "bool true" : "bool false";
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            return "int32 " + FormatInt(value);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            return "int64 " + FormatInt(value);
        } else if constexpr (std::is_same_v<T, float>) {
            // The bits are copied rather than formatted, so no rounding is involved and -0 differs
            // from 0, as do NaNs with different payloads. 1.0f gives 0x3F800000.
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            std::string text = "single 0x";
            AppendHex(text, bits, 8);
            return text;
        } else {
            std::uint64_t bits;
            std::memcpy(&bits, &value, 8);
            std::string text = "double 0x";
            AppendHex(text, bits, 16);
            return text;
        }
    }

    // Null and empty stay distinct: a null string gives null, an empty one gives string "".
    static std::string StringValue(const String& value) {
        if (!value) return "null";
        std::string text = "string ";
        AppendQuoted(text, *value);
        return text;
    }

    static std::string Index(const std::string& path, std::size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    template <class T>
    void PrimitiveArray(const void* field, const std::string& path) {
        const auto& array = *static_cast<const Array<T>*>(field);
        if (!array) return Line(path, "null");
        Line(path, "array " + std::to_string(array->size()));
        // Naming T converts the element to T first, which matters for containers such as
        // std::vector<bool> that return a proxy instead of a bool. An empty array ends with its
        // "array 0" line and so differs from a null one.
        for (std::size_t i = 0; i < array->size(); ++i) Line(Index(path, i), Primitive<T>((*array)[i]));
    }

    // The header line and the members share one path: the header uses it as it stands, and Record
    // extends it with a dot and the member name.
    void Nested(const ClassInfo& info, const void* object, const std::string& path) {
        if (object == nullptr) return Line(path, "null");
        Line(path, "record " + info.name);
        Record(info, object, path);
    }

    // `field` must point to exactly the type that member.kind stands for, since the casts from
    // void are unchecked. A new kind needs a case here, or its member would produce no line.
    void Member(const MemberInfo& member, const void* field, const std::string& path) {
        switch (member.kind) {
            case MemberKind::Int32:
                return Line(path, Primitive(*static_cast<const std::int32_t*>(field)));
            case MemberKind::Int64:
                return Line(path, Primitive(*static_cast<const std::int64_t*>(field)));
            case MemberKind::Boolean:
                return Line(path, Primitive(*static_cast<const bool*>(field)));
            case MemberKind::Single:
                return Line(path, Primitive(*static_cast<const float*>(field)));
            case MemberKind::Double:
                return Line(path, Primitive(*static_cast<const double*>(field)));
            case MemberKind::String:
                return Line(path, StringValue(*static_cast<const String*>(field)));
            case MemberKind::Int32Array:
                return PrimitiveArray<std::int32_t>(field, path);
            case MemberKind::Int64Array:
                return PrimitiveArray<std::int64_t>(field, path);
            case MemberKind::BooleanArray:
                return PrimitiveArray<bool>(field, path);
            case MemberKind::SingleArray:
                return PrimitiveArray<float>(field, path);
            case MemberKind::DoubleArray:
                return PrimitiveArray<double>(field, path);
            case MemberKind::StringArray: {
                const auto& array = *static_cast<const StringArray*>(field);
                if (!array) return Line(path, "null");
                Line(path, "array " + std::to_string(array->size()));
                for (std::size_t i = 0; i < array->size(); ++i)
                    Line(Index(path, i), StringValue((*array)[i]));
                return;
            }
            // The element type is unknown here, so the array is reached only through recordOps,
            // while nestedClass() supplies the layout for walking each element. Null elements are
            // left to Nested, which still gives them a line, so indexes stay aligned with the
            // array.
            case MemberKind::RecordArray: {
                const RecordFieldOps& ops = *member.recordOps;
                if (!ops.hasArray(field)) return Line(path, "null");
                const std::size_t size = ops.size(field);
                Line(path, "array " + std::to_string(size));
                for (std::size_t i = 0; i < size; ++i)
                    Nested(member.nestedClass(), ops.element(field, i), Index(path, i));
                return;
            }
            case MemberKind::Record:
                return Nested(member.nestedClass(), member.recordOps->record(field), path);
        }
    }
};

}  // namespace

// `object` must be a live instance of the class `info` describes; unlike in Nested, null is not
// handled at the root.
std::string DumpObject(const ClassInfo& info, const void* object) {
    Dumper dumper;
    dumper.out = "record " + info.name + "\n";
    dumper.Record(info, object, "");
    // The move is needed because `out` is a member of a local, which a return statement would
    // otherwise copy.
    return std::move(dumper.out);
}

}  // namespace eng::nrbf
