/*
 * Turns a record and what it refers to into bytes, guided by ClassInfo member descriptions instead
 * of concrete types. Encoder::Run writes the stream header and then drains a queue that starts
 * with the root. Writing a record puts primitives and strings in place, while arrays and nested
 * records are given an id, referred to by it and queued, so their own records follow later under
 * the ids already promised. The id counter, the string table and the list of described classes are
 * shared by these steps, which makes the ids depend on the order members are visited.
 */
#include "engine/persist/nrbf/Encode.h"

#include <bit>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "engine/persist/nrbf/Wire.h"

namespace eng::nrbf {

namespace {

class Writer {
public:
    std::vector<std::uint8_t> bytes;

    void U8(std::uint8_t value) { bytes.push_back(value); }
    void I32(std::int32_t value) { Raw(&value, 4); }
    void Raw(const void* data, std::size_t size) {
        // Values are stored little-endian, as the machine holds them.
        static_assert(std::endian::native == std::endian::little);
        // An empty vector may hand over a null pointer, so zero bytes end here.
        if (size == 0) return;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
    // Length-prefixed UTF-8: the byte length in 7-bit groups, low group first.
    void Text(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        do {
            // A text of 300 bytes gets the prefix 0xAC 0x02: the low group 44 with the
            // continuation bit, then 300 >> 7 = 2. The test comes after the write, so an empty
            // text still gets its one byte 0.
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            if (length != 0) group |= 0x80;
            U8(group);
        } while (length != 0);
        Raw(text.data(), text.size());
    }
};

// An object whose record is still to be written.
struct Pending {
    MemberKind kind;            // Record, or the array member kind
    const void* data;           // the record object, or the array member's field
    const ClassInfo* info;      // the record's class, or a record array's element class
    const RecordFieldOps* ops;  // a record array's access
    std::int32_t id;
};

// Holds addresses of the caller's objects and fields in the queue and views of their texts in the
// string table, so the record must stay alive and unchanged until Run returns. Nothing is reset
// afterwards: one instance is good for one run.
class Encoder {
public:
    std::vector<std::uint8_t> Run(const ClassInfo& info, const void* object) {
        _out.bytes.reserve(512);
        _out.U8(wire::SerializedStreamHeader);
        _out.I32(wire::RootId);
        _out.I32(-1);  // no header objects
        _out.I32(1);   // version 1.0
        _out.I32(0);
        _queue.push_back({MemberKind::Record, object, &info, nullptr, wire::RootId});
        // Breadth first: each object's arrays and records follow it in the order they were met.
        for (std::size_t i = 0; i < _queue.size(); ++i) {
            // A copy, not a reference: writing this object may schedule others, and the growing
            // vector would then move its elements.
            const Pending pending = _queue[i];
            if (pending.kind == MemberKind::Record) {
                WriteRecord(*pending.info, pending.data, pending.id);
            } else {
                WriteArray(pending);
            }
        }
        _out.U8(wire::MessageEnd);
        return std::move(_out.bytes);
    }

private:
    // Reserves the id before the object is written, which is what lets the caller refer forward to
    // it. Earlier entries are not searched, so scheduling one address twice gives two objects with
    // two ids.
    std::int32_t Schedule(MemberKind kind, const void* data, const ClassInfo* info = nullptr,
                          const RecordFieldOps* ops = nullptr) {
        const std::int32_t id = _nextId++;
        _queue.push_back({kind, data, info, ops, id});
        return id;
    }

    void Reference(std::int32_t id) {
        _out.U8(wire::MemberReference);
        _out.I32(id);
    }

    void WriteLibrary() {
        // The root is a record and is written first, so this comes ahead of every class header and
        // record array that uses LibraryId.
        if (_libraryWritten) return;
        _libraryWritten = true;
        _out.U8(wire::BinaryLibrary);
        _out.I32(wire::LibraryId);
        _out.Text(wire::LibraryName);
    }

