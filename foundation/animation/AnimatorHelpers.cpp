/*
 * Sets animator parameters by name, with three degrees of checking. A component first calls
 * AddAnimatorParameterIfExists, which searches the animator's own parameters and copies a matching
 * name into the caller's list. The Update overloads that take a list then look the name up there,
 * those without one search the animator again on each call, and the Set methods pass the value
 * straight on. Nothing is kept here between calls; the list is the only memory of what was found.
 */
#include "foundation/animation/AnimatorHelpers.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorControllerParameter.h"
#include "engine/core/Errors.h"

namespace foundation {

namespace {

// The search takes its type as a plain int, so the enum values are cast once here and compared as
// ints.
constexpr int kFloat = static_cast<int>(eng::AnimatorControllerParameterType::Float);
constexpr int kInt = static_cast<int>(eng::AnimatorControllerParameterType::Int);
constexpr int kBool = static_cast<int>(eng::AnimatorControllerParameterType::Bool);
constexpr int kTrigger = static_cast<int>(eng::AnimatorControllerParameterType::Trigger);

// Turns a null list pointer into a NullReferenceError before it is dereferenced. List is deduced
// with its constness, so one template serves both reading and appending.
template <class List>
List& Require(List* list) {
    if (list == nullptr)
        throw eng::NullReferenceError("Object reference not set to an instance of an object");
    return *list;
}

// The list holds names without their types, so a caller must pair each name with the setter for
// the type it was registered under; the scan cannot notice a mismatch.
bool Listed(const AnimatorParameterList* list, std::string_view name) {
    const AnimatorParameterList& names = Require(list);
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool AnimatorHasParameterOfType(eng::Ref<eng::Animator> animator, std::string_view name, int type) {
    if (name.empty()) return false;
    for (const eng::AnimatorControllerParameter& parameter : animator->parameters()) {
        // Both must match: a float parameter "Speed" asked for as a bool is passed over and the
        // search goes on.
        if (static_cast<int>(parameter.type) == type && parameter.name == name) return true;
    }
    return false;
}

void AnimatorHelpers::AddAnimatorParameterIfExists(eng::Ref<eng::Animator> animator, std::string_view name,
                                                   int type, AnimatorParameterList* parameterList) {
    // The list is needed only on a match, so a null one raises no error while the parameter is
    // absent. The string built here owns its characters, so the caller's view may end afterwards.
    if (AnimatorHasParameterOfType(animator, name, type)) Require(parameterList).emplace_back(name);
}

void AnimatorHelpers::UpdateAnimatorBool(eng::Ref<eng::Animator> animator, std::string_view name, bool value,
                                         const AnimatorParameterList* parameterList) {
    if (Listed(parameterList, name)) animator->SetBool(name, value);
}

void AnimatorHelpers::UpdateAnimatorTrigger(eng::Ref<eng::Animator> animator, std::string_view name,
                                            const AnimatorParameterList* parameterList) {
    if (Listed(parameterList, name)) animator->SetTrigger(name);
}

void AnimatorHelpers::UpdateAnimatorFloat(eng::Ref<eng::Animator> animator, std::string_view name,
                                          float value, const AnimatorParameterList* parameterList) {
    if (Listed(parameterList, name)) animator->SetFloat(name, value);
}

void AnimatorHelpers::UpdateAnimatorInteger(eng::Ref<eng::Animator> animator, std::string_view name,
                                            int value, const AnimatorParameterList* parameterList) {
    if (Listed(parameterList, name)) animator->SetInteger(name, value);
}

void AnimatorHelpers::UpdateAnimatorBool(eng::Ref<eng::Animator> animator, std::string_view name,
                                         bool value) {
    // An empty name ends the test early, so nothing is set and the animator is not used.
    if (AnimatorHasParameterOfType(animator, name, kBool)) animator->SetBool(name, value);
}

void AnimatorHelpers::UpdateAnimatorTrigger(eng::Ref<eng::Animator> animator, std::string_view name) {
    if (AnimatorHasParameterOfType(animator, name, kTrigger)) animator->SetTrigger(name);
}

void AnimatorHelpers::UpdateAnimatorFloat(eng::Ref<eng::Animator> animator, std::string_view name,
                                          float value) {
    if (AnimatorHasParameterOfType(animator, name, kFloat)) animator->SetFloat(name, value);
}

void AnimatorHelpers::UpdateAnimatorInteger(eng::Ref<eng::Animator> animator, std::string_view name,
                                            int value) {
    if (AnimatorHasParameterOfType(animator, name, kInt)) animator->SetInteger(name, value);
}

void AnimatorHelpers::SetAnimatorBool(eng::Ref<eng::Animator> animator, std::string_view name, bool value) {
    animator->SetBool(name, value);
}

void AnimatorHelpers::SetAnimatorTrigger(eng::Ref<eng::Animator> animator, std::string_view name) {
    animator->SetTrigger(name);
}

void AnimatorHelpers::SetAnimatorFloat(eng::Ref<eng::Animator> animator, std::string_view name, float value) {
    animator->SetFloat(name, value);
}

void AnimatorHelpers::SetAnimatorInteger(eng::Ref<eng::Animator> animator, std::string_view name, int value) {
    animator->SetInteger(name, value);
}

}  // namespace foundation
