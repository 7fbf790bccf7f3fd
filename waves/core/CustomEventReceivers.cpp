/*
 * Connects the custom events of LevelSettings with objects and animator states.
 * KillableEventReceiver registers itself while enabled and turns an arriving event into damage,
 * death or a despawn. AnimatorStateCustomEvents works in the other direction and fires events on
 * entry, on exit and at set points of the normalised time. Its armed flags and last loop count
 * carry over between updates, so a point that has fired stays quiet until a new loop or leaving
 * the state arms it again.
 */
#include "waves/core/CustomEventReceivers.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "waves/core/Killable.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"

namespace waves {

namespace {
constexpr char kReceiverUndefinedEvent[] =
    "Killable event receiver on '{0}': custom event '{1}' is not defined; it will never arrive.";
constexpr char kReceiverWithoutKillable[] =
    "Killable event receiver on '{0}': the object has no killable to damage or destroy.";

bool Names(const std::string& name) { return !name.empty() && name != texts::kNoEventName; }
}  // namespace

// ---- KillableEventReceiver ----

eng::Ref<eng::Transform> KillableEventReceiver::CachedTransform() {
    if (_cachedTransform == nullptr) _cachedTransform = transform();
    return _cachedTransform;
}

Killable* KillableEventReceiver::CachedKillable() {
    // A failed lookup is not final: the next call searches again, so a Killable added later is
    // still found.
    if (_cachedKillable == nullptr) _cachedKillable = GetComponent<Killable>();
    return _cachedKillable.Get();
}

void KillableEventReceiver::OnEnable() { RegisterReceiver(); }
void KillableEventReceiver::OnDisable() { UnregisterReceiver(); }
void KillableEventReceiver::Start() { ValidateEventNames(); }

void KillableEventReceiver::ValidateEventNames() {
    // This only logs; a receiver with an undefined event stays registered.
    if (eventName == texts::kNoEventName || LevelSettings::HasCustomEvent(eventName)) return;
    LevelSettings::LogThrottled(eng::Format(kReceiverUndefinedEvent, gameObject()->name(), eventName));
}

void KillableEventReceiver::ReceiveEvent(std::string_view /*eventName*/, const eng::Vector3& /*origin*/) {
    // The name is not compared here; ListensToEvent holds that test.
    switch (eventReceivedBehavior) {
        case KillableEventBehavior::DealXDamage:
        case KillableEventBehavior::Destroy: {
            Killable* killable = CachedKillable();
            if (killable == nullptr) {
                eng::Debug::Log(eng::Format(kReceiverWithoutKillable, gameObject()->name()), this);
                return;
            }
            if (eventReceivedBehavior == KillableEventBehavior::DealXDamage) {
                killable->TakeDamage(1);  // one point per event, whatever damageAmount says
            } else {
                killable->RequestDeath(texts::kDefaultScenario, false);
            }
            return;
        }
        case KillableEventBehavior::Despawn:
            PoolManager::DespawnInstance(CachedTransform(), false);
            return;
        case KillableEventBehavior::None:
            return;
    }
}

bool KillableEventReceiver::ListensToEvent(std::string_view name) { return name == eventName; }

void KillableEventReceiver::RegisterReceiver() {
    if (eventName == texts::kNoEventName) return;
    LevelSettings::RegisterEventReceiver(this, CachedTransform());
}

void KillableEventReceiver::UnregisterReceiver() {
    // The same test as in RegisterReceiver, so the two calls pair up as long as eventName does not
    // switch to or from the placeholder in between.
    if (eventName == texts::kNoEventName) return;
    LevelSettings::UnregisterEventReceiver(this);
}

// ---- AnimatorStateCustomEvents ----

void AnimatorStateCustomEvents::Fire(const std::string& name) {
    LevelSettings::FireCustomEvent(name, _origin, true);
}

void AnimatorStateCustomEvents::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo&, int) {
    _lastLoopCount = 0;
    // Must come before the enter event, since Fire passes _origin along.
    if (_origin == nullptr) _origin = animator.transform();
    if (fireEnterEvent && Names(enterEventName)) Fire(enterEventName);
}

void AnimatorStateCustomEvents::OnStateUpdate(eng::Animator&, const eng::AnimatorStateInfo& stateInfo, int) {
    const float t = stateInfo.normalizedTime;
    // The whole part counts finished loops and the fraction is the position in the current one:
    // 2.25 gives loop 2 and f 0.25, a new loop if the last count was 1.
    const int loop = static_cast<int>(std::trunc(t));
    const float f = t - static_cast<float>(loop);
    const bool newLoop = _lastLoopCount >= 0 && _lastLoopCount < loop;
    if (fireTimedEvent) {
        if (!_timedArmed && retriggerWhenStateLoops && newLoop) _timedArmed = true;
        if (_timedArmed && f > timedEventTime) {
            _timedArmed = false;
            Fire(timedEventName);
        }
    }
    if (fireMultipleTimedEvents) {
        if (retriggerWhenStateLoops && newLoop) {
            for (bool& armed : _multipleArmed) armed = true;
        }
        const float times[4] = {multipleEventTime1, multipleEventTime2, multipleEventTime3,
                                multipleEventTime4};
        for (int k = 0; k < 4; ++k) {
            // Slots beyond multipleEventCount stay silent, and several can fire in one update:
            // with count 2, times 0.2, 0.3, 0.4 and 0.5 and f at 0.45, the first two fire.
            if (_multipleArmed[k] && f >= times[k] && multipleEventCount >= k + 1) {
                _multipleArmed[k] = false;
                Fire(multipleEventName);
            }
        }
    }
    _lastLoopCount = loop;
}

void AnimatorStateCustomEvents::OnStateExit(eng::Animator&, const eng::AnimatorStateInfo&, int) {
    if (fireExitEvent && Names(exitEventName)) Fire(exitEventName);
    // OnStateEnter leaves the flags alone, so they are armed here for the next entry, even when
    // retriggerWhenStateLoops is off.
    if (fireMultipleTimedEvents) {
        for (bool& armed : _multipleArmed) armed = true;
    }
    if (fireTimedEvent) _timedArmed = true;
}

}  // namespace waves
