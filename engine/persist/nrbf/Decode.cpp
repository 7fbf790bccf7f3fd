/*
 * Turns the object table read from the input into a tree of C++ values. Decode checks the input
 * size, has ObjectTable::Read make the table, then runs Builder, which starts at the root and
 * follows references by id, filling fields through the accessors in each ClassInfo. Below the
 * root, Enter vets a referenced object before it is used, and Charge keeps one running total of
 * decoded bytes against a budget. Rejected input leaves as a Failure, which Decode catches and
 * returns as the result's error.
 */
#include "engine/persist/nrbf/Decode.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/runtime/Format.h"
#include "engine/persist/nrbf/ObjectTable.h"
#include "engine/persist/nrbf/Wire.h"

namespace eng::nrbf {

namespace {

using detail::Fail;
using detail::Failure;
using detail::Kind;
using detail::Object;
using detail::ObjectKind;
using detail::ObjectKindName;
using detail::ObjectTable;
using detail::Value;

// Builds the C++ values from the object table, following references from the root.
class Builder {
public:
    // The budget grows with the input between a floor and a cap. With 10 bytes per input byte, a
    // floor of 1000 and a cap of 5000, 50 input bytes allow 1000, 200 allow 2000 and 900 allow
    // 5000. The cap is applied last, so it wins over a larger floor.
    Builder(ObjectTable& table, const DecodeLimits& limits) : _p(table), _limits(limits) {
        const std::size_t input = table.data.size();
        const std::size_t perByte = limits.decodedBytesPerInputByte;
        // A factor of 0 is tested first to avoid dividing by it; the product is then 0 and the
        // floor applies.
        const std::size_t scaled =
            perByte != 0 && input > SIZE_MAX / perByte ? SIZE_MAX : input * perByte;  // saturates
        _budget = std::min(limits.maxDecodedBytes, std::max(scaled, limits.minDecodedBytes));
    }

    AnyRecord Run() {
        // No Value refers to the root, so offset 1 is what an unknown root id is reported with.
        const std::uint32_t root = Resolve(_p.rootId, 1);
        Object& object = _p.objects[root];
        if (object.kind != ObjectKind::Record) {
            Fail(Kind::Corrupt, Format("the root is {0}, not a record", ObjectKindName(object.kind)),
                 object.offset);
        }
        std::any value = object.info->make();
        // The object pointer leads into `value`, so the any may be moved only once BuildRecord has
        // finished.
        BuildRecord(root, *object.info, object.info->object(value), 1);
        return AnyRecord(*object.info, std::move(value));
    }

private:
    // Maps a stored id to an index into `objects`. Ids come from the input, so one may name
    // nothing.
    std::uint32_t Resolve(std::int32_t id, std::size_t at) {
        const auto it = _p.ids.find(id);
        if (it == _p.ids.end()) Fail(Kind::Corrupt, Format("a reference to unknown id {0}", id), at);
        return it->second;
    }

    void Charge(std::size_t bytes, std::size_t at) {
        // The total only grows. An object referenced from two places is copied twice and charged
        // twice, so heavy sharing in a small input cannot expand past the budget.
        _decoded += bytes;
        if (_decoded <= _budget) return;
        // The message names the limit that applied: the fixed cap, or the allowance derived from
        // the input size.
        if (_budget == _limits.maxDecodedBytes) {
            Fail(Kind::LimitExceeded, Format("the values would take more than {0} bytes", _budget), at);
        }
        Fail(Kind::LimitExceeded,
             Format("the values would take more than {0} bytes, the limit for {1} bytes of input", _budget,
                    _p.data.size()),
             at);
    }

    // The object a non-null value refers to, checked for kind, cycles and depth.
    Object& Enter(const Value& value, ObjectKind kind, int depth) {
        // This only checks. BuildRecord and SetRecordArray set and clear `visiting`, so it marks
        // the ancestors of the value being built. It is tested before the kind, so a link back to
        // an ancestor is reported as a cycle even where the kind is wrong too.
        Object& object = _p.objects[Resolve(value.number, value.offset)];
        if (object.visiting) {
            Fail(Kind::Corrupt, Format("a cycle through object {0}", object.id), value.offset);
        }
        if (object.kind != kind) {
            Fail(Kind::Corrupt,
                 Format("object {0} is {1} where {2} belongs", object.id, ObjectKindName(object.kind),
                        ObjectKindName(kind)),
                 value.offset);
        }
        // The root is at depth 1, its members at 2 and the records in a member array at 3, so a
        // maxDepth of 2 admits the array but none of its records.
        if (depth > _limits.maxDepth) {
            Fail(Kind::LimitExceeded, Format("objects nested deeper than {0}", _limits.maxDepth),
                 value.offset);
        }
        return object;
    }

