/*
 * Parses the byte stream into a flat table: objects, the values they contain, and a map from id to
 * object. Parser::Run reads the header and then one record after another up to the end record,
 * with recursion for objects that stand inline in members or elements. An object enters the table
 * only after its content was read, and it names a range of values or of input bytes instead of
 * holding data. The first violation ends the parse through Fail with a kind and an offset. Whether
 * referenced ids exist is checked last, since a reference may come before its object.
 */
#include "engine/persist/nrbf/ObjectTable.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/core/runtime/Format.h"
#include "engine/persist/TextEncoding.h"
#include "engine/persist/nrbf/Registry.h"

namespace eng::nrbf::detail {

namespace {

// The kinds that define an object with an id of its own. Run accepts them between records and
// ReadReference accepts them as inline values; nulls, references and library records are handled
// separately.
bool IsObjectRecord(std::uint8_t type) {
    switch (type) {
        case wire::ClassWithId:
        case wire::ClassWithMembersAndTypes:
        case wire::BinaryObjectString:
        case wire::BinaryArray:
        case wire::ArraySinglePrimitive:
        case wire::ArraySingleObject:
        case wire::ArraySingleString:
            return true;
        default:
            return false;
    }
}

// Both array forms that carry a primitive code test it here before ReadPrimitives uses it to find
// the element size.
bool IsSupportedPrimitive(std::uint8_t code) {
    return code == wire::Boolean || code == wire::Int32 || code == wire::Int64 || code == wire::Single ||
           code == wire::Double;
}

// The high half of the byte picks the first digit and the low half the second, so 22 gives 0x16.
std::string Hex(std::uint8_t byte) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    return {'0', 'x', Digits[byte >> 4], Digits[byte & 0xF]};
}

// Reads the records of the stream into a table, checking every layout against the registry.
class Parser {
public:
    // The limits are kept by reference and must outlive the parser.
    Parser(std::span<const std::uint8_t> data, const DecodeLimits& limits) : _data(data), _limits(limits) {
        table.data = data;
    }

    ObjectTable table;

    void Run() {
        ReadHeader();
        for (;;) {
            const std::size_t at = _pos;
            // Data that stops exactly between two records is still incomplete. Testing here names
            // the missing end record, where U8 would only say that the data ends early.
            if (_pos >= _data.size()) Fail(Kind::Truncated, "the stream has no end record", at);
            const std::uint8_t type = U8();
            if (type == wire::MessageEnd) break;
            if (type == wire::BinaryLibrary) {
                ReadLibrary();
            } else if (IsObjectRecord(type)) {
                // Top-level objects start at depth 1 whatever refers to them; only inline nesting
                // raises the depth.
                ReadObject(type, at, 1);
            } else {
                FailRecord(type, at);
            }
        }
        if (_pos != _data.size()) Fail(Kind::Corrupt, "bytes follow the end record", _pos);
        // Every reference names a defined object, also where nothing reachable from the root uses it.
        for (const Value& value : table.values) {
            // Inline objects are stored as references too, and they pass because their ids were
            // added when they were read.
            if (value.tag == Value::Reference && !table.ids.contains(value.number)) {
                Fail(Kind::Corrupt, Format("a reference to unknown id {0}", value.number), value.offset);
            }
        }
    }

private:
    // --- raw reads, all bounds-checked ---

    void Need(std::size_t n) {
        // Written as a subtraction so that a huge n cannot wrap the sum _pos + n. It relies on
        // _pos not being past the end.
        if (_data.size() - _pos < n) Fail(Kind::Truncated, "the data ends early", _pos);
    }
    std::uint8_t U8() {
        Need(1);
        return _data[_pos++];
    }
    std::int32_t I32() {
        Need(4);
        std::int32_t value;
        // Copied because the value may start at any byte, where reading through a cast pointer
        // would need alignment. The bytes are taken in the machine's order, which matches the
        // stream on a little-endian machine.
        std::memcpy(&value, _data.data() + _pos, 4);
        _pos += 4;
        return value;
    }
    std::uint64_t Bits(std::size_t size) {
        Need(size);
        // Starting from zero keeps the bytes above size at 0: an Int32 of -1 becomes
        // 0x00000000FFFFFFFF, without sign extension, and a Boolean byte can be compared as a
        // plain number. size must be at most 8.
        std::uint64_t value = 0;
        std::memcpy(&value, _data.data() + _pos, size);
        _pos += size;
        return value;
    }
    std::size_t Left() const { return _data.size() - _pos; }

