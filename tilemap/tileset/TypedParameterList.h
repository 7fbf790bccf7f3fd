#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace tilemap {

/// Which value slot a parameter was created for.
enum class ParameterType : int { None = 0, Bool = 1, Int = 2, Float = 3, Object = 4, String = 5 };

namespace detail {
// The five kinds a parameter holds; a string literal is text and an object handle of any engine type is
// an object. Every other type is refused at compile time.
template <class T>
struct ParameterKind;
template <>
struct ParameterKind<bool> {
    using Value = bool;
    static constexpr ParameterType type = ParameterType::Bool;
};
template <>
struct ParameterKind<int> {
    using Value = int;
    static constexpr ParameterType type = ParameterType::Int;
};
template <>
struct ParameterKind<float> {
    using Value = float;
    static constexpr ParameterType type = ParameterType::Float;
};
template <>
struct ParameterKind<std::string> {
    using Value = std::string;
    static constexpr ParameterType type = ParameterType::String;
};
template <>
struct ParameterKind<const char*> : ParameterKind<std::string> {};
template <>
struct ParameterKind<char*> : ParameterKind<std::string> {};
template <std::size_t N>
struct ParameterKind<char[N]> : ParameterKind<std::string> {};
template <std::size_t N>
struct ParameterKind<const char[N]> : ParameterKind<std::string> {};
template <std::derived_from<eng::Object> U>
struct ParameterKind<eng::Ref<U>> {
    using Value = eng::Ref<eng::Object>;
    static constexpr ParameterType type = ParameterType::Object;
};
}  // namespace detail

/// A value a parameter can hold: bool, int, float, text or an engine object handle.
template <class T>
concept ParameterValue = requires {
    detail::ParameterKind<std::remove_cvref_t<T>>::type;
};

/// One named value. Every parameter has all five slots; the type says which one was meant, and writing
/// a slot never changes it.
class Parameter {
public:
    std::string name;
    ParameterType parameterType = ParameterType::None;
    bool boolValue = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
    eng::Ref<eng::Object> objectValue;
    ENG_RECORD_FIELDS(name, parameterType, boolValue, intValue, floatValue, stringValue, objectValue)

    /// A parameter of type None.
    explicit Parameter(std::string name) : name(std::move(name)) {}
    /// A parameter of the value's type holding it.
    template <ParameterValue T>
    Parameter(std::string name, T&& value) : name(std::move(name)) {
        parameterType = detail::ParameterKind<std::remove_cvref_t<T>>::type;
        SetValue(std::forward<T>(value));
    }

    /// Writes the slot of the value's kind; the type stays.
    template <ParameterValue T>
    void SetValue(T&& value) {
        using Value = typename detail::ParameterKind<std::remove_cvref_t<T>>::Value;
        Slot<Value>() = Value(std::forward<T>(value));
    }
    /// The slot of that kind, whatever the parameter's type.
    template <class Value>
    Value& Slot() {
        if constexpr (std::is_same_v<Value, bool>) {
            return boolValue;
        } else if constexpr (std::is_same_v<Value, int>) {
            return intValue;
        } else if constexpr (std::is_same_v<Value, float>) {
            return floatValue;
        } else if constexpr (std::is_same_v<Value, std::string>) {
            return stringValue;
        } else {
            static_assert(std::is_same_v<Value, eng::Ref<eng::Object>>);
            return objectValue;
        }
    }

    /// The value of the slot the type names, as text (invariant numbers); the object's name for an
    /// object; a fixed text for None.
    std::string ToString() const;
};

/// Named values of a tile or brush for game scripts and tools, in list order. AddParam keeps the names
/// unique; lookups compare names ordinally and return the first match.
class TypedParameterList {
public:
    using ParameterPtr = std::shared_ptr<Parameter>;

    std::vector<ParameterPtr> parameterList;
    ENG_RECORD_FIELDS(parameterList)

    const std::vector<ParameterPtr>& ParameterList() const { return parameterList; }

    /// The first parameter of that name, or none.
    ParameterPtr FindParam(std::string_view name) const;
    ParameterPtr operator[](std::string_view name) const { return FindParam(name); }

    /// Inserts the parameter itself at min(index, count), or at the end when index < 0, after giving it a
    /// unique name: the name it came with, or that name with " (n)" for the first free n.
    ParameterPtr AddParam(ParameterPtr parameter, int index = -1);
    /// Appends a new parameter of the value's type; a name in use leaves the list unchanged, warns once
    /// and returns the parameter already there.
    template <ParameterValue T>
    ParameterPtr AddParam(std::string_view name, T&& value) {
        return AddParameter(name, std::forward<T>(value));
    }
    /// Writes the value's slot of the named parameter (its type stays) or adds a new parameter.
    template <ParameterValue T>
    ParameterPtr SetParam(std::string_view name, T&& value) {
        if (ParameterPtr found = FindParam(name)) {
            found->SetValue(std::forward<T>(value));
            return found;
        }
        return AddParameter(name, std::forward<T>(value));
    }
    /// Removes every parameter of that name.
    void RemoveParam(std::string_view name);
    /// Renames the first parameter of that name and puts it back at its place through AddParam (so the
    /// new name is made unique); the others of the old name are removed. Nothing without such a name.
    void RenameParam(std::string_view name, std::string_view newName);
    void RemoveAll() { parameterList.clear(); }
    /// The default string order of the names; equal names keep their order.
    void SortByName();
    /// Bool, Int, Float, Object, String; equal types keep their order.
    void SortByType();

    // The slot of the first parameter of that name, whatever its type; the default without one.
    int GetIntParam(std::string_view name, int defaultValue = 0) const;
    float GetFloatParam(std::string_view name, float defaultValue = 0.0f) const;
    std::string GetStringParam(std::string_view name, std::string defaultValue = {}) const;
    bool GetBoolParam(std::string_view name, bool defaultValue = false) const;
    eng::Ref<eng::Object> GetObjectParam(std::string_view name,
                                         eng::Ref<eng::Object> defaultValue = {}) const;

    /// Adds to the int slot of the named parameter; a missing one becomes a new int parameter holding
    /// the amount only when asked to.
    void IncIntParam(std::string_view name, int amount, bool createIfMissing = false);
    void IncFloatParam(std::string_view name, float amount, bool createIfMissing = false);

private:
    template <ParameterValue T>
    ParameterPtr AddParameter(std::string_view name, T&& value) {
        if (ParameterPtr existing = FindParam(name)) {
            WarnExists(*existing);
            return existing;
        }
        ParameterPtr created = std::make_shared<Parameter>(std::string(name), std::forward<T>(value));
        parameterList.push_back(created);
        return created;
    }
    static void WarnExists(const Parameter& existing);
};

}  // namespace tilemap
