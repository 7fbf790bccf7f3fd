/*
 * Checks what a voice's updater does to a sounding voice: early fade-outs, loop counting, volume
 * fades, pitch glides, following a target and occlusion. Tests start a voice and usually step once
 * so that its clip is running; then they request an effect and step through it frame by frame.
 * Durations are turned into whole frames when an effect begins, 1/64 s each, so 0.25 s takes 16
 * steps. For occlusion the updaters queue ray checks and the listener follower casts them, with
 * the result read from the voice's low-pass cutoff.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/LogSink.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

class VoiceUpdaterEffects : public LiveVoices {};

// Voice stealing and early fade-outs.

TEST_F(VoiceUpdaterEffects, FullBusFadesItsOldestVoiceOutAndStopsIt) {
    // Both groups share the bus with index 2, which is `buses[0]`. Three voices per group against
    // a bus limit of two mean that the bus, not a group, runs out.
    Spawn(
        [](GameObject& go) {
            ClipGroup(go, "G1", 3, 5.0f, [](SoundGroup& g) { g.busIndex = 2; });
            ClipGroup(go, "G2", 3, 5.0f, [](SoundGroup& g) { g.busIndex = 2; });
        },
        [](SoundDirector& d) {
            d.buses.resize(1);
            d.buses[0].name = "SFX";
            d.buses[0].voiceLimit = 2;
            d.buses[0].stopOldest = true;
            d.stolenVoiceFadeTime = 0.25f;
        });
    const auto first = SoundDirector::PlaySound("G1");
    // The half second between the plays makes it clear which voice is the oldest.
    world.Step(32);
    const auto second = SoundDirector::PlaySound("G2");
    world.Step(32);
    const auto third = SoundDirector::PlaySound("G1");
    ASSERT_TRUE(first && second && third);
    SoundVariation& oldest = *first->voice;
    EXPECT_EQ(oldest.currentFadeMode, VariationFadeMode::FadeOutEarly);
    // 0.25 s of stolen-voice fade / (1/64 s) = 16 frames.
    EXPECT_EQ(oldest.Updater()->fadeOutEarlyFrames, 16);
    for (int k = 1; k < 16; ++k) {
        world.Step();
        ASSERT_TRUE(oldest.IsPlaying()) << k;
        // The volume drops by 1/16 a frame: 0.75 after 4 steps and 0.0625 after 15. The sixteenth
        // step reaches the end and stops the voice.
        EXPECT_NEAR(oldest.Source()->volume(), 1.0f - static_cast<float>(k) / 16.0f, 1e-5) << k;
    }
    world.Step();
    EXPECT_FALSE(oldest.IsPlaying());
    // The stolen voice is gone from the count, which leaves the second voice and the one that
    // replaced it.
    EXPECT_EQ(SoundDirector::FindBus("SFX")->ActiveVoiceCount(), 2);
    EXPECT_TRUE(second->voice->IsPlaying() && third->voice->IsPlaying());
}

TEST_F(VoiceUpdaterEffects, FullBusWithoutStealingRefusesWithOneLine) {
    Spawn(
        [](GameObject& go) {
            ClipGroup(go, "G1", 3, 5.0f, [](SoundGroup& g) { g.busIndex = 2; });
            ClipGroup(go, "G2", 3, 5.0f, [](SoundGroup& g) { g.busIndex = 2; });
        },
        [](SoundDirector& d) {
            d.buses.resize(1);
            d.buses[0].name = "SFX";
            d.buses[0].voiceLimit = 2;
        });
    ASSERT_TRUE(SoundDirector::PlaySound("G1") && SoundDirector::PlaySound("G2"));
    // Two plays have filled the limit. "G1" still has free voices, so the refusal comes from the
    // bus, and it must be logged once.
    EXPECT_FALSE(SoundDirector::PlaySound("G1").has_value());
    EXPECT_EQ(world.log().Count(LogType::Log, text::kLogOutOfVoices), 1);
}

// A fade longer than the rest of the clip would be cut off while still audible. At 0.9 s of a 1 s
// clip 0.1 s remains, which is 6.4 frames and counts as 6, where the requested 0.5 s would take
// 32.
TEST_F(VoiceUpdaterEffects, EarlyFadeOutIsShortenedToTheClipEnd) {
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 1.0f); });
    const auto played = SoundDirector::PlaySound("G");
    world.Step();
    SoundVariation& voice = *played->voice;
    voice.SetTime(0.9f);
    voice.BeginFadeOut(0.5f);
    EXPECT_EQ(voice.Updater()->fadeOutEarlyFrames, 6);
    world.Step(5);
    EXPECT_TRUE(voice.IsPlaying());
    world.Step();
    EXPECT_FALSE(voice.IsPlaying());
}

// Loops.

TEST_F(VoiceUpdaterEffects, LoopCountingRaisesEachWrapAndStopsAtTheChosenCount) {
    for (const bool randomLoops : {true, false}) {
        SCOPED_TRACE(randomLoops);
        Spawn([&](GameObject& go) {
            const Ref<SoundGroup> group =
                ClipGroup(go, "Loop", 1, 1.0f, [](SoundGroup& g) { g.clearVoiceHandlers = false; });
            group->transform()->GetChild(0)->gameObject()->GetComponent<eng::AudioSource>()->SetLoop(true);
        });
        const Ref<SoundVariation> voice = VoiceOf("Loop", 0);
        voice->useRandomLoops = randomLoops;
        // Equal bounds leave the random choice one outcome.
        voice->minLoops = voice->maxLoops = 3;
        ASSERT_TRUE(SoundDirector::PlaySound("Loop"));
        std::vector<int> loops;
        int finished = 0;
        voice->SoundLooped.Add([&](int n) { loops.push_back(n); });
        voice->SoundFinished.Add([&] { ++finished; });
        // Four seconds cover four wraps of the 1 s clip; the 16 extra frames make room for the
        // start without reaching a fifth.
        world.Step(64 * 4 + 16);
        if (randomLoops) {
            EXPECT_EQ(loops, (std::vector<int>{1, 2}));
            EXPECT_EQ(finished, 1);
            EXPECT_FALSE(voice->IsPlaying());
            EXPECT_EQ(SoundDirector::FindGroup("Loop")->ActiveVoiceCount(), 0);
        } else {
            EXPECT_EQ(loops, (std::vector<int>{1, 2, 3, 4}));
            EXPECT_EQ(finished, 0);
            EXPECT_TRUE(voice->IsPlaying());
        }
        director->gameObject()->SetActive(false);
        // Each round spawns its own manager with a group of the same name, so this one has to be
        // gone first.
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

// Fades and glides.

TEST_F(VoiceUpdaterEffects, GradualFadeEndsExactlyOnItsTarget) {
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 5.0f); });
    const auto played = SoundDirector::PlaySound("G");
    world.Step();
    SoundVariation& voice = *played->voice;
    voice.FadeToVolume(0.25f, 0.5f);
    world.Step(16);
    // 0.5 s is 32 frames. Halfway, 16/32 of the way from 1 to 0.25 has been covered, which gives
    // 0.625.
    EXPECT_NEAR(voice.Source()->volume(), 1.0f - 0.75f * 16.0f / 32.0f, 1e-5);
    world.Step(16);
    // Compared exactly: the last frame has to land on the target itself, free of the rounding left
    // by the steps before. Reaching it ends the fade but not the voice.
    EXPECT_EQ(voice.Source()->volume(), 0.25f);
    EXPECT_EQ(voice.currentFadeMode, VariationFadeMode::None);
    EXPECT_TRUE(voice.IsPlaying());
}

// The glide amount is added to the current pitch, and the result is held at 3. From pitch 1 a
// glide of 2.5 would reach 3.5, so it ends at 3.0 and still reports that it is done.
TEST_F(VoiceUpdaterEffects, PitchGlideStaysInRangeAndCallsBackOnce) {
    Spawn([](GameObject& go) { ClipGroup(go, "G", 2, 5.0f); });
    const auto played = SoundDirector::PlaySound("G");
    world.Step();
    SoundVariation& voice = *played->voice;
    int done = 0;
    voice.GlidePitch([&] { ++done; }, 2.5f, 0.5f);
    // The glide takes 32 frames; the 8 beyond would reveal a second callback or a pitch that keeps
    // moving.
    for (int i = 0; i < 40; ++i) {
        world.Step();
        ASSERT_LE(voice.Source()->pitch(), 3.0f);
        ASSERT_GE(voice.Source()->pitch(), 1.0f);
    }
    EXPECT_EQ(voice.Source()->pitch(), 3.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(voice.isPitchGliding);

    // Stopped early: the callback still runs, once.
    const auto other = SoundDirector::PlaySound("G");
    world.Step();
    int early = 0;
    other->voice->GlidePitch([&] { ++early; }, -0.5f, 1.0f);
    world.Step(5);
    // Five frames into a glide of 64. Whoever waits for the callback must hear of a glide cut
    // short, and the steps that follow must not call it again.
    other->voice->Stop();
    world.Step(5);
    EXPECT_EQ(early, 1);
}

// A frame time of zero cannot be divided into a duration, so the frame count falls back on the
// fixed step. The effects advance by counted frames, which is why they finish while the clock
// stands still.
TEST_F(VoiceUpdaterEffects, ZeroFrameTimeCountsFramesOnTheFixedStep) {
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 5.0f); });
    const auto played = SoundDirector::PlaySound("G");
    world.Step();
    SoundVariation& voice = *played->voice;
    world.SetDeltaTime(0.0);
    // Lets the zero frame time take effect before the frame counts are worked out.
    world.Step();
    int done = 0;
    voice.GlidePitch([&] { ++done; }, 1.0f, 0.5f);
    voice.FadeToVolume(0.5f, 0.5f);
    // 0.5 s of fixed 0.02 s steps.
    EXPECT_EQ(voice.Updater()->glideFrames, 25);
    EXPECT_EQ(voice.Updater()->gradualFadeFrames, 25);
    world.Step(25);
    // The amount of 1.0 is added to the starting pitch of 1.
    EXPECT_EQ(voice.Source()->pitch(), 2.0f);
    EXPECT_EQ(voice.Source()->volume(), 0.5f);
    EXPECT_EQ(done, 1);
}

// Following.

TEST_F(VoiceUpdaterEffects, FollowingVoiceSitsOnItsTargetAfterEachStep) {
    Spawn([](GameObject& go) { ClipGroup(go, "G", 1, 5.0f); }, {}, true);
    const Ref<GameObject> target = world.Spawn("Target");
    const auto played = SoundDirector::PlaySoundFollowingTransform("G", target->transform());
    ASSERT_TRUE(played);
    for (int i = 1; i <= 5; ++i) {
        // Moved before the step, so the voice has to catch up within the same frame; being one
        // frame behind would fail the exact comparison.
        target->transform()->SetPosition({static_cast<float>(i), 2.0f * static_cast<float>(i), 0.0f});
        world.Step();
        EXPECT_EQ(played->voice->transform()->position(), target->transform()->position());
    }
}

// Covers a target that is destroyed and one that is merely deactivated. Behaviour 1 stops the
// voice, 2 fades it out early, and 0 lets it play on where the target last was. The decision is
// made once: `finished` may not rise again however long the world runs on.
TEST_F(VoiceUpdaterEffects, TargetGoneBehaviourDecidesOnceWhatTheVoiceDoes) {
    struct Row {
        int behaviour;
        bool destroy;
        bool playingAfter;
    };
    for (const Row row : {Row{1, true, false}, Row{1, false, false}, Row{2, false, false},
                          Row{2, true, false}, Row{0, true, true}}) {
        SCOPED_TRACE(testing::Message() << "behaviour " << row.behaviour << " destroy " << row.destroy);
        Spawn([&](GameObject& go) {
            ClipGroup(go, "G", 1, 5.0f, [&](SoundGroup& g) {
                g.targetGoneBehaviour = row.behaviour;
                g.clearVoiceHandlers = false;
            });
        });
        const Ref<GameObject> target = world.Spawn("Target");
        target->transform()->SetPosition({3.0f, 0.0f, 0.0f});
        const auto played = SoundDirector::PlaySoundFollowingTransform("G", target->transform());
        ASSERT_TRUE(played);
        SoundVariation& voice = *played->voice;
        int finished = 0;
        voice.SoundFinished.Add([&] { ++finished; });
        world.Step(2);
        if (row.destroy) {
            eng::Object::Destroy(target);
        } else {
            target->SetActive(false);
        }
        world.Step(2);
        const SoundVariationUpdater& updater = *voice.Updater();
        if (row.behaviour == 2) {
            EXPECT_EQ(voice.currentFadeMode, VariationFadeMode::FadeOutEarly);
            // 0.3 s * 64 = 19.2, cut to 19 whole frames.
            EXPECT_EQ(updater.fadeOutEarlyFrames, 19);  // the group's 0.3 s
            world.Step(19);
        }
        EXPECT_EQ(voice.IsPlaying(), row.playingAfter);
        EXPECT_EQ(finished, row.playingAfter ? 0 : 1);
        if (row.behaviour != 0) {
            EXPECT_FALSE(updater.isFollowing);
        }
        if (row.playingAfter) {
            EXPECT_EQ(voice.transform()->position(), eng::Vector3(3.0f, 0.0f, 0.0f));
        }
        // More frames than the fade takes, so a decision taken a second time would show up in
        // `finished`.
        world.Step(30);
        EXPECT_EQ(finished, row.playingAfter ? 0 : 1);
        eng::Object::DestroyImmediate(director->gameObject());
        // A target that was only deactivated still exists and has to be removed before the next
        // row.
        if (!row.destroy) eng::Object::DestroyImmediate(target);
    }
}

// Occlusion in 2D ray mode, cast by the listener follower once per frame.

class VoiceOcclusion : public LiveVoices {
public:
    // Puts the listener 8 units along x from the origin, within the voices' maximum distance of
    // 10, and returns the first voice. The sources are adjusted after the manager has started and
    // before anything plays. `configure` runs last, so a test can override the occlusion settings
    // made here.
    Ref<SoundVariation> SpawnOccluding(int voices,
                                       const std::function<void(SoundDirector&)>& configure = {}) {
        Spawn([&](GameObject& go) { ClipGroup(go, "Occ", voices, 5.0f); },
              [&](SoundDirector& d) {
                  d.occlusionOn = true;
                  d.raycastMode = 1;
                  d.occludedCutoff = 1000.0f;
                  d.unoccludedCutoff = 22000.0f;
                  if (configure) configure(d);
              },
              true);
        for (int i = 0; i < voices; ++i) VoiceOf("Occ", i)->Source()->SetMaxDistance(10.0f);
        listener->transform()->SetPosition({8.0f, 0.0f, 0.0f});
        return VoiceOf("Occ", 0);
    }

    Ref<GameObject> Box(float nearFaceX, bool trigger = false) {
        return world.Spawn("Wall", [&](GameObject& go) {
            // The box is one unit wide, so its centre lies half a unit behind the face the ray
            // meets: a face at 4 needs the centre at 4.5.
            go.transform()->SetPosition({nearFaceX + 0.5f, 0.0f, 0.0f});
            go.AddComponent<eng::BoxCollider2D>()->SetIsTrigger(trigger);
        });
    }

    static float Cutoff(const SoundVariation& voice) { return voice.LowPassFilter()->cutoffFrequency(); }
};

TEST_F(VoiceOcclusion, HitDistanceSetsTheCutoffAndRangeAndMissesClearIt) {
    const Ref<SoundVariation> voice = SpawnOccluding(1);
    const Ref<GameObject> wall = Box(4.0f);
    ASSERT_TRUE(SoundDirector::PlaySound("Occ"));
    world.Step(2);
    // The cutoff rises with the hit's distance from the voice, as a share of the maximum distance:
    // 4/10 of the way from 1000 to 22000 is 9400.
    EXPECT_NEAR(Cutoff(*voice), 1000.0f + 21000.0f * 4.0f / 10.0f, 0.01f);

    eng::Object::Destroy(wall);
    world.Step(2);
    EXPECT_EQ(Cutoff(*voice), 22000.0f);

    // Out of range: the cutoff is cleared without a ray.
    Box(4.0f);
    world.Step(2);
    ASSERT_LT(Cutoff(*voice), 22000.0f);
    // Twelve units exceed the maximum distance of 10. The wall still stands in the way, so a ray
    // would have lowered the cutoff again.
    listener->transform()->SetPosition({12.0f, 0.0f, 0.0f});
    const std::size_t lines = eng::DebugDraw::Lines().size();
    world.Step();
    EXPECT_EQ(Cutoff(*voice), 22000.0f);
    // Old debug lines may expire meanwhile, but a new one would show that a ray was cast.
    EXPECT_LE(eng::DebugDraw::Lines().size(), lines);
}

// Six voices share four rays a frame. Those left over go first in the next frame, and voices
// already served queue up again behind them, so none is starved. After 1 to 4, the second frame
// takes 5 and 6 and then 1 and 2.
TEST_F(VoiceOcclusion, RaysGoFirstInFirstOutWithinTheFrameBudget) {
    SpawnOccluding(6, [](SoundDirector& d) { d.maxOcclusionRaysPerFrame = 4; });
    for (int i = 0; i < 6; ++i) {
        // The height doubles as the voice's number. The sixth voice is exactly 10 units from the
        // listener (6 up, 8 across), which still counts as in range.
        ASSERT_TRUE(SoundDirector::PlaySound3DAtPosition("Occ", {0.0f, static_cast<float>(i + 1), 0.0f}));
    }
    // The updaters queue their checks in the manager's late update; the listener follower casts
    // after them in the same frame. The voices whose rays were drawn this frame (the lines that expire last).
    const auto castFor = [] {
        double latest = 0.0;
        for (const eng::DebugLine& line : eng::DebugDraw::Lines()) latest = std::max(latest, line.expiry);
        std::vector<int> voices;
        for (const eng::DebugLine& line : eng::DebugDraw::Lines()) {
            // A ray's line starts at its voice, so y gives back the number set above. The result
            // is sorted, so the test compares who was served in a frame and not in what order.
            if (line.expiry == latest) voices.push_back(static_cast<int>(line.start.y));
        }
        std::sort(voices.begin(), voices.end());
        return voices;
    };
    world.Step();
    EXPECT_EQ(castFor(), (std::vector<int>{1, 2, 3, 4}));
    world.Step();
    EXPECT_EQ(castFor(), (std::vector<int>{1, 2, 5, 6}));
    world.Step();
    // Queue [3, 4] and then the updaters that were cast for, in the manager's updater order.
    EXPECT_EQ(castFor(), (std::vector<int>{1, 2, 3, 4}));
}

// The manager's switches are on and the engine's are off, so a cast has to swap them and swap them
// back. Other code uses the same global switches, and a value left behind would change its
// queries.
TEST_F(VoiceOcclusion, QuerySwitchesAreRestoredAfterEveryCast) {
    const Ref<SoundVariation> voice = SpawnOccluding(1, [](SoundDirector& d) {
        d.queriesHitTriggers = true;
        d.queriesStartInColliders = true;
    });
    Box(4.0f, true);
    eng::Physics2D::SetQueriesHitTriggers(false);
    eng::Physics2D::SetQueriesStartInColliders(false);
    ASSERT_TRUE(SoundDirector::PlaySound("Occ"));
    for (int i = 0; i < 4; ++i) {
        world.Step();
        EXPECT_FALSE(eng::Physics2D::queriesHitTriggers());
        EXPECT_FALSE(eng::Physics2D::queriesStartInColliders());
    }
    // The trigger was hit with the manager's switch.
    EXPECT_NEAR(Cutoff(*voice), 9400.0f, 0.01f);
}

// Up to a fade time of 0.1 the new cutoff is set directly; above that the manager glides to it.
// Two steps are therefore enough to reach 9400 in the first round, while the second is still on
// its way down from 22000.
TEST_F(VoiceOcclusion, CutoffFadeTimeAboveATenthGlidesInTheManager) {
    for (const float fade : {0.1f, 0.5f}) {
        SCOPED_TRACE(fade);
        const Ref<SoundVariation> voice =
            SpawnOccluding(1, [&](SoundDirector& d) { d.cutoffFadeTime = fade; });
        const Ref<GameObject> wall = Box(4.0f);
        ASSERT_TRUE(SoundDirector::PlaySound("Occ"));
        world.Step(2);
        if (fade <= 0.1f) {
            EXPECT_NEAR(Cutoff(*voice), 9400.0f, 0.01f);
        } else {
            EXPECT_TRUE(SoundDirector::HasCutoffGlide(*voice));
            EXPECT_GT(Cutoff(*voice), 9400.0f);
            world.log().Expect(LogType::Warning, "'Occ_v0'");
            // A glide is already running for this voice, so the request is turned down with a
            // warning: there is still one glide, and it ends at 9400 and not at 5000.
            SoundDirector::GlideVariationCutoff(voice, 1.0f, 5000.0f);
            EXPECT_EQ(director->CutoffGlides().size(), 1u);
            // 40 frames are 0.625 s, enough for the 0.5 s glide to finish.
            world.Step(40);
            EXPECT_NEAR(Cutoff(*voice), 9400.0f, 0.01f);
        }
        eng::Object::DestroyImmediate(director->gameObject());
        eng::Object::DestroyImmediate(wall);
    }
}

}  // namespace
}  // namespace audio::test
