/*
 * Follows single voices from the play call to their end, on a simulated audio clock. `PlaySound`
 * picks and prepares a voice, but its clip is scheduled in the next pass of the voice's updater,
 * so most tests play, step the world and then read the recorded audio calls. The updater later
 * ends the voice, moves its end after a pause, or asks for the next link of a chain. A frame lasts
 * 1/64 s, which is where the step counts come from.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Time.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::AudioCall;
using eng::AudioCallKind;
using eng::GameObject;
using eng::Ref;

// 2D voices under a manager, a listener at the origin, DSP time = unscaled time + `kDspOffset`.
class SoundVoices : public SoundKitTest {
public:
    // Keeps the two clocks apart, so that a time taken from the wrong one is off by ten seconds.
    static constexpr double kDspOffset = 10.0;

    SoundVoices() {
        world.Spawn("Listener", [](GameObject& go) { go.AddComponent<eng::AudioListener>(); });
    }

    // The clock is set and the call record cleared after the manager has started, so calls made
    // during its start-up are not counted by the tests. Tests that need a round DSP time set it
    // again afterwards.
    Ref<SoundDirector> Spawn(const std::function<void(GameObject&)>& build) {
        const Ref<SoundDirector> director =
            SpawnDirector(build, [](SoundDirector& d) { d.spatialBlendRule = 0; });
        world.audio().SetDspTime(eng::Time::unscaledTimeAsDouble() + kDspOffset);
        world.audio().ClearCalls();
        return director;
    }

    static Ref<SoundVariation> OneVoice(GameObject& go, const std::string& group, float seconds,
                                        const std::function<void(SoundGroup&)>& configure = {}) {
        const Ref<SoundVariation> voice =
            AddVoice(*AddGroup(go, group, configure)->gameObject(), group + "_v");
        GiveClip(*voice, seconds);
        return voice;
    }

    // Picks the recorded calls of one kind made on this voice's source, matched by instance id and
    // kept in the order they were made. Calls on other voices' sources stay out, which lets tests
    // with several voices count per voice.
    std::vector<AudioCall> CallsOf(const SoundVariation& voice, AudioCallKind kind) {
        std::vector<AudioCall> out;
        const int id = voice.GetComponent<eng::AudioSource>()->GetInstanceID();
        for (const AudioCall& c : world.audio().calls().calls()) {
            if (c.kind == kind && c.target == id) out.push_back(c);
        }
        return out;
    }
};

TEST_F(SoundVoices, ClipIsScheduledOnTheNextUpdaterPassWithSilenceAndDelay) {
    Ref<SoundVariation> voice;
    Spawn([&](GameObject& go) {
        voice = OneVoice(go, "Intro", 1.0f);
        voice->useIntroSilence = true;
        // Equal bounds pin the random silence to 0.25 s.
        voice->introSilenceMin = voice->introSilenceMax = 0.25f;
    });
    ASSERT_TRUE(world.audio().SetDspTime(10.0));
    ASSERT_TRUE(SoundDirector::PlaySound("Intro", 1.0f, std::nullopt, 0.5f));
    EXPECT_TRUE(CallsOf(*voice, AudioCallKind::PlayScheduled).empty());
    world.Step();
    const auto scheduled = CallsOf(*voice, AudioCallKind::PlayScheduled);
    ASSERT_EQ(scheduled.size(), 1u);
    // 10.0 DSP time + 0.5 s requested delay + 0.25 s intro silence. The frame just stepped is not
    // part of the sum, as the updater pass reads the clock before that frame's audio is played.
    EXPECT_DOUBLE_EQ(scheduled[0].value, 10.75);
    EXPECT_EQ(voice->LastPlayTime(), eng::Time::unscaledTime());
    EXPECT_TRUE(voice->Source()->isPlaying());
}

// Start and end are percentages of the clip, while the scheduled end is a clock time and so
// depends on pitch. For "Window", 25 % and 75 % of 2 s are 0.5 s and 1.5 s; that 1 s of clip lasts
// 0.5 s on the clock at pitch 2.
TEST_F(SoundVoices, CustomWindowStartsInsideItAndEndsOnTheClock) {
    Ref<SoundVariation> fixed;
    Ref<SoundVariation> ranged;
    Spawn([&](GameObject& go) {
        fixed = OneVoice(go, "Window", 2.0f);
        fixed->useCustomStartEnd = true;
        fixed->customStartMinPercent = fixed->customStartMaxPercent = 25.0f;
        fixed->customEndPercent = 75.0f;
        fixed->Source()->SetLoop(true);
        ranged = OneVoice(go, "Range", 2.0f);
        ranged->useCustomStartEnd = true;
        ranged->customStartMinPercent = 10.0f;
        ranged->customStartMaxPercent = 40.0f;
    });
    ASSERT_TRUE(SoundDirector::PlaySound("Window", 1.0f, 2.0f));
    ASSERT_TRUE(SoundDirector::PlaySound("Range"));
    world.Step();
    const auto start = CallsOf(*fixed, AudioCallKind::PlayScheduled);
    const auto end = CallsOf(*fixed, AudioCallKind::SetScheduledEndTime);
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NEAR(end[0].value, start[0].value + 0.5, 1e-6);
    // One frame of audio has played since, at pitch 2.
    EXPECT_NEAR(fixed->Source()->time(), 0.5f + 2.0f / 64.0f, 1e-4);
    EXPECT_FALSE(fixed->Source()->loop());  // a window never loops
    const float rangedStart = ranged->Source()->time();
    EXPECT_GE(rangedStart, 0.2f - 1e-4);
    // 10 % and 40 % of 2 s give a start between 0.2 s and 0.8 s. The upper bound also allows for
    // the one frame played since, at pitch 1.
    EXPECT_LE(rangedStart, 0.8f + 1.0f / 64.0f + 1e-4);
}

TEST_F(SoundVoices, NoLoopAndChainLinksNeverLoop) {
    Ref<SoundVariation> noLoop;
    Ref<SoundVariation> chain;
    Ref<SoundVariation> plain;
    Spawn([&](GameObject& go) {
        noLoop = OneVoice(go, "NoLoop", 1.0f);
        chain = OneVoice(go, "Chain", 1.0f, [](SoundGroup& g) { g.variationMode = 1; });
        plain = OneVoice(go, "Plain", 1.0f);
        // All three sources start out looping, so a flag found off below was switched off by the
        // play call.
        for (const auto& v : {noLoop, chain, plain}) v->Source()->SetLoop(true);
    });
    SoundDirector::PlaySound("NoLoop", 1.0f, std::nullopt, 0.0f, {}, std::nullopt, false, true);
    SoundDirector::PlaySound("Chain");
    SoundDirector::PlaySound("Plain");
    // Read without a step in between: the loop flag is settled by `PlaySound` and does not wait
    // for the updater.
    EXPECT_FALSE(noLoop->Source()->loop());
    EXPECT_FALSE(chain->Source()->loop());
    EXPECT_TRUE(plain->Source()->loop());
}

// A voice that reaches its clip's end must leave the active counts of its group and its bus and
// switch its updater off, besides raising the event. Later calls to `Stop` may raise the event
// again, but not within the same frame.
TEST_F(SoundVoices, EndOfClipStopsTheVoiceAndRaisesFinishedOncePerFrame) {
    Ref<SoundVariation> voice;
    Ref<SoundGroup> group;
    const Ref<SoundDirector> director = Spawn([&](GameObject& go) {
        voice = OneVoice(go, "End", 1.0f, [](SoundGroup& g) {
            // Index 3 stands for `buses[1]`, as the first bus has index 2.
            g.busIndex = 3;
            g.clearVoiceHandlers = false;
        });
        group = voice->ParentGroup();
    });
    director->buses.resize(2);
    ASSERT_TRUE(SoundDirector::PlaySound("End"));
    int finished = 0;
    voice->SoundFinished.Add([&] { ++finished; });
    const int id = voice->InstanceId();
    EXPECT_EQ(group->ActiveVoiceCount(), 1);
    world.Step(32);
    EXPECT_TRUE(voice->IsPlaying());
    // The clip's one second is 64 frames. Half of them have passed, so the end must come well
    // within the next 48.
    ASSERT_TRUE(world.StepUntil([&] { return !voice->IsPlaying(); }, 48));
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(group->ActiveVoiceCount(), 0);
    EXPECT_EQ(director->buses[1].ActiveVoiceCount(), 0);
    EXPECT_FALSE(voice->Updater()->enabled());
    EXPECT_FALSE(
        std::count(director->buses[1].activeVoiceIds.begin(), director->buses[1].activeVoiceIds.end(), id));

    voice->Stop();  // same frame: not again
    EXPECT_EQ(finished, 1);
    world.Step();
    voice->Stop();  // a later frame: again
    EXPECT_EQ(finished, 2);
}

// The end is a fixed point on the DSP clock, which runs on while the voice is paused. Paused at
// 12.0 and resumed at 13.5, the voice needs its end 1.5 s later, or the clip would be cut short by
// that much.
TEST_F(SoundVoices, ResumeMovesTheScheduledEndByThePausedTime) {
    Ref<SoundVariation> voice;
    Spawn([&](GameObject& go) {
        voice = OneVoice(go, "Pause", 4.0f);
        voice->useCustomStartEnd = true;
        // An end before the clip's own gives the voice a scheduled end, which is the call this
        // test compares.
        voice->customEndPercent = 90.0f;
    });
    SoundDirector::InstanceNoLog()->keepPausedResourceClips = true;
    ASSERT_TRUE(SoundDirector::PlaySound("Pause"));
    world.Step();
    const auto firstEnd = CallsOf(*voice, AudioCallKind::SetScheduledEndTime);
    ASSERT_EQ(firstEnd.size(), 1u);
    world.Step(4);
    ASSERT_TRUE(world.audio().SetDspTime(12.0));
    voice->Pause();
    ASSERT_TRUE(world.audio().SetDspTime(13.5));
    voice->Source()->Play();
    // The updater is resumed after the source, and it is this call that issues the second
    // scheduled end.
    voice->Updater()->Unpause();
    const auto ends = CallsOf(*voice, AudioCallKind::SetScheduledEndTime);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_DOUBLE_EQ(ends[1].value, firstEnd[0].value + 1.5);
}

TEST_F(SoundVoices, FollowUpSoundsStartOncePerPlayAndNotBeforeTheUpdaterRan) {
    Ref<SoundVariation> voice;
    Ref<SoundGroup> after;
    Spawn([&](GameObject& go) {
        voice = OneVoice(go, "Main", 0.25f, [](SoundGroup& g) { g.linkedGroupsOnEnd = {"After"}; });
        after = OneVoice(go, "After", 2.0f)->ParentGroup();
    });
    ASSERT_TRUE(SoundDirector::PlaySound("Main"));
    // No updater pass has run since the play, so neither stop may start the linked group.
    voice->Stop();
    voice->Stop();
    EXPECT_EQ(after->ActiveVoiceCount(), 0);

    world.Step();
    ASSERT_TRUE(SoundDirector::PlaySound("Main"));
    world.Step();
    ASSERT_TRUE(world.StepUntil([&] { return !voice->IsPlaying(); }, 40));
    EXPECT_EQ(after->ActiveVoiceCount(), 1);
    // The voice has already ended and started its follow-up, so this extra stop belongs to the
    // same play and must add nothing.
    voice->Stop();
    EXPECT_EQ(after->ActiveVoiceCount(), 1);
}

// Each link plays the first half of a 1 s clip, so its end is known 0.5 s ahead. The next link
// must be requested before that moment and scheduled for exactly that clock time, which leaves no
// gap. It must also be requested just once, although the updater keeps passing while the end draws
// near.
TEST_F(SoundVoices, LoopedChainRequestsTheNextLinkOnceAtTheScheduledEnd) {
    std::vector<Ref<SoundVariation>> gapless;
    std::vector<Ref<SoundVariation>> silent;
    const auto addChain = [](GameObject& go, const std::string& name, std::vector<Ref<SoundVariation>>& out) {
        Ref<SoundGroup> g = AddGroup(go, name, [](SoundGroup& s) {
            s.variationMode = 1;
            // This order takes the voices as they were added, so the indices used below are the
            // links' places in the chain.
            s.variationOrder = 1;
        });
        for (int i = 0; i < 3; ++i) {
            out.push_back(AddVoice(*g->gameObject(), name + std::to_string(i)));
            GiveClip(*out.back(), 1.0f);
            out.back()->useCustomStartEnd = true;
            out.back()->customStartMaxPercent = 0.0f;
            out.back()->customEndPercent = 50.0f;
        }
    };
    Spawn([&](GameObject& go) {
        addChain(go, "Gapless", gapless);
        addChain(go, "Silent", silent);
    });
    // A voice without a clip in the chain continues it without sounding.
    silent[1]->Source()->SetClip({});

    ASSERT_TRUE(SoundDirector::PlaySound("Gapless"));
    ASSERT_TRUE(SoundDirector::PlaySound("Silent"));
    world.Step();
    const auto end = CallsOf(*gapless[0], AudioCallKind::SetScheduledEndTime);
    ASSERT_EQ(end.size(), 1u);
    // Together with the first step this stops shortly before the end at 0.5 s, when the next link
    // has to be scheduled already.
    world.StepSeconds(0.45);
    const auto next = CallsOf(*gapless[1], AudioCallKind::PlayScheduled);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_DOUBLE_EQ(next[0].value, end[0].value);
    world.Step(4);
    EXPECT_EQ(CallsOf(*gapless[1], AudioCallKind::PlayScheduled).size(), 1u);
    // The four extra steps pass the first link's end, but the second has only just begun, so the
    // third is not due.
    EXPECT_TRUE(CallsOf(*gapless[2], AudioCallKind::PlayScheduled).empty());

    EXPECT_TRUE(CallsOf(*silent[1], AudioCallKind::PlayScheduled).empty());
    // The link without a clip has no end to wait for, so the third one is already scheduled in its
    // place.
    EXPECT_EQ(CallsOf(*silent[2], AudioCallKind::PlayScheduled).size(), 1u);
}

TEST_F(SoundVoices, UpdaterModeChoosesTheManagersPass) {
    Ref<SoundVariation> voice;
    const Ref<SoundDirector> director = Spawn([&](GameObject& go) { voice = OneVoice(go, "Mode", 1.0f); });
    director->updaterMode = 1;
    // With physics tied to the frames, a single step is enough for the pass chosen by mode 1. One
    // scheduled call shows that the voice was not handled by a second pass as well.
    world.LockPhysicsToFrames(true);
    ASSERT_TRUE(SoundDirector::PlaySound("Mode"));
    world.Step();
    EXPECT_EQ(CallsOf(*voice, AudioCallKind::PlayScheduled).size(), 1u);
    EXPECT_EQ(director->VoiceUpdaters().size(), 1u);
}

}  // namespace
}  // namespace audio::test
