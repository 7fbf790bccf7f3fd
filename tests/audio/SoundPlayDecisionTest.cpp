/*
 * Follows a play request from SoundDirector::PlaySound to its outcome: which voice is chosen, when
 * the request is refused, what volume and priority the source ends with, and what else a play sets
 * off. Each test builds its groups through Spawn, so that groups, voices and buses are in place
 * before the manager wakes, then sends requests and checks the outcome, the sources or the log.
 * Refusals by PlaySound come back as an empty optional, while a delayed play returns an outcome
 * marked scheduled but not played.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio/AudioPrioritizer.h"
#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundPrefs.h"
#include "audio/SoundVariation.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/LogSink.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

// A manager with buses [Music 1.0, SFX 0.5], a listener at the origin and the groups `build` adds.
class SoundPlayDecision : public SoundKitTest {
public:
    SoundPlayDecision() {
        world.Spawn("Listener", [](GameObject& go) { go.AddComponent<eng::AudioListener>(); });
    }

    Ref<SoundDirector> Spawn(const std::function<void(GameObject&)>& build,
                             const std::function<void(SoundDirector&)>& configure = {}) {
        // The two buses are set before configure runs, so a test can change or replace them. A
        // group's busIndex of 3 then means the second one, SFX at 0.5.
        return SpawnDirector(build, [&](SoundDirector& d) {
            d.buses.resize(2);
            d.buses[0].name = "Music";
            d.buses[1].name = "SFX";
            d.buses[1].volume = 0.5f;
            if (configure) configure(d);
        });
    }

    // A group of `count` voices named prefix0, prefix1 …, each with a clip of `seconds`.
    static Ref<SoundGroup> AddClipGroup(GameObject& go, const std::string& name, int count, float seconds,
                                        const std::function<void(SoundGroup&)>& configure = {}) {
        Ref<SoundGroup> group = AddGroup(go, name, configure);
        for (int i = 0; i < count; ++i) {
            GiveClip(*AddVoice(*group->gameObject(), name + std::to_string(i)), seconds);
        }
        return group;
    }

    // Gives "-" both for a refused request and for an outcome without a voice, so results can be
    // compared as plain names.
    static std::string VoiceName(const std::optional<PlaySoundOutcome>& outcome) {
        return outcome && outcome->voice != nullptr ? outcome->voice->gameObject()->name() : std::string("-");
    }
};

TEST_F(SoundPlayDecision, SourceVolumeIsBusGroupBaseMasterAndPercentage) {
    // Saved before the manager wakes, so the group starts at 0.3 instead of its own 0.8: the
    // source gets 0.5 x 0.3 x 0.9 = 0.135.
    SoundPrefs::SaveGroupVolume("Jump", 0.3f);
    Ref<SoundVariation> replace;
    Spawn([&](GameObject& go) {
        Ref<SoundGroup> jump = AddGroup(go, "Jump", [](SoundGroup& g) {
            g.volume = 0.8f;
            g.busIndex = 3;
        });
        GiveClip(*AddVoice(*jump->gameObject(), "jump_a", 1, 0.9f), 1.0f);
        Ref<SoundGroup> g = AddGroup(go, "G", [](SoundGroup& s) {
            s.volume = 0.8f;
            s.busIndex = 3;
        });
        GiveClip(*AddVoice(*g->gameObject(), "g_a", 1, 0.9f), 1.0f);
        Ref<SoundGroup> r = AddGroup(go, "R", [](SoundGroup& s) {
            s.volume = 0.8f;
            s.busIndex = 3;
        });
        replace = AddVoice(*r->gameObject(), "r_a", 1, 1.0f);
        GiveClip(*replace, 1.0f);
        replace->useRandomVolume = true;
        replace->randomVolumeMode = RandomValueMode::ReplaceInitial;
        // Equal limits make the random draw a fixed 0.3. It replaces the voice's 1.0, which gives
        // 0.5 x 0.8 x 0.3 = 0.12.
        replace->randomVolumeMin = replace->randomVolumeMax = 0.3f;
    });

    const auto jump = SoundDirector::PlaySound("Jump");
    ASSERT_TRUE(jump && jump->voice != nullptr);
    EXPECT_NEAR(jump->voice->Source()->volume(), 0.5f * 0.3f * 0.9f, 1e-5);

    const auto g = SoundDirector::PlaySound("G", 0.5f);
    ASSERT_TRUE(g && g->voice != nullptr);
    EXPECT_NEAR(g->voice->Source()->volume(), 0.5f * 0.8f * 0.9f * 0.5f, 1e-5);
    EXPECT_NEAR(g->voice->BaseVolume(), 0.5f * 0.8f * 0.9f, 1e-5);

    ASSERT_TRUE(SoundDirector::PlaySound("R"));
    EXPECT_NEAR(replace->Source()->volume(), 0.12f, 1e-5);
    // The record keeps the drawn 0.3 as its base, so VoiceVolume can repeat the 0.12; from the
    // voice's own 1.0 it would return 0.4.
    const VoiceInfo& info = SoundDirector::InstanceNoLog()->FindGroupInfo("R")->voices[0];
    EXPECT_NEAR(info.effectiveBase, 0.3f, 1e-5);
    // A later recomputation keeps the played level instead of jumping back to the base.
    EXPECT_NEAR(SoundDirector::VoiceVolume(*SoundDirector::FindGroup("R"), info), 0.12f, 1e-5);
}

TEST_F(SoundPlayDecision, FrameAndTimeRetriggerLimits) {
    Spawn([](GameObject& go) {
        // Three voices with clips of 2 s leave a free voice for each request, so a refusal comes
        // from the limit and not from a lack of voices.
        AddClipGroup(go, "Hit", 3, 2.0f, [](SoundGroup& g) { g.retriggerLimitMode = 1; });
        AddClipGroup(go, "Timed", 3, 2.0f, [](SoundGroup& g) { g.retriggerLimitMode = 2; });
        AddClipGroup(go, "Free", 3, 2.0f, [](SoundGroup& g) {
            g.retriggerLimitMode = 2;
            g.retriggerSeconds = 0.0f;
        });
    });
    world.Step(10);
    ASSERT_EQ(eng::Time::frameCount(), 10);
    const auto first = SoundDirector::PlaySound("Hit");
    EXPECT_TRUE(first && first->played);
    EXPECT_FALSE(SoundDirector::PlaySound("Hit").has_value());
    world.Step();
    const auto next = SoundDirector::PlaySound("Hit");
    ASSERT_TRUE(next && next->played);
    EXPECT_FALSE(next->voice == first->voice);

    EXPECT_TRUE(SoundDirector::PlaySound("Free"));
    EXPECT_TRUE(SoundDirector::PlaySound("Free"));

    // From t = 1.00 the clock steps by 0.05 s.
    world.Step(1, 1.0 - eng::Time::unscaledTime());
    EXPECT_TRUE(SoundDirector::PlaySound("Timed"));
    // At 1.05 only 0.05 s have passed since the play, which is too soon; two more steps reach
    // 1.15, and 0.15 s is enough.
    world.Step(1, 0.05);
    EXPECT_FALSE(SoundDirector::PlaySound("Timed").has_value());
    world.Step(2, 0.05);
    EXPECT_TRUE(SoundDirector::PlaySound("Timed"));
}

// A random group plays every voice once before any comes round again. The fifth request opens the
// second cycle and must differ from the fourth, but a group of two is exempt, so a repeat across
// its cycles has to turn up for at least one of the seeds.
TEST_F(SoundPlayDecision, RandomOrderPlaysEachVoiceOncePerCycleAndAvoidsRepeats) {
    int twoVoiceRepeats = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        eng::Random::InitState(seed);
        const Ref<SoundDirector> director = Spawn([](GameObject& go) {
            AddClipGroup(go, "Four", 4, 0.05f);
            AddClipGroup(go, "Two", 2, 0.05f);
        });
        std::vector<std::string> four;
        std::vector<std::string> two;
        for (int request = 0; request < 5; ++request) {
            four.push_back(VoiceName(SoundDirector::PlaySound("Four")));
            two.push_back(VoiceName(SoundDirector::PlaySound("Two")));
            // Eight frames of 1/64 s are 0.125 s, longer than the 0.05 s clips, so the next
            // request finds the voices idle again.
            world.Step(8);  // the short clips end
        }
        const std::set<std::string> cycle(four.begin(), four.begin() + 4);
        ASSERT_EQ(cycle.size(), 4u) << "seed " << seed;
        // A single refusal would still leave four distinct entries, three names and "-", so it
        // needs its own check.
        ASSERT_FALSE(cycle.contains("-")) << "seed " << seed;
        ASSERT_NE(four[4], four[3]) << "seed " << seed;
        if (two[2] == two[1]) ++twoVoiceRepeats;
        eng::Object::DestroyImmediate(director->gameObject());
    }
    EXPECT_GT(twoVoiceRepeats, 0);
}

// A links to B and B back to A, so following links without a stop would never end. Each group has
// a second, free voice, so a repeated play would show as a count of 2.
TEST_F(SoundPlayDecision, LinkedGroupsPlayOnceWithoutRecursion) {
    Spawn([](GameObject& go) {
        AddClipGroup(go, "A", 2, 1.0f, [](SoundGroup& g) { g.linkedGroupsOnPlay = {"B"}; });
        AddClipGroup(go, "B", 2, 1.0f, [](SoundGroup& g) { g.linkedGroupsOnPlay = {"A"}; });
    });
    ASSERT_TRUE(SoundDirector::PlaySound("A"));
    EXPECT_EQ(SoundDirector::FindGroup("A")->ActiveVoiceCount(), 1);
    EXPECT_EQ(SoundDirector::FindGroup("B")->ActiveVoiceCount(), 1);
}

TEST_F(SoundPlayDecision, DelayNamesAndRefusalMessages) {
    const Ref<SoundDirector> director = Spawn([](GameObject& go) { AddClipGroup(go, "A", 3, 1.0f); });

    const auto delayed = SoundDirector::PlaySound("A", 1.0f, std::nullopt, 0.5f);
    ASSERT_TRUE(delayed.has_value());
    EXPECT_TRUE(delayed->scheduled);
    EXPECT_FALSE(delayed->played);

    const int queued = SoundDirector::GetRandomQueueCount("A");
    const int active = SoundDirector::FindGroup("A")->ActiveVoiceCount();
    // An unknown voice name is refused without using anything up: the random queue and the active
    // voices stay as they were.
    EXPECT_FALSE(SoundDirector::PlaySound("A", 1.0f, std::nullopt, 0.0f, "nope").has_value());
    EXPECT_EQ(SoundDirector::GetRandomQueueCount("A"), queued);
    EXPECT_EQ(SoundDirector::FindGroup("A")->ActiveVoiceCount(), active);
    const std::string free = VoiceName(delayed) == "A0" ? "A1" : "A0";
    EXPECT_EQ(VoiceName(SoundDirector::PlaySound("A", 1.0f, std::nullopt, 0.0f, free)), free);
    // The delayed voice is busy until its clip has played (retrigger percentage 100).
    EXPECT_FALSE(SoundDirector::PlaySound("A", 1.0f, std::nullopt, 0.0f, VoiceName(delayed)).has_value());

    // Empty names and the placeholder: nothing at all.
    EXPECT_FALSE(SoundDirector::PlaySound("").has_value());
    EXPECT_FALSE(SoundDirector::PlaySound("[None]").has_value());
    // This counts the whole test so far, so the refusals for an unknown or busy voice were silent
    // too.
    EXPECT_EQ(world.log().Count(LogType::Warning), 0);

    // Unknown group: a switchable warning naming the group and the source object.
    const Ref<GameObject> hero = world.Spawn("Hero");
    EXPECT_FALSE(SoundDirector::PlaySoundAtTransform("Missing", hero->transform()).has_value());
    EXPECT_TRUE(world.log().Contains(LogType::Warning, "Missing"));
    EXPECT_TRUE(world.log().Contains(LogType::Warning, "Hero"));
    director->disableLogging = true;
    const int warnings = world.log().Count(LogType::Warning);
    EXPECT_FALSE(SoundDirector::PlaySound("Missing").has_value());
    EXPECT_EQ(world.log().Count(LogType::Warning), warnings);
}

TEST_F(SoundPlayDecision, NotReadyRefusesWithAnErrorLoggingCannotSilence) {
    world.log().Expect(LogType::Error, "Early");
    Spawn(
        [](GameObject& go) {
            // During start-up, before the manager is ready.
            go.AddComponent<EarlyCaller>()->call = [] {
                // EarlyCaller wakes just before the manager, so the request arrives while the
                // manager is not ready. The group exists and has a voice with a clip, which leaves
                // readiness as the reason for the refusal.
                EXPECT_FALSE(SoundDirector::PlaySoundAndCheck("Early"));
            };
            AddClipGroup(go, "Early", 1, 1.0f);
        },
        [](SoundDirector& d) { d.disableLogging = true; });
    // Exactly one error, although disableLogging is set: that switch silences the missing-group
    // warning but not this error.
    EXPECT_EQ(world.log().Count(LogType::Error), 1);
}

// With variationMode 2 a new request ends the voice that is playing. Without fadeInsteadOfStop it
// stops at once; with it, the old voice goes into an early fade-out when the new request comes.
TEST_F(SoundPlayDecision, OneVoiceAtATimeStopsOrFadesThePlayingVoice) {
    Spawn([](GameObject& go) {
        AddClipGroup(go, "Stop", 2, 1.0f, [](SoundGroup& g) { g.variationMode = 2; });
        AddClipGroup(go, "Fade", 2, 1.0f, [](SoundGroup& g) {
            g.variationMode = 2;
            g.fadeInsteadOfStop = true;
        });
    });
    const auto first = SoundDirector::PlaySound("Stop");
    world.Step();
    const auto second = SoundDirector::PlaySound("Stop");
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->voice->IsPlaying());
    EXPECT_TRUE(second->voice->IsPlaying());
    EXPECT_EQ(SoundDirector::FindGroup("Stop")->ActiveVoiceCount(), 1);

    const auto fading = SoundDirector::PlaySound("Fade");
    world.Step();
    ASSERT_TRUE(SoundDirector::PlaySound("Fade"));
    // The earlier voice fades out over the group's 0.5 s: 32 frames of 1/64 s.
    EXPECT_EQ(fading->voice->currentFadeMode, VariationFadeMode::FadeOutEarly);
    EXPECT_EQ(fading->voice->Updater()->fadeOutEarlyFrames, 32);
}

// A voice whose internet file is not loaded cannot play. If the group has another voice, the
// request ends up there; if not, the request fails as a whole, and neither the linked group nor
// the custom event is triggered.
TEST_F(SoundPlayDecision, RefusedVoicesAreNotReportedAsPlayed) {
    const Ref<RecordingReceiver> receiver =
        world
            .Spawn("Receiver",
                   [](GameObject& go) { go.AddComponent<RecordingReceiver>()->events = {"RemoteEvent"}; })
            ->GetComponent<RecordingReceiver>();
    Ref<SoundVariation> address;
    Ref<SoundVariation> onlyAddress;
    const Ref<SoundDirector> director = Spawn([&](GameObject& go) {
        Ref<SoundGroup> mixed = AddGroup(go, "Mixed", [](SoundGroup& g) { g.variationOrder = 1; });
        address = AddVoice(*mixed->gameObject(), "remote");
        GiveClip(*address, 1.0f);
        address->audioOrigin = AudioOrigin::InternetFile;
        GiveClip(*AddVoice(*mixed->gameObject(), "local"), 1.0f);
        Ref<SoundGroup> remote = AddGroup(go, "Remote", [](SoundGroup& g) {
            g.linkedGroupsOnPlay = {"Linked"};
            g.fireCustomEvent = true;
            g.customEventName = "RemoteEvent";
        });
        onlyAddress = AddVoice(*remote->gameObject(), "r");
        GiveClip(*onlyAddress, 1.0f);
        onlyAddress->audioOrigin = AudioOrigin::InternetFile;
        AddClipGroup(go, "Linked", 1, 1.0f);
    });
    director->customEvents = {CustomEventDefinition("RemoteEvent")};
    // The download fake never finishes: the addresses stay not loaded.
    world.Step();
    // Set by hand once start-up is over. Both voices do have a clip, so the status alone keeps
    // them from playing, and NotLoaded and Failed are each covered once.
    address->internetLoadStatus = InternetFileLoadStatus::NotLoaded;
    onlyAddress->internetLoadStatus = InternetFileLoadStatus::Failed;

    const auto mixed = SoundDirector::PlaySound("Mixed");
    EXPECT_EQ(VoiceName(mixed), "local");
    EXPECT_FALSE(address->IsPlaying());

    EXPECT_FALSE(SoundDirector::PlaySoundAndCheck("Remote"));
    EXPECT_FALSE(onlyAddress->IsPlaying());
    EXPECT_EQ(SoundDirector::FindGroup("Linked")->ActiveVoiceCount(), 0);
    EXPECT_TRUE(receiver->received.empty());
    // A voice that does play fires the group's event.
    onlyAddress->internetLoadStatus = InternetFileLoadStatus::Loaded;
    EXPECT_TRUE(SoundDirector::PlaySoundAndCheck("Remote"));
    EXPECT_EQ(receiver->received, std::vector<std::string>{"RemoteEvent (0, 0, 0)"});
}

TEST_F(SoundPlayDecision, FailedSynchronousLoadLeavesTheVoiceIdleWithOneFinishedEvent) {
    // Nothing is registered with the resources at the voice's path.
    Ref<SoundVariation> voice;
    Spawn(
        [&](GameObject& go) {
            Ref<SoundGroup> g = AddGroup(go, "Res", [](SoundGroup& s) {
                s.loadResourceClipsAsync = false;
                // Keeps handlers on the voice across plays, so the counter added below is still
                // there when the event is raised.
                s.clearVoiceHandlers = false;
            });
            voice = AddVoice(*g->gameObject(), "res");
            voice->audioOrigin = AudioOrigin::ResourceFile;
            voice->resourceFileName = "Sounds/res";
        },
        [](SoundDirector& d) { d.loadResourceClipsAsync = false; });
    // The warm-up play of start-up comes before the handler is added, so finished counts the
    // tested play alone.
    world.Step();
    int finished = 0;
    voice->SoundFinished.Add([&] { ++finished; });
    // Once for the start-up warm-up play, once for this one.
    world.log().Expect(LogType::Error, "Sounds/res", 2);
    EXPECT_FALSE(SoundDirector::PlaySoundAndCheck("Res"));
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_FALSE(voice->Updater()->enabled());
    EXPECT_EQ(finished, 1);
}

TEST_F(SoundPlayDecision, RefillDropsIndicesPastTheRecordCount) {
    const Ref<SoundDirector> director = Spawn([](GameObject& go) { AddClipGroup(go, "Q", 3, 1.0f); });
    // Stale entries, as a run-time voice removal would leave them.
    auto& used = const_cast<std::vector<int>&>(director->UsedIndices().at("Q"));
    // The reference points at the manager's own list, so this changes what the refill reads. With
    // three records only 0 to 2 are valid: 7 and -1 must vanish, and 1 must appear just once.
    used = {7, 1, -1};
    SoundDirector::RefillGroupQueue("Q");
    std::vector<int> queue = director->RandomQueues().at("Q");
    std::sort(queue.begin(), queue.end());
    EXPECT_EQ(queue, (std::vector<int>{0, 1, 2}));
}

TEST_F(SoundPlayDecision, PrioritiesFromLoudnessStayFiniteAtTheEdges) {
    struct Case {
        float loudness;
        int priority;
    };
    // A lower number is a higher priority. Loudness is limited to 0..1 and mapped linearly from
    // 128 down to 16: 0.5 gives 128 - 0.5 x 112 = 72. NaN has no place on that scale and is
    // treated like silence.
    for (const Case& c : {Case{1.0f, 16}, Case{2.0f, 16}, Case{0.0f, 128}, Case{-1.0f, 128}, Case{0.5f, 72},
                          Case{std::numeric_limits<float>::infinity(), 16},
                          Case{std::numeric_limits<float>::quiet_NaN(), 128}}) {
        EXPECT_EQ(AudioPrioritizer::PriorityForLoudness(c.loudness), c.priority) << c.loudness;
    }

    Ref<SoundVariation> flat;
    Ref<SoundVariation> atListener;
    Ref<SoundVariation> linear;
    Spawn(
        [&](GameObject& go) {
            flat = AddVoice(*AddGroup(go, "Flat")->gameObject(), "flat");
            GiveClip(*flat, 1.0f);
            GiveClip(
                *AddVoice(
                    *AddGroup(go, "Top", [](SoundGroup& g) { g.alwaysHighestPriority = true; })->gameObject(),
                    "top"),
                1.0f);
            atListener = AddVoice(*AddGroup(go, "Near")->gameObject(), "near");
            linear = AddVoice(*AddGroup(go, "Lin")->gameObject(), "lin");
        },
        [](SoundDirector& d) {
            d.useVoicePriorities = true;
            d.spatialBlendRule = 0;
        });
    // A 2D play ends with the voice's preset: high only for an always-highest group.
    ASSERT_TRUE(SoundDirector::PlaySound("Flat"));
    EXPECT_EQ(flat->Source()->priority(), 128);
    const auto top = SoundDirector::PlaySound("Top");
    ASSERT_TRUE(top && top->voice != nullptr);
    EXPECT_EQ(top->voice->Source()->priority(), 16);

    eng::AudioSource& near = *atListener->Source();
    near.SetSpatialBlend(1.0f);
    // The voice sits on the listener, so distance and minimum distance are both 0. Their ratio
    // would be 0/0; the result must still be full loudness, priority 16.
    near.SetMinDistance(0.0f);
    near.SetRolloffMode(eng::AudioRolloffMode::Logarithmic);
    AudioPrioritizer::SetPriorityByDistance(*atListener, false);
    EXPECT_EQ(near.priority(), 16);

    eng::AudioSource& lin = *linear->Source();
    lin.SetSpatialBlend(1.0f);
    lin.SetRolloffMode(eng::AudioRolloffMode::Linear);
    // Equal minimum and maximum distances leave a falloff span of zero, which a linear falloff
    // cannot divide by. The distances below, at and beyond 3 must all give 128.
    lin.SetMinDistance(3.0f);
    lin.SetMaxDistance(3.0f);
    for (const float x : {0.0f, 3.0f, 10.0f}) {
        linear->transform()->SetPosition({x, 0.0f, 0.0f});
        AudioPrioritizer::SetPriorityByDistance(*linear, false);
        EXPECT_EQ(lin.priority(), 128) << x;
    }
}

}  // namespace
}  // namespace audio::test
