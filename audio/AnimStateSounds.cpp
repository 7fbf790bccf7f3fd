/*
 * Turns an animator state's progress into sounds and custom events. Both behaviours split the
 * normalized time into a loop number and a fraction, and hold a pending flag for each timed point.
 * A point acts when the fraction passes its time, then clears its flag. Leaving the state sets the
 * flags again for the features that are switched on, and with retriggerOnLoop a new loop sets
 * start and multiple-point flags too. The sound behaviour first runs a cheap test each frame and
 * enters its full pass only when something may be due.
 */
#include "audio/AnimStateSounds.h"

#include "audio/SoundDirector.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/core/Transform.h"

namespace audio {
namespace {

// A normalized time of 2.75 is held as loop 2 and fraction 0.75.
struct LoopTime {
    int loop;
    float fraction;
};

// A cast truncates like std::trunc for any time a state reaches (below 2^31 loops) without the library call.
LoopTime Split(const eng::AnimatorStateInfo& info) {
    const int loop = static_cast<int>(info.normalizedTime);
    return {loop, info.normalizedTime - static_cast<float>(loop)};
}

// A lastLoop of -1 means the state was never entered, so it does not count as a wrap. Going from 0
// to 1 does, and a jump from 0 to 3 counts once.
bool LoopedSinceLastUpdate(int lastLoop, int loop) { return lastLoop >= 0 && lastLoop < loop; }

// Whether AnimStateSounds' full update pass could play or stop anything at this fraction of the loop,
// had the state not wrapped: its conditions without its stores; saying "due" too often is harmless.
inline bool AnyDue(const AnimStateSounds& s, float fraction) {
    // A pending stop counts as due from the start time on. With start 0.2 and stop 0.8, frames
    // between them take the full pass although nothing happens there yet.
    if (s.playAnimTimeSound && fraction > s.whenToStartSound &&
        (s.animTimeStartPending || (s.useStopTime && s.animTimeStopPending && !s.stopAnimTimeSoundOnExit)))
        return true;
    if (!s.playMultipleSounds) return false;
    // Must keep the same comparisons as the loop in UpdatePoints. A stricter test here would make
    // the update skip a point that is due.
    return (s.multiplePending[0] && fraction > s.multipleSoundTime1 && s.multipleSoundCount >= 1) ||
           (s.multiplePending[1] && fraction > s.multipleSoundTime2 && s.multipleSoundCount >= 2) ||
           (s.multiplePending[2] && fraction > s.multipleSoundTime3 && s.multipleSoundCount >= 3) ||
           (s.multiplePending[3] && fraction > s.multipleSoundTime4 && s.multipleSoundCount >= 4);
}

// Filters out an unset event name, whether empty or the placeholder, before the manager is asked
// to fire it.
bool IsNamedEvent(const std::string& name) { return !name.empty() && name != text::kNoSelectionName; }

}  // namespace

std::optional<std::string> AnimStateSounds::TrimmedVariationName(const std::string& name) {
    const auto first = name.find_first_not_of(" \t\r\n\v\f");
    // A name of white space only gives no name, just like an empty one; ' Step 1 ' gives 'Step 1',
    // with the inner space kept.
    if (first == std::string::npos) return std::nullopt;
    const auto last = name.find_last_not_of(" \t\r\n\v\f");
    return name.substr(first, last - first + 1);
}

void AnimStateSounds::Play(const std::string& group, const std::string& variation) {
    const std::optional<std::string> trimmed = TrimmedVariationName(variation);
    // The view points into 'trimmed', which therefore has to outlive the play call below.
    const std::string_view name = trimmed ? std::string_view(*trimmed) : std::string_view();
    if (soundFollowsObject)
        SoundDirector::PlaySoundFollowingTransformAndCheck(group, actorTransform, 1.0f, std::nullopt, 0.0f,
                                                           name);
    else
        SoundDirector::PlaySoundAtTransformAndCheck(group, actorTransform, 1.0f, std::nullopt, 0.0f, name);
}

void AnimStateSounds::Stop(const std::string& group) {
    SoundDirector::StopSoundGroupOfTransform(actorTransform, group);
}

void AnimStateSounds::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& /*stateInfo*/,
                                   int /*layerIndex*/) {
    // Visits count from loop 0, so the first wrap is seen when the loop number reaches 1.
    lastLoop = 0;
    // A transform that is already set is kept; it is replaced only when missing.
    if (!actorTransform) actorTransform = animator.transform();
    if (playEnterSound) {
        Play(enterSoundGroup, enterVariationName);
        enterSoundPlaying = true;
    }
}

void AnimStateSounds::OnStateUpdate(eng::Animator& /*animator*/, const eng::AnimatorStateInfo& stateInfo,
                                    int /*layerIndex*/) {
    const LoopTime time = Split(stateInfo);
    // The usual frame: no wrap to re-arm on and nothing due, so the full pass would only store the
    // loop. The test reads the settings afresh each frame, as they may change between frames. The full
    // pass is a call of its own so that this path saves no registers.
    const bool wrapped = retriggerOnLoop && LoopedSinceLastUpdate(lastLoop, time.loop);
    if (!wrapped && !AnyDue(*this, time.fraction)) {
        // Stored on the short path too, or a later frame would take an old loop change for a new
        // one.
        lastLoop = time.loop;
        return;
    }
    UpdatePoints(time.loop, time.fraction);
}