    // For a string, `first` is a byte offset into the input and `count` a byte length; for records
    // and for string or record arrays, `first` indexes `values` instead. The view borrows the
    // input bytes.
    std::string_view Text(const Object& object) const {
        return {reinterpret_cast<const char*>(_p.data.data()) + object.first, object.count};
    }

    void SetString(const Value& value, String& out, int depth) {
        if (value.tag == Value::Null) {
            out.reset();
            return;
        }
        const Object& object = Enter(value, ObjectKind::String, depth);
        // Charged before the copy, so an oversized string is refused without allocating it. An
        // empty one still costs sizeof(std::string).
        Charge(object.count + sizeof(std::string), value.offset);
        out.emplace(Text(object));
    }

    template <class T>
    void SetPrimitiveArray(const Value& value, wire::PrimitiveCode code, void* field, int depth) {
        auto& out = *static_cast<Array<T>*>(field);
        if (value.tag == Value::Null) {
            out.reset();
            return;
        }
        const Object& object = Enter(value, ObjectKind::PrimitiveArray, depth);
        // Arrays of every primitive type share one object kind, so without this test the bits of
        // an int32 array could be copied into floats.
        if (object.code != code) {
            Fail(Kind::Corrupt, Format("object {0} has another element type", object.id), value.offset);
        }
        const auto length = static_cast<std::size_t>(object.length);
        Charge(length * sizeof(T), value.offset);
        const std::uint8_t* data = _p.data.data() + object.first;
        std::vector<T>& elements = out.emplace(length);
        // std::vector<bool> packs its elements and has no data(), so they are set one at a time; a
        // nonzero byte counts as true.
        if constexpr (std::is_same_v<T, bool>) {
            for (std::size_t i = 0; i < length; ++i) elements[i] = data[i] != 0;
        } else if (length > 0) {
            // The bytes are copied unconverted, so T must have the width and byte order of the
            // stored elements.
            std::memcpy(elements.data(), data, length * sizeof(T));
        }
    }

    void SetStringArray(const Value& value, StringArray& out, int depth) {
        if (value.tag == Value::Null) {
            out.reset();
            return;
        }
        Object& object = Enter(value, ObjectKind::StringArray, depth);
        Charge(static_cast<std::size_t>(object.length) * sizeof(String), value.offset);
        std::vector<String>& elements = out.emplace(static_cast<std::size_t>(object.length));
        // `index` is the slot in the result and `i` the position in the stored values; they part
        // at a run of nulls. "a", a run of 3, "b" fills slots 0 and 4 of five. The new slots are
        // already null, so a run is just skipped.
        std::size_t index = 0;
        for (std::uint32_t i = 0; i < object.count; ++i) {
            const Value& element = _p.values[object.first + i];
            if (element.tag == Value::Nulls) {
                index += static_cast<std::size_t>(element.number);
                continue;
            }
            SetString(element, elements[index++], depth + 1);
        }
    }

    void SetRecordArray(const Value& value, const MemberInfo& member, void* field, int depth) {
        const RecordFieldOps& ops = *member.recordOps;
        if (value.tag == Value::Null) {
            ops.resetArray(field);
            return;
        }
        Object& array = Enter(value, ObjectKind::RecordArray, depth);
        const ClassInfo& element = member.nestedClass();
        // An array may carry no class of its own; its records are then checked one by one in
        // BuildRecord.
        if (array.info != nullptr && array.info != &element) {
            Fail(Kind::Corrupt,
                 Format("array {0} holds '{1}' records where '{2}' belong", array.id, array.info->name,
                        element.name),
                 value.offset);
        }
        // Null slots are charged too. 100 slots of a 40-byte class cost 4800 here, and each record
        // present adds its own 40 in BuildRecord.
        Charge(static_cast<std::size_t>(array.length) * (element.size + 8), value.offset);
        ops.assignNulls(field, static_cast<std::size_t>(array.length));
        // Marked while its elements are built, so a record inside that refers back to this array
        // is a cycle. Clearing it afterwards lets a sibling use the same array again.
        array.visiting = true;
        std::size_t index = 0;
        for (std::uint32_t i = 0; i < array.count; ++i) {
            const Value& item = _p.values[array.first + i];
            if (item.tag == Value::Nulls) {
                index += static_cast<std::size_t>(item.number);
            } else if (item.tag == Value::Null) {
                ++index;
            } else {
                const std::uint32_t target = Resolve(item.number, item.offset);
                // Called for its checks alone, before the slot is filled; BuildRecord takes the
                // index.
                Enter(item, ObjectKind::Record, depth + 1);
                BuildRecord(target, element, ops.emplaceElement(field, index++), depth + 1);
            }
        }
        array.visiting = false;
    }

