#pragma once

// Builds the name-callable handlers listed by ENG_MESSAGES.
#include <any>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace eng {

template <class T>
class Ref;
class Routine;

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

std::string DescribeArgument(const MessageArg& arg);

// Converts a message argument to the handler's parameter: the same type, int to float, or a handle to a
// derived object for a handle to its base. Returns false when it does not suit.
template <class P>
bool ConvertMessageArg(const MessageArg& arg, P& out) {
    if (const P* same = std::any_cast<P>(&arg.value)) {
        out = *same;
        return true;
    }
    if constexpr (std::is_same_v<P, float> || std::is_same_v<P, double>) {
        if (const int* i = std::any_cast<int>(&arg.value)) {
            out = static_cast<P>(*i);
            return true;
        }
    }
    if constexpr (IsRef<P>::value) {
        using Target = typename IsRef<P>::Target;
        if (arg.isHandle) {
            if (arg.object == nullptr) {
                out = P{};
                return true;
            }
            Target* cast = dynamic_cast<Target*>(arg.object);
            if (cast != nullptr) {
                out = P(cast);
                return true;
            }
        }
    }
    return false;
}

template <class M>
struct MethodTraits;
template <class C, class R>
struct MethodTraits<R (C::*)()> {
    using Class = C;
    using Result = R;
    static constexpr int arity = 0;
    using Parameter = void;
};
template <class C, class R, class A>
struct MethodTraits<R (C::*)(A)> {
    using Class = C;
    using Result = R;
    static constexpr int arity = 1;
    using Parameter = std::remove_cvref_t<A>;
};

// Calls the method; a Routine it returns goes to *result (a Routine*) when given, else is dropped unstarted.
// A method returning Routine needs Routine complete where the handler is made (MonoBehaviour.h has it).
template <auto Method, class C, class... P>
void CallMessageMethod(C& target, void* result, P&... value) {
    using Result = typename MethodTraits<decltype(Method)>::Result;
    if constexpr (std::is_same_v<Result, Routine>) {
        if (result != nullptr) {
            *static_cast<Result*>(result) = (target.*Method)(value...);
        } else {
            (void)(target.*Method)(value...);
        }
    } else {
        (void)result;
        (target.*Method)(value...);
    }
}

// The object a handler was found on, as the method's class. The handler comes from the target's own type
// records, so a class of the engine's hierarchy is a plain cast, as for handles.
template <class C>
C& MessageTarget(Object& target) {
    if constexpr (std::is_base_of_v<Object, C>) {
        return static_cast<C&>(target);
    } else {
        return dynamic_cast<C&>(target);
    }
}

// One handler per listed method; the method is a template argument, so each gets its own thunk. A method
// returning Routine gets returnsRoutine, and StartCoroutine by name starts what it returns.
template <auto Method>
MessageHandler MakeMessageHandler(const char* name) {
    using Traits = MethodTraits<decltype(Method)>;
    using C = typename Traits::Class;
    MessageHandler handler;
    handler.name = name;
    handler.arity = Traits::arity;
    handler.returnsRoutine = std::is_same_v<typename Traits::Result, Routine>;
    if constexpr (Traits::arity == 0) {
        handler.invoke = [](Object& target, const MessageArg*, void* result, std::string*) -> bool {
            CallMessageMethod<Method>(MessageTarget<C>(target), result);
            return true;
        };
    } else {
        using P = typename Traits::Parameter;
        handler.parameter = &typeid(P);
        handler.invoke = [](Object& target, const MessageArg* arg, void* result, std::string* error) -> bool {
            P value{};
            if (arg == nullptr || !ConvertMessageArg(*arg, value)) {
                if (error != nullptr)
                    *error = arg == nullptr ? std::string("no argument") : DescribeArgument(*arg);
                return false;
            }
            CallMessageMethod<Method>(MessageTarget<C>(target), result, value);
            return true;
        };
    }
    return handler;
}

}  // namespace detail
}  // namespace eng
