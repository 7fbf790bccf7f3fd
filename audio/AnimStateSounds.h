#pragma once

#include <array>
#include <optional>
#include <string>

#include "audio/AudioConstants.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Transform;
}

namespace audio {

/// Plays sound groups when its animator state is entered and left, and at chosen points of its
/// normalized time: once per visit, or once per loop with `retriggerOnLoop`.
class alignas(64) AnimStateSounds : public eng::StateMachineBehaviour {
public:
    // The values read every frame first, within the object's first cache line (the class is aligned
    // to one), the names after them.
    bool soundFollowsObject = false;
    bool retriggerOnLoop = false;
    bool playEnterSound = false;
    bool stopEnterSoundOnExit = false;
    bool enterSoundPlaying = false;
    bool playExitSound = false;
    bool playAnimTimeSound = false;
    bool stopAnimTimeSoundOnExit = false;
    bool useStopTime = false;
    float whenToStartSound = 0.0f;
    float whenToStopSound = 0.0f;
    bool animTimeStartPending = true;
    bool animTimeStopPending = true;
    bool playMultipleSounds = false;
    bool stopMultipleSoundsOnExit = false;
    int multipleSoundCount = 0;
    float multipleSoundTime1 = 0.0f;
    float multipleSoundTime2 = 0.0f;
    float multipleSoundTime3 = 0.0f;
    float multipleSoundTime4 = 0.0f;
    std::array<bool, 4> multiplePending = {true, true, true, true};
    int lastLoop = -1;
    /// The animator's transform, a handle so a destroyed animator object counts as missing.
    eng::Ref<eng::Transform> actorTransform;
    std::string enterSoundGroup = std::string(text::kNoSelectionName);
    std::string enterVariationName;
    std::string exitSoundGroup = std::string(text::kNoSelectionName);
    std::string exitVariationName;
    std::string animTimeSoundGroup = std::string(text::kNoSelectionName);
    std::string animTimeVariationName;
    std::string multipleSoundGroup = std::string(text::kNoSelectionName);
    std::string multipleVariationName;

    /// None for an empty name; else the name without surrounding white space, or none when that is empty.
    static std::optional<std::string> TrimmedVariationName(const std::string& name);

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;

private:
    /// The update's full pass, for a frame that wrapped or has something due.
    [[gnu::noinline]] void UpdatePoints(int loop, float fraction);
    void Play(const std::string& group, const std::string& variation);
    void Stop(const std::string& group);
};

/// Fires custom events when its animator state is entered and left, and at chosen points of its
/// normalized time.
class AnimStateCustomEvents : public eng::StateMachineBehaviour {
public:
    // The values read every frame first, the names after them, so an update touches few cache lines.
    bool retriggerOnLoop = false;
    bool fireEnterEvent = false;
    bool fireExitEvent = false;
    bool fireAnimTimeEvent = false;
    float whenToFireEvent = 0.0f;
    bool fireMultipleEvents = false;
    int multipleEventCount = 0;
    float multipleEventTime1 = 0.0f;
    float multipleEventTime2 = 0.0f;
    float multipleEventTime3 = 0.0f;
    float multipleEventTime4 = 0.0f;
    std::array<bool, 4> multiplePending = {true, true, true, true};
    bool animTimePending = true;
    eng::Ref<eng::Transform> actorTransform;
    int lastLoop = -1;
    std::string enterEventName = std::string(text::kNoSelectionName);
    std::string exitEventName = std::string(text::kNoSelectionName);
    std::string animTimeEventName = std::string(text::kNoSelectionName);
    std::string multipleEventName = std::string(text::kNoSelectionName);

    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                      int layerIndex) override;
    void OnStateUpdate(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                       int layerIndex) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& stateInfo,
                     int layerIndex) override;
};

}  // namespace audio