void AnimStateSounds::UpdatePoints(int loop, float fraction) {
    if (playAnimTimeSound) {
        // The flag has to be set before the test below, so that a wrap and a passed start time can
        // act in the same frame.
        if (!animTimeStartPending && retriggerOnLoop && LoopedSinceLastUpdate(lastLoop, loop))
            animTimeStartPending = true;
        if (animTimeStartPending && fraction > whenToStartSound) {
            // Cleared before the times are checked, so a wrong pair logs its error once per arming
            // and not every frame.
            animTimeStartPending = false;
            if (useStopTime && whenToStopSound < whenToStartSound)
                SoundDirector::LogError(text::kStopBeforeStartError);
            else
                Play(animTimeSoundGroup, animTimeVariationName);
        }
        // The stop waits for both times to pass. It is tested after the start, so a frame that
        // skips past both plays the sound and then stops it.
        if (useStopTime && animTimeStopPending && !stopAnimTimeSoundOnExit && fraction > whenToStartSound &&
            fraction > whenToStopSound) {
            animTimeStopPending = false;
            Stop(animTimeSoundGroup);
        }
    }
    if (playMultipleSounds) {
        if (retriggerOnLoop && LoopedSinceLastUpdate(lastLoop, loop)) {
            for (bool& pending : multiplePending) pending = true;
        }
        const float times[4] = {multipleSoundTime1, multipleSoundTime2, multipleSoundTime3,
                                multipleSoundTime4};
        for (int i = 0; i < 4; ++i) {
            // Each point has its own flag, so one slow frame can play several: with times 0.2 and
            // 0.4, a step from 0.1 to 0.5 plays two. Points beyond the count stay pending.
            if (multiplePending[static_cast<size_t>(i)] && fraction > times[i] &&
                multipleSoundCount >= i + 1) {
                multiplePending[static_cast<size_t>(i)] = false;
                Play(multipleSoundGroup, multipleVariationName);
            }
        }
    }
    // Stored last because both blocks above compare it with the new loop.
    lastLoop = loop;
}

void AnimStateSounds::OnStateExit(eng::Animator& /*animator*/, const eng::AnimatorStateInfo& /*stateInfo*/,
                                  int /*layerIndex*/) {
    // Stops come before the exit sound, so an exit sound of the same group is not cut off by this
    // one.
    if (enterSoundPlaying && stopEnterSoundOnExit) Stop(enterSoundGroup);
    enterSoundPlaying = false;
    if (playExitSound) Play(exitSoundGroup, exitVariationName);
    if (playAnimTimeSound) {
        if (stopAnimTimeSoundOnExit) Stop(animTimeSoundGroup);
        // Armed for the next visit, even if the sound never reached its start time in this one.
        animTimeStartPending = true;
        animTimeStopPending = true;
    }
    if (playMultipleSounds) {
        if (stopMultipleSoundsOnExit) Stop(multipleSoundGroup);
        multiplePending = {true, true, true, true};
    }
}

void AnimStateCustomEvents::OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& /*stateInfo*/,
                                         int /*layerIndex*/) {
    lastLoop = 0;
    if (!actorTransform) actorTransform = animator.transform();
    if (fireEnterEvent && IsNamedEvent(enterEventName))
        SoundDirector::FireCustomEvent(enterEventName, actorTransform, true);
}

void AnimStateCustomEvents::OnStateUpdate(eng::Animator& /*animator*/,
                                          const eng::AnimatorStateInfo& stateInfo, int /*layerIndex*/) {
    const LoopTime time = Split(stateInfo);
    if (fireAnimTimeEvent) {
        // Same arming as for the timed sound: a wrap sets the flag again only with
        // retriggerOnLoop.
        if (!animTimePending && retriggerOnLoop && LoopedSinceLastUpdate(lastLoop, time.loop))
            animTimePending = true;
        if (animTimePending && time.fraction > whenToFireEvent) {
            animTimePending = false;
            SoundDirector::FireCustomEvent(animTimeEventName, actorTransform, true);
        }
    }
    if (fireMultipleEvents) {
        if (retriggerOnLoop && LoopedSinceLastUpdate(lastLoop, time.loop)) {
            for (bool& pending : multiplePending) pending = true;
        }
        const float times[4] = {multipleEventTime1, multipleEventTime2, multipleEventTime3,
                                multipleEventTime4};
        for (int i = 0; i < 4; ++i) {
            // The comparison includes the time itself, so a point at 0 fires on a frame whose
            // fraction is exactly 0. The single timed event above needs a fraction beyond its
            // time.
            if (multiplePending[static_cast<size_t>(i)] && time.fraction >= times[i] &&
                multipleEventCount >= i + 1) {
                multiplePending[static_cast<size_t>(i)] = false;
                SoundDirector::FireCustomEvent(multipleEventName, actorTransform, true);
            }
        }
    }
    lastLoop = time.loop;
}

void AnimStateCustomEvents::OnStateExit(eng::Animator& /*animator*/,
                                        const eng::AnimatorStateInfo& /*stateInfo*/, int /*layerIndex*/) {
    if (fireExitEvent && IsNamedEvent(exitEventName))
        SoundDirector::FireCustomEvent(exitEventName, actorTransform, true);
    // Flags are set again only for features that are switched on; the others keep their state.
    if (fireMultipleEvents) multiplePending = {true, true, true, true};
    if (fireAnimTimeEvent) animTimePending = true;
}

}  // namespace audio