    // Fills `object`, which must already be a live instance of `expected`. Classes are compared by
    // ClassInfo address, so an equal name is not enough.
    void BuildRecord(std::uint32_t index, const ClassInfo& expected, void* object, int depth) {
        Object& record = _p.objects[index];
        if (record.info != &expected) {
            Fail(Kind::Corrupt,
                 Format("object {0} is a '{1}' record where a '{2}' belongs", record.id, record.info->name,
                        expected.name),
                 record.offset);
        }
        Charge(expected.size, record.offset);
        // Only a record still being built is refused as a cycle; one that two members share is
        // built twice, as separate copies.
        record.visiting = true;
        for (std::size_t i = 0; i < expected.members.size(); ++i) {
            const MemberInfo& member = expected.members[i];
            // The record's values lie side by side from `first`, in the order of the class's
            // members, so one counter serves both lists.
            const Value& value = _p.values[record.first + i];
            void* field = member.mutableField(object);
            switch (member.kind) {
                case MemberKind::Int32:
                case MemberKind::Single:
                    // The stored bit pattern is copied, not converted, so the same line serves
                    // integers and floating-point members.
                    std::memcpy(field, &value.bits, 4);
                    break;
                case MemberKind::Int64:
                case MemberKind::Double:
                    std::memcpy(field, &value.bits, 8);
                    break;
                case MemberKind::Boolean:
                    *static_cast<bool*>(field) = value.bits != 0;
                    break;
                case MemberKind::String:
                    SetString(value, *static_cast<String*>(field), depth + 1);
                    break;
                case MemberKind::Int32Array:
                    SetPrimitiveArray<std::int32_t>(value, wire::Int32, field, depth + 1);
                    break;
                case MemberKind::Int64Array:
                    SetPrimitiveArray<std::int64_t>(value, wire::Int64, field, depth + 1);
                    break;
                case MemberKind::BooleanArray:
                    SetPrimitiveArray<bool>(value, wire::Boolean, field, depth + 1);
                    break;
                case MemberKind::SingleArray:
                    SetPrimitiveArray<float>(value, wire::Single, field, depth + 1);
                    break;
                case MemberKind::DoubleArray:
                    SetPrimitiveArray<double>(value, wire::Double, field, depth + 1);
                    break;
                case MemberKind::StringArray:
                    SetStringArray(value, *static_cast<StringArray*>(field), depth + 1);
                    break;
                case MemberKind::RecordArray:
                    SetRecordArray(value, member, field, depth + 1);
                    break;
                case MemberKind::Record:
                    if (value.tag == Value::Null) {
                        member.recordOps->resetRecord(field);
                    } else {
                        const std::uint32_t target = Resolve(value.number, value.offset);
                        // The checks come before emplaceRecord, which creates a default record
                        // inside the field for BuildRecord to fill in place.
                        Enter(value, ObjectKind::Record, depth + 1);
                        BuildRecord(target, member.nestedClass(), member.recordOps->emplaceRecord(field),
                                    depth + 1);
                    }
                    break;
            }
        }
        record.visiting = false;
    }

    // Not const, because building sets the `visiting` flags in its objects. The table and the
    // limits are borrowed and must outlive the builder.
    ObjectTable& _p;
    const DecodeLimits& _limits;
    std::size_t _budget = 0;
    // Bytes charged so far, over the whole tree.
    std::size_t _decoded = 0;
};

}  // namespace

std::string_view DecodeErrorKindName(DecodeErrorKind kind) {
    switch (kind) {
        case Kind::Truncated:
            return "truncated";
        case Kind::NotThisFormat:
            return "not this format";
        case Kind::Corrupt:
            return "corrupt";
        case Kind::OtherLibrary:
            return "another library";
        case Kind::UnregisteredClass:
            return "unregistered class";
        case Kind::ShapeMismatch:
            return "member mismatch";
        // LimitExceeded has no case of its own and is named here.
        default:
            return "limit exceeded";
    }
}

std::string DecodeError::ToString() const {
    // An unknown id 7 at offset 120 reads "a reference to unknown id 7 (corrupt) at byte 120".
    return Format("{0} ({1}) at byte {2}", reason, DecodeErrorKindName(kind), offset);
}

DecodeResult Decode(std::span<const std::uint8_t> bytes, const DecodeLimits& limits) {
    DecodeResult result;
    try {
        // Tested before the table is read, so oversized input costs no parsing.
        if (bytes.size() > limits.maxBytes) {
            Fail(Kind::LimitExceeded,
                 Format("{0} bytes, over the limit of {1}", bytes.size(), limits.maxBytes), 0);
        }
        ObjectTable table = ObjectTable::Read(bytes, limits);
        // The record is stored only after Run returns, so a failure midway leaves no half-built
        // record in the result.
        result.record.emplace(Builder(table, limits).Run());
    } catch (Failure& failure) {
        // Only Failure becomes an error value; another exception, such as std::bad_alloc, passes
        // to the caller.
        result.error = std::move(failure.error);
    }
    return result;
}

}  // namespace eng::nrbf
