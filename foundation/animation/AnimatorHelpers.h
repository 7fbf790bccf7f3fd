#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace eng {
class Animator;
}

namespace foundation {

/// The names a component registered as really existing on its animator; owned by the component.
using AnimatorParameterList = std::vector<std::string>;

/// Whether the animator has a parameter of exactly that name (ordinal) and that type code (float 1,
/// int 3, bool 4, trigger 9). An empty name is false without touching the animator; otherwise a null
/// animator is a null-reference error.
bool AnimatorHasParameterOfType(eng::Ref<eng::Animator> animator, std::string_view name, int type);

/// Sets animator parameters by name. A component registers once which of its names exist on its
/// animator, then sets only those: the list setters scan the caller's list and never read the
/// animator's parameters, so they allocate nothing. A null list, and a null animator for a listed
/// name, are null-reference errors; an unlisted name never touches the animator.
class AnimatorHelpers {
public:
    /// Appends the name when the animator has a parameter of that name and type (duplicates kept).
    static void AddAnimatorParameterIfExists(eng::Ref<eng::Animator> animator, std::string_view name,
                                             int type, AnimatorParameterList* parameterList);

    // List setters: set only when the list holds the name.
    static void UpdateAnimatorBool(eng::Ref<eng::Animator> animator, std::string_view name, bool value,
                                   const AnimatorParameterList* parameterList);
    static void UpdateAnimatorTrigger(eng::Ref<eng::Animator> animator, std::string_view name,
                                      const AnimatorParameterList* parameterList);
    static void UpdateAnimatorFloat(eng::Ref<eng::Animator> animator, std::string_view name, float value,
                                    const AnimatorParameterList* parameterList);
    static void UpdateAnimatorInteger(eng::Ref<eng::Animator> animator, std::string_view name, int value,
                                      const AnimatorParameterList* parameterList);

    // Testing setters: ask the animator for a parameter of that name and type on every call.
    static void UpdateAnimatorBool(eng::Ref<eng::Animator> animator, std::string_view name, bool value);
    static void UpdateAnimatorTrigger(eng::Ref<eng::Animator> animator, std::string_view name);
    static void UpdateAnimatorFloat(eng::Ref<eng::Animator> animator, std::string_view name, float value);
    static void UpdateAnimatorInteger(eng::Ref<eng::Animator> animator, std::string_view name, int value);

    // Plain setters: no check.
    static void SetAnimatorBool(eng::Ref<eng::Animator> animator, std::string_view name, bool value);
    static void SetAnimatorTrigger(eng::Ref<eng::Animator> animator, std::string_view name);
    static void SetAnimatorFloat(eng::Ref<eng::Animator> animator, std::string_view name, float value);
    static void SetAnimatorInteger(eng::Ref<eng::Animator> animator, std::string_view name, int value);
};

}  // namespace foundation