    void WriteClassHeader(const ClassInfo& info, std::int32_t id) {
        WriteLibrary();
        _out.U8(wire::ClassWithMembersAndTypes);
        _out.I32(id);
        _out.Text(info.name);
        _out.I32(static_cast<std::int32_t>(info.members.size()));
        // Three separate passes: all names, all type bytes, then the type details. Kinds that
        // reach the default case add nothing in the last pass, and the reader expects the same
        // grouping.
        for (const MemberInfo& member : info.members) _out.Text(member.name);
        for (const MemberInfo& member : info.members) _out.U8(wire::BinaryTypeOf(member.kind));
        for (const MemberInfo& member : info.members) {
            switch (wire::BinaryTypeOf(member.kind)) {
                case wire::Primitive:
                case wire::PrimitiveArray:
                    _out.U8(wire::PrimitiveCodeOf(member.kind));
                    break;
                case wire::Class:
                    if (member.kind == MemberKind::RecordArray) {
                        // For elements of class Item the member's type text is Item[]; the array's
                        // own record later carries the bare name Item.
                        _out.Text(member.nestedClass().name + "[]");
                    } else {
                        _out.Text(member.nestedClass().name);
                    }
                    _out.I32(wire::LibraryId);
                    break;
                default:
                    break;
            }
        }
        _out.I32(wire::LibraryId);
    }

    void WriteRecord(const ClassInfo& info, const void* object, std::int32_t id) {
        std::int32_t first = 0;
        // Classes are matched by the address of their ClassInfo, so each class needs one lasting
        // description. 0 can stand for "not seen" because no object gets that id.
        for (const auto& [seen, seenId] : _classIds) {
            if (seen == &info) first = seenId;
        }
        if (first != 0) {
            _out.U8(wire::ClassWithId);
            _out.I32(id);
            // If objects 1 and 5 share a class, object 5 is written as the ids 5 and 1 and then
            // its values; the names and types are taken from object 1.
            _out.I32(first);
        } else {
            _classIds.emplace_back(&info, id);
            WriteClassHeader(info, id);
        }
        for (const MemberInfo& member : info.members) WriteMember(member, member.field(object));
    }

    template <class T>
    bool ScheduleArray(MemberKind kind, const void* field) {
        const auto& array = *static_cast<const Array<T>*>(field);
        if (!array) return false;
        // What is queued is the address of the field, since the array writers cast it back to the
        // same Array type.
        Reference(Schedule(kind, field));
        return true;
    }

    void WriteMember(const MemberInfo& member, const void* field) {
        // Cleared by the array and record cases for a null member, which then becomes the
        // ObjectNull after the switch. Strings write their own null.
        bool written = true;
        switch (member.kind) {
            case MemberKind::Int32:
                _out.Raw(field, 4);
                break;
            case MemberKind::Int64:
                _out.Raw(field, 8);
                break;
            case MemberKind::Boolean:
                _out.U8(*static_cast<const bool*>(field) ? 1 : 0);
                break;
            case MemberKind::Single:
                _out.Raw(field, 4);
                break;
            case MemberKind::Double:
                _out.Raw(field, 8);
                break;
            case MemberKind::String:
                WriteString(*static_cast<const String*>(field));
                break;
            case MemberKind::Int32Array:
                written = ScheduleArray<std::int32_t>(member.kind, field);
                break;
            case MemberKind::Int64Array:
                written = ScheduleArray<std::int64_t>(member.kind, field);
                break;
            case MemberKind::BooleanArray:
                written = ScheduleArray<bool>(member.kind, field);
                break;
            case MemberKind::SingleArray:
                written = ScheduleArray<float>(member.kind, field);
                break;
            case MemberKind::DoubleArray:
                written = ScheduleArray<double>(member.kind, field);
                break;
            case MemberKind::StringArray:
                written = ScheduleArray<String>(member.kind, field);
                break;
            case MemberKind::RecordArray:
                written = member.recordOps->hasArray(field);
                // The access functions travel with the queue entry, because WriteRecordArray does
                // not know the element type and needs them for the size and the elements.
                if (written) Reference(Schedule(member.kind, field, &member.nestedClass(), member.recordOps));
                break;
            case MemberKind::Record: {
                const void* nested = member.recordOps->record(field);
                written = nested != nullptr;
                if (written) Reference(Schedule(MemberKind::Record, nested, &member.nestedClass()));
                break;
            }
        }
        if (!written) _out.U8(wire::ObjectNull);
    }

    void WriteString(const String& text) {
        if (!text) {
            _out.U8(wire::ObjectNull);
            return;
        }
        // The next free id is only offered here; _nextId moves on when the text is new. With
        // _nextId at 7, a new text becomes object 7, and meeting it again writes a reference to 7
        // without using up an id.
        const auto [it, isNew] = _strings.try_emplace(std::string_view(*text), _nextId);
        if (!isNew) {
            Reference(it->second);
            return;
        }
        _out.U8(wire::BinaryObjectString);
        _out.I32(_nextId++);
        _out.Text(*text);
    }