    // The length of a text: 7-bit groups, low first, at most 5 bytes.
    std::uint32_t TextLength() {
        const std::size_t at = _pos;
        std::uint32_t length = 0;
        for (int i = 0; i < 5; ++i) {
            if (_pos >= _data.size()) Fail(Kind::Truncated, "the data ends inside a length prefix", at);
            const std::uint8_t group = _data[_pos++];
            // The fifth group is shifted by 28, so only its low three bits fit and the largest
            // length is 0x7FFFFFFF. A continuation bit makes the group at least 0x80, so a sixth
            // byte is ruled out by the same test.
            if (i == 4 && group > 0x07) {
                Fail(Kind::Corrupt, "a length prefix longer than 5 bytes or too large", at);
            }
            length |= static_cast<std::uint32_t>(group & 0x7F) << (7 * i);
            if ((group & 0x80) == 0) return length;
        }
        Fail(Kind::Corrupt, "a length prefix longer than 5 bytes", at);
    }

    // A length-prefixed UTF-8 text.
    std::string_view Text() {
        const std::size_t at = _pos;
        const std::uint32_t length = TextLength();
        // Tested before the bytes are known to exist, so an oversized length is reported as over
        // the limit even when the data is also too short.
        if (length > _limits.maxStringBytes) {
            Fail(Kind::LimitExceeded,
                 Format("a text of {0} bytes, over the limit of {1}", length, _limits.maxStringBytes), at);
        }
#ifndef ENG_FUZZ_PLANTED_FAULT  // the fuzz harness's self-test builds the reader without this check
        // The view below spans length bytes from _pos, and the UTF-8 check reads them, so they
        // must exist first.
        Need(length);
#endif
        // A view into the input, not a copy; ReadObject relies on that when it subtracts the start
        // of the data to get an offset.
        const std::string_view text(reinterpret_cast<const char*>(_data.data()) + _pos, length);
        if (!TextEncoding::IsValidUtf8(text)) Fail(Kind::Corrupt, "a text that is not valid UTF-8", _pos);
        _pos += length;
        return text;
    }

    [[noreturn]] void FailRecord(std::uint8_t type, std::size_t at) {
        // Each case is Corrupt and only the message differs: the first group is valid in some
        // places but not where it was found, the second is never accepted in these files.
        switch (type) {
            case wire::MemberReference:
            case wire::ObjectNull:
            case wire::ObjectNullMultiple:
            case wire::ObjectNullMultiple256:
                Fail(Kind::Corrupt, Format("record kind {0} out of place", Hex(type)), at);
            case wire::SerializedStreamHeader:
            case wire::SystemClassWithMembers:
            case wire::ClassWithMembers:
            case wire::SystemClassWithMembersAndTypes:
            case wire::MemberPrimitiveTyped:
            case 0x15:  // method call
            case 0x16:  // method return
                Fail(Kind::Corrupt, Format("record kind {0} is not allowed in a record file", Hex(type)), at);
            default:
                Fail(Kind::Corrupt, Format("unknown record kind {0}", Hex(type)), at);
        }
    }

    // --- records ---

    void ReadHeader() {
        if (_data.empty()) Fail(Kind::Truncated, "the data is empty", 0);
        if (_data[0] != wire::SerializedStreamHeader) Fail(Kind::NotThisFormat, "no stream header", 0);
        ++_pos;
        // The four numbers lie at bytes 1, 5, 9 and 13, which is where the fixed offsets below
        // come from. All are read before any is judged, so a header cut short is reported as
        // truncated.
        table.rootId = I32();
        // Any other header id announces header records, which a record file never has.
        const std::int32_t headerId = I32();
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        // Judged ahead of the ids: with another version the data may not be this format at all, so
        // NotThisFormat takes precedence over Corrupt.
        if (major != 1 || minor != 0) Fail(Kind::NotThisFormat, "an unknown stream version", 9);
        if (table.rootId <= 0)
            Fail(Kind::Corrupt, Format("the root id {0} is not positive", table.rootId), 1);
        if (headerId != -1) Fail(Kind::Corrupt, Format("a header id {0} instead of -1", headerId), 5);
    }

