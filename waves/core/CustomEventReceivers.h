#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/ILevelEventReceiver.h"

namespace waves {

class Killable;

/// What a KillableEventReceiver does with its object when its event arrives.
enum class KillableEventBehavior : std::int32_t { None = 0, DealXDamage = 1, Despawn = 2, Destroy = 3 };

/// Damages, despawns or destroys the killable on its object when one custom event arrives.
class KillableEventReceiver : public eng::MonoBehaviour, public ILevelEventReceiver {
    ENG_COMPONENT(KillableEventReceiver, eng::MonoBehaviour)
public:
    std::string eventName = texts::kNoEventName;
    KillableEventBehavior eventReceivedBehavior = KillableEventBehavior::None;
    /// Stored for the inspector; the damage behaviour deals one point per event.
    int damageAmount = 1;
    ENG_FIELDS(eventName, eventReceivedBehavior, damageAmount);

    void ValidateEventNames() override;
    void ReceiveEvent(std::string_view eventName, const eng::Vector3& origin) override;
    bool ListensToEvent(std::string_view eventName) override;
    void RegisterReceiver() override;
    void UnregisterReceiver() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    eng::Ref<eng::Transform> CachedTransform();
    Killable* CachedKillable();

    eng::Ref<eng::Transform> _cachedTransform;
    eng::Ref<Killable> _cachedKillable;
};

/// A state behaviour that fires custom events from the animator's object when its state is entered
/// or left, and at chosen points of the state's normalised time.
class AnimatorStateCustomEvents : public eng::StateMachineBehaviour {
public:
    bool retriggerWhenStateLoops = false;
    bool fireEnterEvent = true;
    std::string enterEventName = texts::kNoEventName;
    bool fireExitEvent = true;
    std::string exitEventName = texts::kNoEventName;
    bool fireTimedEvent = false;
    float timedEventTime = 0.0f;
    std::string timedEventName = texts::kNoEventName;
    bool fireMultipleTimedEvents = false;
    int multipleEventCount = 0;
    float multipleEventTime1 = 0.0f;
    float multipleEventTime2 = 0.0f;
    float multipleEventTime3 = 0.0f;
    float multipleEventTime4 = 0.0f;
    std::string multipleEventName = texts::kNoEventName;

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

private:
    void Fire(const std::string& name);

    bool _multipleArmed[4] = {true, true, true, true};
    bool _timedArmed = true;
    eng::Ref<eng::Transform> _origin;
    int _lastLoopCount = -1;
};

}  // namespace waves
