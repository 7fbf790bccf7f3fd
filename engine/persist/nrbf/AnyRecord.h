#pragma once

#include <any>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Errors.h"
#include "engine/persist/nrbf/ClassInfo.h"

namespace eng::nrbf {

// A decoded record of any registered class: its class and its value.
class AnyRecord {
public:
    AnyRecord(const ClassInfo& info, std::any value) : _info(&info), _value(std::move(value)) {}
    template <Record T>
    explicit AnyRecord(T value) : _info(&ClassInfoOf<T>()), _value(std::move(value)) {}

    const ClassInfo& classInfo() const { return *_info; }
    const std::string& className() const { return _info->name; }
    // The object, for code that walks it through classInfo().
    const void* object() const { return _info->constObject(_value); }

    template <Record T>
    bool Is() const {
        return _info == &ClassInfoOf<T>();
    }
    // The value when it is a T, else null.
    template <Record T>
    const T* Get() const {
        return Is<T>() ? std::any_cast<T>(&_value) : nullptr;
    }
    template <Record T>
    T* Get() {
        return Is<T>() ? std::any_cast<T>(&_value) : nullptr;
    }

private:
    const ClassInfo* _info;
    std::any _value;
};

[[noreturn]] void ThrowRecordCast(const AnyRecord& record, const ClassInfo& wanted);

// The record as a T; a record of another class raises InvalidCastError.
template <Record T>
T RecordCast(const AnyRecord& record) {
    const T* value = record.Get<T>();
    if (value == nullptr) ThrowRecordCast(record, ClassInfoOf<T>());
    return *value;
}
template <Record T>
T RecordCast(AnyRecord&& record) {
    T* value = record.Get<T>();
    if (value == nullptr) ThrowRecordCast(record, ClassInfoOf<T>());
    return std::move(*value);
}

// The record as a T, or none for a record of another class.
template <Record T>
std::optional<T> RecordAs(const AnyRecord& record) {
    const T* value = record.Get<T>();
    if (value == nullptr) return std::nullopt;
    return *value;
}

}  // namespace eng::nrbf