    void ReadLibrary() {
        const std::size_t at = _pos;
        const std::int32_t id = I32();
        if (id <= 0) Fail(Kind::Corrupt, Format("a library id {0} that is not positive", id), at);
        const std::string_view name = Text();
        // Several library records may appear under different ids, as long as each carries this one
        // name.
        if (name != wire::LibraryName) Fail(Kind::OtherLibrary, Format("another library '{0}'", name), at);
        for (const std::int32_t known : _libraries) {
            if (known == id) Fail(Kind::Corrupt, Format("library id {0} given twice", id), at);
        }
        _libraries.push_back(id);
    }

    // Unlike objects, libraries cannot be referred to in advance: the id must come from a library
    // record already read.
    void CheckLibrary(std::int32_t id, std::size_t at) {
        for (const std::int32_t known : _libraries) {
            if (known == id) return;
        }
        Fail(Kind::Corrupt, Format("library id {0} has no library record before it", id), at);
    }

    std::uint32_t AddObject(Object object, std::size_t at) {
        // Negative ids pass. ReadReference takes only positive ids from reference records, so an
        // object with a negative id can be used only where it stands inline.
        if (object.id == 0) Fail(Kind::Corrupt, "an object id of 0", at);
        // With a limit of 100,000 the object after the 100,000th fails. Objects still being read
        // are not counted until their content is complete.
        if (table.objects.size() >= static_cast<std::size_t>(_limits.maxObjects)) {
            Fail(Kind::LimitExceeded, Format("more than {0} objects", _limits.maxObjects), at);
        }
        const auto index = static_cast<std::uint32_t>(table.objects.size());
        // The map stores the position the object is about to take in the list, so the two must
        // grow together. An id already present leaves the map unchanged and fails.
        if (!table.ids.try_emplace(object.id, index).second) {
            Fail(Kind::Corrupt, Format("object id {0} given twice", object.id), at);
        }
        object.offset = static_cast<std::uint32_t>(at);
        table.objects.push_back(object);
        return index;
    }

    // One object record whose kind byte at `at` was read.
    void ReadObject(std::uint8_t type, std::size_t at, int depth) {
        // Checked before the content is read, which bounds the recursion through ReadReference.
        // With maxDepth 16 an object at depth 17 fails, and an inline string counts as a level
        // just as records and arrays do.
        if (depth > _limits.maxDepth) {
            Fail(Kind::LimitExceeded, Format("objects nested deeper than {0}", _limits.maxDepth), at);
        }
        switch (type) {
            case wire::BinaryObjectString: {
                Object object{ObjectKind::String};
                object.id = I32();
                const std::string_view text = Text();
                // For a string, first is a byte offset into the input and count a number of bytes.
                // For records and for string or record arrays the same fields are an index into
                // table.values and a number of entries.
                object.first =
                    static_cast<std::uint32_t>(text.data() - reinterpret_cast<const char*>(_data.data()));
                object.count = static_cast<std::uint32_t>(text.size());
                AddObject(object, at);
                return;
            }
            case wire::ClassWithMembersAndTypes:
                return ReadClass(at, depth, true);
            case wire::ClassWithId:
                return ReadClass(at, depth, false);
            case wire::ArraySinglePrimitive: {
                Object object{ObjectKind::PrimitiveArray};
                object.id = I32();
                object.length = ArrayLength();
                const std::uint8_t code = U8();
                if (!IsSupportedPrimitive(code)) {
                    Fail(Kind::Corrupt, Format("primitive type {0}", code), _pos - 1);
                }
                object.code = static_cast<wire::PrimitiveCode>(code);
                ReadPrimitives(object, at);
                return;
            }
            case wire::ArraySingleObject:
            case wire::ArraySingleString: {
                // Neither of these kinds names an element class, so info is not set here;
                // ReadBinaryArray sets it for the arrays that do.
                Object object{type == wire::ArraySingleString ? ObjectKind::StringArray
                                                              : ObjectKind::RecordArray};
                object.id = I32();
                object.length = ArrayLength();
                ReadElements(object, at, depth);
                return;
            }
            case wire::BinaryArray:
                return ReadBinaryArray(at, depth);
            default:
                FailRecord(type, at);
        }
    }

