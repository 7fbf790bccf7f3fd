// MonoBehaviour's routines and delayed invokes: each forwards to the current engine's scheduler.
#include "engine/core/Engine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace eng {

namespace {
// Looked up anew on each call, so a request reaches the scheduler of whichever engine is current
// at that moment.
RoutineScheduler& Routines() { return Engine::current().routines(); }
}  // namespace

// The alive check comes first, so a destroyed behaviour raises MissingReferenceError before the
// scheduler sees it; one that is only pending destruction still passes.
Coroutine MonoBehaviour::StartCoroutine(Routine routine) {
    CheckAlive();
    return Routines().Start(*this, std::move(routine));
}

// Makes no alive check of its own, because StartCoroutineByName does it. The null argument means
// the method is started without one.
Coroutine MonoBehaviour::StartCoroutine(std::string_view methodName) {
    return StartCoroutineByName(methodName, nullptr);
}

Coroutine MonoBehaviour::StartCoroutineByName(std::string_view methodName, const MessageArg* argument) {
    CheckAlive();
    return Routines().StartByName(*this, methodName, argument);
}

void MonoBehaviour::StopCoroutine(const Coroutine& routine) {
    CheckAlive();
    Routines().Stop(*this, routine);
}

void MonoBehaviour::StopCoroutine(std::string_view methodName) {
    CheckAlive();
    Routines().StopByName(*this, methodName);
}

void MonoBehaviour::StopAllCoroutines() {
    CheckAlive();
    Routines().StopAll(*this);
}

void MonoBehaviour::Invoke(std::string_view methodName, float time) {
    CheckAlive();
    // The trailing 0 only fills the repeat rate parameter, since this call does not repeat.
    Routines().Invoke(*this, methodName, time, /*repeating=*/false, 0.0f);
}

void MonoBehaviour::InvokeRepeating(std::string_view methodName, float time, float repeatRate) {
    CheckAlive();
    Routines().Invoke(*this, methodName, time, /*repeating=*/true, repeatRate);
}

// Even this plain query raises on a destroyed behaviour instead of answering false.
bool MonoBehaviour::IsInvoking() const {
    CheckAlive();
    return Routines().IsInvoking(*this);
}

bool MonoBehaviour::IsInvoking(std::string_view methodName) const {
    CheckAlive();
    return Routines().IsInvoking(*this, methodName);
}

void MonoBehaviour::CancelInvoke() {
    CheckAlive();
    Routines().CancelInvoke(*this);
}

void MonoBehaviour::CancelInvoke(std::string_view methodName) {
    CheckAlive();
    Routines().CancelInvoke(*this, methodName);
}

}  // namespace eng
