/*
 * Turns physics contacts into footstep sounds. The four contact callbacks each check that they are
 * the chosen trigger and hand the touched object to PlayFootsteps. That method applies the
 * retrigger limit once for the whole contact, then filters each group by layer and tag and sends
 * the matching ones to SoundDirector.
 */
#include "audio/FootstepSounds.h"

#include <algorithm>
#include <optional>

#include "audio/SoundDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collision2D.h"
#include "engine/physics3d/Collider.h"
#include "engine/physics3d/Physics.h"

namespace audio {

void FootstepSounds::OnCollisionEnter(const eng::Collision& collision) {
    if (footstepTrigger == FootstepTriggerKind::CollisionEnter) PlayFootsteps(collision.gameObject().Get());
}

// An empty collider still counts as a contact: it is passed on as null and left to the filters.
void FootstepSounds::OnTriggerEnter(eng::Ref<eng::Collider> other) {
    if (footstepTrigger == FootstepTriggerKind::TriggerEnter)
        PlayFootsteps(other ? other->gameObject().Get() : nullptr);
}

void FootstepSounds::OnCollisionEnter2D(const eng::Collision2D& collision) {
    if (footstepTrigger == FootstepTriggerKind::CollisionEnter2D) PlayFootsteps(collision.gameObject().Get());
}

void FootstepSounds::OnTriggerEnter2D(eng::Ref<eng::Collider2D> other) {
    if (footstepTrigger == FootstepTriggerKind::TriggerEnter2D)
        PlayFootsteps(other ? other->gameObject().Get() : nullptr);
}

bool FootstepSounds::IsRetriggerAllowed() const {
    switch (retriggerLimitMode) {
        case RetriggerLimitMode::TimeBased:
            // With lastTime 10 and a minimum of 0.5, a contact at 10.3 is refused and one at 10.5
            // is allowed. The test for a positive lastTime lets the first contact through, as the
            // field starts at -100.
            return !(lastTime > 0.0f && eng::Time::unscaledTime() - lastTime < minSecondsBetween);
        case RetriggerLimitMode::FrameBased:
            // With lastFrame 10 and a minimum of 5, frame 14 is refused and frame 15 is allowed.
            return !(lastFrame > 0 && eng::Time::frameCount() - lastFrame < minFramesBetween);
        default:
            return true;
    }
}

void FootstepSounds::PlayFootsteps(const eng::GameObject* other) {
    if (!IsRetriggerAllowed()) return;
    // Only the active mode's marker is updated, and only after the check above has read the old
    // value.
    if (retriggerLimitMode == RetriggerLimitMode::TimeBased)
        lastTime = eng::Time::unscaledTime();
    else if (retriggerLimitMode == RetriggerLimitMode::FrameBased)
        lastFrame = eng::Time::frameCount();
    if (!_transform) _transform = transform();
    for (const FootstepGroup& entry : footstepGroups) {
        if (entry.useLayerFilter) {
            // A null object counts as layer 0, so it passes when the group lists layer 0.
            const int layer = other != nullptr ? other->layer() : 0;
            if (std::find(entry.matchingLayers.begin(), entry.matchingLayers.end(), layer) ==
                entry.matchingLayers.end())
                continue;
        }
        if (entry.useTagFilter) {
            // Unlike the layer filter, the tag filter has no fallback for null and skips the
            // group.
            if (other == nullptr) continue;
            if (std::find(entry.matchingTags.begin(), entry.matchingTags.end(), other->tag()) ==
                entry.matchingTags.end())
                continue;
        }
        // An empty optional tells SoundDirector that no fixed pitch was chosen, which a plain
        // number could not express.
        const std::optional<float> pitch =
            entry.useFixedPitch ? std::optional<float>(entry.pitch) : std::nullopt;
        // The view points into the entry's own string, so it is valid only while the entry is
        // unchanged. Other choices pass an empty name.
        const std::string_view variation = entry.variationChoice == VariationChoice::Named
                                               ? std::string_view(entry.variationName)
                                               : std::string_view();
        switch (soundSpawnMode) {
            case SoundSpawnMode::NoPosition:
                SoundDirector::PlaySound(entry.soundGroup, entry.volume, pitch, entry.delaySound, variation);
                break;
            case SoundSpawnMode::AtPosition:
                SoundDirector::PlaySoundAtTransform(entry.soundGroup, _transform, entry.volume, pitch,
                                                    entry.delaySound, variation);
                break;
            default:
                SoundDirector::PlaySoundFollowingTransform(entry.soundGroup, _transform, entry.volume, pitch,
                                                           entry.delaySound, variation);
                break;
        }
    }
}

}  // namespace audio