    std::int32_t ArrayLength() {
        const std::size_t at = _pos;
        const std::int32_t length = I32();
        // Ruling out negative lengths here is what makes the later conversions to std::size_t
        // sound. A length of 0 is accepted and gives an empty array.
        if (length < 0) Fail(Kind::Corrupt, Format("an array length of {0}", length), at);
        if (length > _limits.maxArrayLength) {
            Fail(Kind::LimitExceeded,
                 Format("an array of {0} elements, over the limit of {1}", length, _limits.maxArrayLength),
                 at);
        }
        return length;
    }

    void ReadPrimitives(Object& object, std::size_t at) {
        const std::size_t size = wire::PrimitiveSize(object.code);
        const std::size_t bytes = static_cast<std::size_t>(object.length) * size;
        // The elements stay in the input and only their byte offset is kept, so all of them must
        // be present: 1,000 Int64 values need 8,000 bytes left.
        if (bytes > Left()) Fail(Kind::Truncated, "an array longer than the bytes left", at);
        object.first = static_cast<std::uint32_t>(_pos);
        // Every bit pattern is some number, but a bool has only two values, so Booleans are looked
        // at one by one.
        if (object.code == wire::Boolean) {
            for (std::size_t i = 0; i < bytes; ++i) {
                if (_data[_pos + i] > 1) Fail(Kind::Corrupt, "a Boolean that is neither 0 nor 1", _pos + i);
            }
        }
        _pos += bytes;
        AddObject(object, at);
    }

    void ReadBinaryArray(std::size_t at, int depth) {
        const std::int32_t id = I32();
        const std::size_t kindAt = _pos;
        if (U8() != wire::SingleArrayKind) Fail(Kind::Corrupt, "an array kind other than single", kindAt);
        const std::int32_t rank = I32();
        // One dimension means that the single length read next is the whole size. The rank starts
        // right behind the kind byte, hence kindAt + 1.
        if (rank != 1) Fail(Kind::Corrupt, Format("an array of rank {0}", rank), kindAt + 1);
        const std::int32_t length = ArrayLength();
        const std::size_t typeAt = _pos;
        const std::uint8_t elementType = U8();
        if (elementType == wire::Class) {
            const std::string_view name = Text();
            // The library id stands between the class name and the elements. It is checked before
            // the registry lookup, so a missing library is reported ahead of an unregistered
            // class.
            CheckLibrary(I32(), typeAt);
            Object object{ObjectKind::RecordArray};
            object.id = id;
            object.length = length;
            object.info = Registry::Find(name);
            if (object.info == nullptr) {
                Fail(Kind::UnregisteredClass, Format("unregistered class '{0}'", name), typeAt + 1);
            }
            ReadElements(object, at, depth);
        } else if (elementType == wire::Primitive) {
            const std::uint8_t code = U8();
            if (!IsSupportedPrimitive(code)) {
                Fail(Kind::Corrupt, Format("primitive type {0}", code), _pos - 1);
            }
            Object object{ObjectKind::PrimitiveArray};
            object.id = id;
            object.length = length;
            object.code = static_cast<wire::PrimitiveCode>(code);
            ReadPrimitives(object, at);
        } else if (elementType == wire::String) {
            Object object{ObjectKind::StringArray};
            object.id = id;
            object.length = length;
            ReadElements(object, at, depth);
        } else {
            Fail(Kind::Corrupt, Format("an array of binary type {0}", elementType), typeAt);
        }
    }