    // Null array elements are written as runs.
    void FlushNulls(std::size_t& count) {
        // The form depends on the length: 1 null takes one byte, 200 take two and 300 take five. A
        // count of 0 writes nothing, so callers can flush before each non-null element without
        // testing.
        if (count == 1) {
            _out.U8(wire::ObjectNull);
        } else if (count >= 2 && count <= 255) {
            _out.U8(wire::ObjectNullMultiple256);
            _out.U8(static_cast<std::uint8_t>(count));
        } else if (count > 255) {
            _out.U8(wire::ObjectNullMultiple);
            _out.I32(static_cast<std::int32_t>(count));
        }
        count = 0;
    }

    template <class T>
    void WritePrimitiveArray(const Pending& pending, wire::PrimitiveCode code) {
        const std::vector<T>& values = **static_cast<const Array<T>*>(pending.data);
        _out.U8(wire::ArraySinglePrimitive);
        _out.I32(pending.id);
        _out.I32(static_cast<std::int32_t>(values.size()));
        _out.U8(code);
        // std::vector<bool> packs its elements and has no data(), so Booleans go out one by one, a
        // byte each; other types are copied as one block.
        if constexpr (std::is_same_v<T, bool>) {
            for (const bool value : values) _out.U8(value ? 1 : 0);
        } else {
            _out.Raw(values.data(), values.size() * sizeof(T));
        }
    }

    void WriteStringArray(const Pending& pending) {
        const std::vector<String>& values = **static_cast<const StringArray*>(pending.data);
        _out.U8(wire::ArraySingleString);
        _out.I32(pending.id);
        _out.I32(static_cast<std::int32_t>(values.size()));
        std::size_t nulls = 0;
        // The elements null, null, "a", null become a run of 2, the text and a single null, while
        // the length written above counts all four.
        for (const String& value : values) {
            if (!value) {
                ++nulls;
                continue;
            }
            FlushNulls(nulls);
            WriteString(value);
        }
        FlushNulls(nulls);
    }

    void WriteRecordArray(const Pending& pending) {
        const ClassInfo& element = *pending.info;
        const RecordFieldOps& ops = *pending.ops;
        const std::size_t size = ops.size(pending.data);
        _out.U8(wire::BinaryArray);
        _out.I32(pending.id);
        _out.U8(wire::SingleArrayKind);
        _out.I32(1);  // rank
        _out.I32(static_cast<std::int32_t>(size));
        _out.U8(wire::Class);
        _out.Text(element.name);
        _out.I32(wire::LibraryId);
        std::size_t nulls = 0;
        for (std::size_t i = 0; i < size; ++i) {
            const void* value = ops.element(pending.data, i);
            if (value == nullptr) {
                ++nulls;
                continue;
            }
            FlushNulls(nulls);
            Reference(Schedule(MemberKind::Record, value, &element));
        }
        // Trailing nulls have no element after them to trigger the flush; without this the array
        // would hold fewer elements than its length says.
        FlushNulls(nulls);
    }

    void WriteArray(const Pending& pending) {
        switch (pending.kind) {
            case MemberKind::Int32Array:
                return WritePrimitiveArray<std::int32_t>(pending, wire::Int32);
            case MemberKind::Int64Array:
                return WritePrimitiveArray<std::int64_t>(pending, wire::Int64);
            case MemberKind::BooleanArray:
                return WritePrimitiveArray<bool>(pending, wire::Boolean);
            case MemberKind::SingleArray:
                return WritePrimitiveArray<float>(pending, wire::Single);
            case MemberKind::DoubleArray:
                return WritePrimitiveArray<double>(pending, wire::Double);
            case MemberKind::StringArray:
                return WriteStringArray(pending);
            // Only RecordArray gets here: Run sends Record to WriteRecord, and primitives and
            // strings are never queued.
            default:
                return WriteRecordArray(pending);
        }
    }

    Writer _out;
    // The lower ids belong to the root and the library.
    std::int32_t _nextId = wire::LibraryId + 1;
    bool _libraryWritten = false;
    std::vector<Pending> _queue;
    std::vector<std::pair<const ClassInfo*, std::int32_t>> _classIds;
    std::unordered_map<std::string_view, std::int32_t> _strings;
};

}  // namespace

std::vector<std::uint8_t> EncodeObject(const ClassInfo& info, const void* object) {
    // A new Encoder for each call, so ids and string sharing start afresh.
    return Encoder().Run(info, object);
}

}  // namespace eng::nrbf
