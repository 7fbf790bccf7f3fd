/*
 * Holds the settings and retrigger state of a component that plays footstep groups on contact. One
 * trigger kind and one limit apply to the component, while filters, volume, pitch and delay belong
 * to each group.
 */
#pragma once

#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/EventSoundSetting.h"
#include "audio/EventSounds.h"
#include "engine/core/MonoBehaviour.h"

namespace audio {

/// Which contact plays the footsteps.
enum class FootstepTriggerKind {
    // The default matches none of the contact callbacks, so a new component stays silent until a
    // trigger is chosen.
    None = 0,
    CollisionEnter = 1,
    TriggerEnter = 2,
    CollisionEnter2D = 3,
    TriggerEnter2D = 4
};

/// One group a footstep plays, with its filters.
struct FootstepGroup {
    bool isExpanded = true;
    // With both filters on, an object must pass both; with both off, the group plays on each
    // allowed contact.
    bool useLayerFilter = false;
    bool useTagFilter = false;
    std::vector<int> matchingLayers = {0};
    std::vector<std::string> matchingTags = {std::string(text::kDefaultTag)};
    std::string soundGroup = std::string(text::kNoSelectionName);
    VariationChoice variationChoice = VariationChoice::Random;
    // Read only when variationChoice is Named.
    std::string variationName;
    float volume = 1.0f;
    bool useFixedPitch = false;
    // Has no effect unless useFixedPitch is set.
    float pitch = 1.0f;
    float delaySound = 0.0f;
    ENG_RECORD_FIELDS(isExpanded, useLayerFilter, useTagFilter, matchingLayers, matchingTags, soundGroup,
                      variationChoice, variationName, volume, useFixedPitch, pitch, delaySound)
};

/// Plays every matching group when its object touches another, under one retrigger limit.
class FootstepSounds : public eng::MonoBehaviour {
    ENG_COMPONENT(FootstepSounds, eng::MonoBehaviour)
public:
    SoundSpawnMode soundSpawnMode = SoundSpawnMode::FollowTransform;
    FootstepTriggerKind footstepTrigger = FootstepTriggerKind::None;
    std::vector<FootstepGroup> footstepGroups;
    RetriggerLimitMode retriggerLimitMode = RetriggerLimitMode::None;
    int minFramesBetween = 0;
    float minSecondsBetween = 0.0f;
    // The negative start means "not played yet": IsRetriggerAllowed applies the gap only to values
    // above zero.
    int lastFrame = -100;
    float lastTime = -100.0f;
    ENG_FIELDS(soundSpawnMode, footstepTrigger, footstepGroups, retriggerLimitMode, minFramesBetween,
               minSecondsBetween, lastFrame, lastTime)

    /// Records the run (even when nothing matches), then plays each matching entry.
    void PlayFootsteps(const eng::GameObject* other);
    // Only reads the state, so asking does not use up the limit; PlayFootsteps does the recording.
    bool IsRetriggerAllowed() const;

protected:
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Ref<eng::Collider> other) override;
    void OnCollisionEnter2D(const eng::Collision2D& collision) override;
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) override;

private:
    // Fetched on the first allowed run and reused afterwards.
    eng::Ref<eng::Transform> _transform;
};

}  // namespace audio