    // The elements of a string or record array: references, inline objects and null runs.
    void ReadElements(Object& object, std::size_t at, int depth) {
        // Collected apart from table.values, because inline elements append their own values there
        // while this loop runs. Adding the block at the end keeps this array's entries contiguous.
        std::vector<Value> elements;
        // Each entry takes at least one byte of input, so the bytes left bound the number of
        // entries: a claimed length of 1,000,000 with 20 bytes left reserves room for 20.
        elements.reserve(std::min(static_cast<std::size_t>(object.length), Left()));
        std::int64_t filled = 0;
        while (filled < object.length) {
            const std::size_t valueAt = _pos;
            const std::uint8_t type = U8();
            Value value;
            value.offset = static_cast<std::uint32_t>(valueAt);
            if (type == wire::ObjectNullMultiple256 || type == wire::ObjectNullMultiple) {
                const std::int32_t run = type == wire::ObjectNullMultiple ? I32() : U8();
                // A run fills at least one element and never passes the declared length: with 4
                // elements left, a run of 5 fails. This keeps filled from overshooting, so the
                // loop ends exactly at length.
                if (run <= 0 || run > object.length - filled) {
                    Fail(Kind::Corrupt,
                         Format("a run of {0} nulls in an array with {1} elements left", run,
                                object.length - filled),
                         valueAt);
                }
                // One entry stands for the whole run. An array of 5 holding a reference, 3 nulls
                // and a reference ends with count 3 and length 5, so an entry's index is not its
                // element's index.
                value.tag = Value::Nulls;
                value.number = run;
                filled += run;
                elements.push_back(value);
                continue;
            }
            // A library record may stand between elements, for instance ahead of an inline object
            // that needs it. It fills no element.
            if (type == wire::BinaryLibrary) {
                ReadLibrary();
                continue;
            }
            ReadReference(type, valueAt, depth, value);
            elements.push_back(value);
            ++filled;
        }
        object.first = static_cast<std::uint32_t>(table.values.size());
        object.count = static_cast<std::uint32_t>(elements.size());
        table.values.insert(table.values.end(), elements.begin(), elements.end());
        AddObject(object, at);
    }

    // A null, a reference or an inline object, whose kind byte was read.
    void ReadReference(std::uint8_t type, std::size_t at, int depth, Value& value) {
        // Expects value.offset to be set by the caller. Whether the object suits the member or
        // element type is not decided here; a forward reference has no object to look at yet.
        if (type == wire::ObjectNull) {
            value.tag = Value::Null;
        } else if (type == wire::MemberReference) {
            value.tag = Value::Reference;
            value.number = I32();
            if (value.number <= 0) {
                Fail(Kind::Corrupt,
                     Format("a reference to id {0}, where referenced ids are positive", value.number), at);
            }
        } else if (IsObjectRecord(type)) {
            ReadObject(type, at, depth + 1);
            value.tag = Value::Reference;
            // The inline object is the last one in the table, because AddObject runs after
            // everything nested in it was read. Taking its id turns the inline form into an
            // ordinary reference.
            value.number = table.objects.back().id;
        } else {
            FailRecord(type, at);
        }
    }

    void ReadClass(std::size_t at, int depth, bool withTypes) {
        Object object{ObjectKind::Record};
        object.id = I32();
        if (withTypes) {
            object.info = ReadClassLayout();
            // Entered before the members are read, so an inline record of the same class inside
            // this one can already name it. Only records that carry a layout are entered, and a
            // metadata id must be one of theirs.
            _classes.emplace(object.id, object.info);
        } else {
            const std::size_t metaAt = _pos;
            const std::int32_t metadataId = I32();
            const auto it = _classes.find(metadataId);
            if (it == _classes.end()) {
                Fail(Kind::Corrupt, Format("class id {0} names no earlier class record", metadataId), metaAt);
            }
            object.info = it->second;
        }
        // Member values: slots first, since inline objects add their own values as they are read.
        const std::size_t count = object.info->members.size();
        object.first = static_cast<std::uint32_t>(table.values.size());
        object.count = static_cast<std::uint32_t>(count);
        table.values.resize(table.values.size() + count);
        for (std::size_t i = 0; i < count; ++i) {
            const MemberInfo& member = object.info->members[i];
            Value value;
            value.offset = static_cast<std::uint32_t>(_pos);
            const wire::PrimitiveCode code = wire::PrimitiveCodeOf(member.kind);
            // Primitive members have no kind byte: the registered type alone tells how many bytes
            // to take. Other members start with the kind of a null, a reference, an inline object
            // or a library record ahead of one.
            if (wire::BinaryTypeOf(member.kind) == wire::Primitive) {
                value.tag = Value::Primitive;
                value.bits = Bits(wire::PrimitiveSize(code));
                if (code == wire::Boolean && value.bits > 1) {
                    Fail(Kind::Corrupt, "a Boolean that is neither 0 nor 1", value.offset);
                }
            } else {
                std::uint8_t type = U8();
                while (type == wire::BinaryLibrary) {
                    ReadLibrary();
                    type = U8();
                }
                // A member is a single value, so null runs are not handled here and ReadReference
                // passes them to FailRecord.
                ReadReference(type, value.offset, depth, value);
            }
            // Stored by index, because reading an inline object may grow table.values and move its
            // elements.
            table.values[object.first + i] = value;
        }
        AddObject(object, at);
    }

    // Class name, members and types; they must be exactly a registered class's.
    const ClassInfo* ReadClassLayout() {
        const std::size_t nameAt = _pos;
        const std::string_view name = Text();
        const ClassInfo* info = Registry::Find(name);
        if (info == nullptr) Fail(Kind::UnregisteredClass, Format("unregistered class '{0}'", name), nameAt);
        // Does not return, since Fail does not; the code after each call counts on the check
        // having held.
        const auto mismatch = [&](std::string_view what, std::size_t offset) {
            Fail(Kind::ShapeMismatch, Format("class '{0}': {1}", name, what), offset);
        };
        const std::size_t countAt = _pos;
        const std::int32_t count = I32();
        const std::vector<MemberInfo>& members = info->members;
        // The sign is tested before the cast, which would turn -1 into a huge size.
        if (count < 0 || static_cast<std::size_t>(count) != members.size()) {
            mismatch(Format("{0} members instead of {1}", count, members.size()), countAt);
        }
        for (const MemberInfo& member : members) {
            const std::size_t at = _pos;
            const std::string_view memberName = Text();
            if (memberName != member.name) {
                mismatch(Format("member '{0}' where '{1}' belongs", memberName, member.name), at);
            }
        }
        // The type bytes of all members come as one group after all the names, and the type
        // details as another, so each group needs its own loop over the members.
        for (const MemberInfo& member : members) {
            const std::size_t at = _pos;
            if (U8() != wire::BinaryTypeOf(member.kind)) {
                mismatch(Format("member '{0}' has another type", member.name), at);
            }
        }
        for (const MemberInfo& member : members) {
            const std::size_t at = _pos;
            switch (wire::BinaryTypeOf(member.kind)) {
                case wire::Primitive:
                case wire::PrimitiveArray:
                    if (U8() != wire::PrimitiveCodeOf(member.kind)) {
                        mismatch(Format("member '{0}' has another primitive type", member.name), at);
                    }
                    break;
                case wire::Class: {
                    // For a record array of class Item the stream must say Item[], for a single
                    // record just Item. The library id that follows belongs to this member and has
                    // to be consumed before the next one.
                    std::string expected = member.nestedClass().name;
                    if (member.kind == MemberKind::RecordArray) expected += "[]";
                    if (Text() != expected) {
                        mismatch(Format("member '{0}' has another class", member.name), at);
                    }
                    CheckLibrary(I32(), at);
                    break;
                }
                default:
                    break;
            }
        }
        const std::size_t libraryAt = _pos;
        CheckLibrary(I32(), libraryAt);
        return info;
    }

    std::span<const std::uint8_t> _data;
    const DecodeLimits& _limits;
    std::size_t _pos = 0;
    std::vector<std::int32_t> _libraries;
    std::unordered_map<std::int32_t, const ClassInfo*> _classes;  // class record id -> class
};

}  // namespace

// A returned table comes from a run that reached the end record and passed the checks after it. It
// borrows data instead of copying it, so the bytes must stay alive and unchanged while the table
// is used.
ObjectTable ObjectTable::Read(std::span<const std::uint8_t> data, const DecodeLimits& limits) {
    Parser parser(data, limits);
    parser.Run();
    return std::move(parser.table);
}

}  // namespace eng::nrbf::detail
