/*
 * Checks the calls that add, remove or alter voices and groups while the manager is live. A test
 * builds groups through SpawnWith, changes them through static SoundDirector calls, then reads the
 * effect from plays, choice lists, sources and the log. Voices are addressed by index in the
 * choice lists, so a change to a group's voices has to be carried over to those lists as well. The
 * last test covers the refusals, for an unknown group and for calls made with no manager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundDirector.h"
#include "audio/SoundGroup.h"
#include "audio/SoundVariation.h"
#include "audio/SoundVariationUpdater.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogSink.h"
#include "engine/math/Random.h"
#include "engine/scene/Prefab.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

// Voices changed while the game runs: a manager with a voice template and the groups `build` adds.
class RunTimeVoices : public LiveVoices {
public:
    // Wraps the fixture's Spawn so that the manager has a voice template, with a source, a voice
    // and an updater on it, for voices added at run time.
    Ref<SoundDirector> SpawnWith(const std::function<void(GameObject&)>& build,
                                 const std::function<void(SoundDirector&)>& configure = {}) {
        const Ref<GameObject> voiceTemplate = eng::CreatePrefabAsset("VoiceTemplate");
        voiceTemplate->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
        voiceTemplate->AddComponent<SoundVariation>();
        voiceTemplate->AddComponent<SoundVariationUpdater>();
        return Spawn(build, [&](SoundDirector& d) {
            // Set before the caller's configure step, so a test can still replace the template.
            d.voiceTemplate = voiceTemplate;
            if (configure) configure(d);
        });
    }

    // Plays one voice and returns its object's name, or "-" when there was no outcome or no voice
    // was chosen. It is a real play, so it advances the group's choice lists.
    static std::string Played(std::string_view group) {
        const auto outcome = SoundDirector::PlaySound(group);
        return outcome && outcome->voice != nullptr ? outcome->voice->gameObject()->name() : "-";
    }

    // Returns a copy, so a test can hold it as a snapshot across later changes. The manager must
    // be alive and the group registered, because neither pointer is checked.
    static std::vector<int> Queue(std::string_view group) {
        return *SoundDirector::InstanceNoLog()->RandomQueues().Find(group);
    }

    static Ref<eng::AudioClip> Clip(float seconds, const std::string& name = "added") {
        // Adding 0.5 before the cast rounds to the nearest sample instead of cutting down, so 0.2
        // seconds gives 8820 samples even if the float product falls just short.
        return eng::AudioClip::Create(name, static_cast<int>(seconds * 44100.0f + 0.5f), 1, 44100);
    }

    // Order 1 plays voices in child order, which makes the expected names predictable.
    static void TopToBottom(SoundGroup& g) { g.variationOrder = 1; }
};

// After v0 and v1 have played, indices 0 and 1 are used and 2 remains. Removing v1 moves v2 from
// index 2 to 1, so the used list must shrink to 0 and the remaining one must become 1. Old numbers
// would skip a voice or point past the end.
TEST_F(RunTimeVoices, RemovingAVoiceRenumbersEveryChoiceListIncludingTheUsedOne) {
    SpawnWith([](GameObject& go) {
        const Ref<SoundGroup> g = AddGroup(go, "Steps", TopToBottom);
        for (const char* name : {"v0", "v1", "v2"}) GiveClip(*AddVoice(*g->gameObject(), name), 0.2f);
    });
    EXPECT_EQ(Played("Steps"), "v0");
    EXPECT_EQ(Played("Steps"), "v1");

    SoundDirector::RemoveVariationsFromGroup("Steps", "v1");
    world.Step();
    ASSERT_EQ(SoundDirector::GetGroupVoiceCount("Steps"), 2);
    std::vector<std::string> next;
    for (int i = 0; i < 4; ++i) {
        // No time passes in this loop, so the voices are stopped by hand to be free again for the
        // next play.
        SoundDirector::StopSoundGroup("Steps");
        next.push_back(Played("Steps"));
    }
    // v2 was the one voice still due. After it the cycle starts over with v0, and v1 never
    // returns.
    EXPECT_EQ(next, (std::vector<std::string>{"v2", "v0", "v2", "v0"}));
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(RunTimeVoices, QueueKeepsItsOrderOnRemovalAndTakesAddedVoicesAtTheEnd) {
    // Fixes the random sequence so that the shuffled group gets the same order on each run.
    eng::Random::InitState(7);
    SpawnWith([](GameObject& go) {
        const Ref<SoundGroup> steps = AddGroup(go, "Steps", TopToBottom);
        for (const char* name : {"a", "b", "c"}) GiveClip(*AddVoice(*steps->gameObject(), name), 0.2f);
        ClipGroup(go, "Shuffled", 4, 0.2f);
    });
    ASSERT_EQ(Queue("Steps"), (std::vector<int>{0, 1, 2}));
    SoundDirector::RemoveVariationsFromGroup("Steps", "b");
    // Index 1 is dropped and the old 2 becomes 1, so the list stays dense and in order.
    EXPECT_EQ(Queue("Steps"), (std::vector<int>{0, 1}));
    EXPECT_EQ(*director->AllIndices().Find("Steps"), (std::vector<int>{0, 1}));
    EXPECT_EQ(*director->RemainingIndices().Find("Steps"), (std::vector<int>{0, 1}));

    std::vector<int> before = Queue("Shuffled");
    const int sourcesBefore = static_cast<int>(director->AudioSourceRegistry().size());
    SoundDirector::AddVariationToGroup("Shuffled", Clip(1.0f), "extra", 0.5f, 1.25f);
    // Four voices hold 0 to 3, so the new one is index 4. It goes to the end and the existing
    // shuffle must not be redone.
    before.push_back(4);
    EXPECT_EQ(Queue("Shuffled"), before);
    EXPECT_EQ(director->AudioSourceRegistry().size(), static_cast<std::size_t>(sourcesBefore + 1));
    // This refers into the group's voice list, so it is read only before the next voice is added.
    const VoiceInfo& added = SoundDirector::GetGroupInfo("Shuffled")->voices.back();
    EXPECT_EQ(added.voice->gameObject()->name(), "extra");
    EXPECT_EQ(added.voice->transform()->parent(), SoundDirector::FindGroup("Shuffled")->transform());
    EXPECT_FLOAT_EQ(added.baseVolume, 0.5f);
    EXPECT_FLOAT_EQ(added.source->pitch(), 1.25f);
    EXPECT_FALSE(added.voice->Updater()->enabled());

    // A name that exists: a second voice of that name, with a warning the log switch silences.
    SoundDirector::AddVariationToGroup("Shuffled", Clip(1.0f), "extra");
    EXPECT_EQ(world.log().Count(LogType::Warning, "extra"), 1);
    director->disableLogging = true;
    SoundDirector::AddVariationToGroup("Shuffled", Clip(1.0f), "extra");
    // The count stays at 1 because the second duplicate was added with logging off.
    EXPECT_EQ(world.log().Count(LogType::Warning, "extra"), 1);
    int named = 0;
    for (const VoiceInfo& r : SoundDirector::GetGroupInfo("Shuffled")->voices) {
        named += r.voice->gameObject()->name() == "extra" ? 1 : 0;
    }
    // Duplicate names are allowed: three voices called "extra" join the four original ones, which
    // makes a queue of seven.
    EXPECT_EQ(named, 3);
    EXPECT_EQ(Queue("Shuffled").size(), 7u);
}

// Length is clip length divided by pitch, so 3 seconds at pitch 2 gives 1.5. Cases with no usable
// answer return -1 and log an error.
TEST_F(RunTimeVoices, VariationLengthNeedsALocalClipAndAPositivePitch) {
    SpawnWith([](GameObject& go) {
        const Ref<SoundGroup> g = AddGroup(go, "Hits");
        GiveClip(*AddVoice(*g->gameObject(), "fast"), 3.0f)->name();
        g->gameObject()->transform()->GetChild(0)->gameObject()->GetComponent<eng::AudioSource>()->SetPitch(
            2.0f);
        const Ref<SoundVariation> resource = AddVoice(*g->gameObject(), "resource");
        GiveClip(*resource, 3.0f);
        // This voice does have a clip, so its origin alone must be what rules it out.
        resource->audioOrigin = AudioOrigin::ResourceFile;
        AddVoice(*g->gameObject(), "silent");
        GiveClip(*AddVoice(*g->gameObject(), "frozen"), 3.0f);
    });
    // A pitch of 0 would mean a division by zero, so the length call has to refuse it.
    SoundDirector::ChangeVariationPitch("Hits", false, "frozen", 0.0f);
    EXPECT_FLOAT_EQ(SoundDirector::GetVariationLength("Hits", "fast"), 1.5f);
    for (const char* name : {"resource", "silent", "frozen", "missing"}) {
        SCOPED_TRACE(name);
        // Cleared each round so that the count covers just the voice being asked about.
        world.log().Clear();
        EXPECT_FLOAT_EQ(SoundDirector::GetVariationLength("Hits", name), -1.0f);
        EXPECT_EQ(world.log().Count(LogType::Error, name), 1);
    }
    world.log().Clear();
    world.log().Expect(LogType::Error, "Nope");
    EXPECT_FLOAT_EQ(SoundDirector::GetVariationLength("Nope", "fast"), -1.0f);
}

TEST_F(RunTimeVoices, ClipVolumeAndPitchChangesReachTheMatchingVoices) {
    Ref<eng::GameObject> busGroup;
    SpawnWith(
        [&](GameObject& go) {
            ClipGroup(go, "Shots", 2, 1.0f);
            // Bus index 2 is the first entry of the buses list, here "Fx". "OffBus" keeps its
            // default and acts as the control.
            busGroup = ClipGroup(go, "OnBus", 2, 1.0f, [](SoundGroup& g) { g.busIndex = 2; })->gameObject();
            ClipGroup(go, "OffBus", 1, 1.0f);
        },
        [](SoundDirector& d) {
            d.buses.resize(1);
            d.buses[0].name = "Fx";
        });
    const Ref<SoundVariation> first = VoiceOf("Shots", 0);
    const Ref<SoundVariation> second = VoiceOf("Shots", 1);
    ASSERT_TRUE(SoundDirector::PlaySoundAndCheck("Shots", 1.0f, std::nullopt, 0.0f, "Shots_v0"));
    ASSERT_TRUE(first->IsPlaying());

    const Ref<eng::AudioClip> replacement = Clip(2.0f, "replacement");
    SoundDirector::ChangeVariationClip("Shots", false, "Shots_v0", replacement);
    // Swapping the clip stops a voice that is playing, and the old clip does not play on.
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_FALSE(first->Source()->isPlaying());
    EXPECT_EQ(first->Source()->clip(), replacement);
    EXPECT_NE(second->Source()->clip(), replacement);

    // Volume: stored for the next play, the playing source keeps its volume.
    ASSERT_TRUE(SoundDirector::PlaySoundAndCheck("Shots", 1.0f, std::nullopt, 0.0f, "Shots_v1"));
    const float playing = second->Source()->volume();
    // The flag selects the whole group, so the voice name can be left empty.
    SoundDirector::ChangeVariationVolume("Shots", true, {}, 0.25f);
    EXPECT_FLOAT_EQ(second->Source()->volume(), playing);
    SoundDirector::StopSoundGroup("Shots");
    ASSERT_TRUE(SoundDirector::PlaySoundAndCheck("Shots", 1.0f, std::nullopt, 0.0f, "Shots_v1"));
    // The stored 0.25 takes effect on this new play, made at a requested volume of 1.
    EXPECT_NEAR(second->Source()->volume(), 0.25f, 1e-5f);

    SoundDirector::ChangeVariationPitch("Shots", false, "Shots_v1", 1.5f);
    EXPECT_FLOAT_EQ(second->initialPitch, 1.5f);
    // Unlike volume, pitch reaches the source at once, even though this voice is playing. The
    // initial pitch is updated with it.
    EXPECT_FLOAT_EQ(second->Source()->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(first->Source()->pitch(), 1.0f);

    // Nothing matched: an information line, nothing changed.
    SoundDirector::ChangeVariationPitch("Shots", false, "nobody", 3.0f);
    EXPECT_TRUE(world.log().Contains(LogType::Log, "Shots"));
    EXPECT_FLOAT_EQ(first->Source()->pitch(), 1.0f);

    SoundDirector::ChangeBusPitch("Fx", 0.5f);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(VoiceOf("OnBus", i)->Source()->pitch(), 0.5f);
        EXPECT_FLOAT_EQ(VoiceOf("OnBus", i)->initialPitch, 0.5f);
    }
    EXPECT_FLOAT_EQ(VoiceOf("OffBus", 0)->Source()->pitch(), 1.0f);
}

TEST_F(RunTimeVoices, NextSequentialVoiceAndUnregistering) {
    SpawnWith([](GameObject& go) {
        ClipGroup(go, "Steps", 2, 0.2f, TopToBottom);
        ClipGroup(go, "Shuffled", 2, 0.2f);
    });
    EXPECT_EQ(SoundDirector::GetNextSequentialVariation("Steps"), VoiceOf("Steps", 0)->Source());
    Played("Steps");
    // Asking does not consume a choice. Had the first call used up v0, the play would have taken
    // v1 and the answer here would be v0 again.
    EXPECT_EQ(SoundDirector::GetNextSequentialVariation("Steps"), VoiceOf("Steps", 1)->Source());
    // A shuffled group has no sequential next voice, so the answer is null with a warning.
    EXPECT_EQ(SoundDirector::GetNextSequentialVariation("Shuffled"), nullptr);
    EXPECT_TRUE(world.log().Contains(LogType::Warning, "Shuffled"));

    // Collected first, because the voices are looked up through the group, which is about to leave
    // the registry.
    const std::vector<Ref<eng::AudioSource>> sources{VoiceOf("Steps", 0)->Source(),
                                                     VoiceOf("Steps", 1)->Source()};
    SoundDirector::UnregisterGroup("Steps");
    EXPECT_FALSE(SoundDirector::GroupExists("Steps"));
    for (const Ref<eng::AudioSource>& source : sources) {
        const auto& registry = director->AudioSourceRegistry();
        EXPECT_EQ(std::find(registry.begin(), registry.end(), source), registry.end());
    }
    // The second call finds no such group and must log an error instead of failing.
    world.log().Expect(LogType::Error, "Steps");
    SoundDirector::UnregisterGroup("Steps");
}

TEST_F(RunTimeVoices, UnknownGroupsWarnAndNoManagerRefusesEveryChange) {
    SpawnWith([](GameObject& go) { ClipGroup(go, "Steps", 1, 0.2f); });
    SoundDirector::AddVariationToGroup("Ghost", Clip(1.0f), "x");
    SoundDirector::RemoveVariationsFromGroup("Ghost", "x");
    SoundDirector::ChangeVariationClip("Ghost", true, {}, Clip(1.0f));
    SoundDirector::ChangeVariationVolume("Ghost", true, {}, 0.5f);
    SoundDirector::ChangeVariationPitch("Ghost", true, {}, 0.5f);
    // One warning for each of the five calls above.
    EXPECT_EQ(world.log().Count(LogType::Warning, "Ghost"), 5);
    // The group is known but the voice is not, so this warns as well and the voice count stays at
    // 1.
    SoundDirector::RemoveVariationsFromGroup("Steps", "nobody");
    EXPECT_TRUE(world.log().Contains(LogType::Warning, "nobody"));
    EXPECT_EQ(SoundDirector::GetGroupVoiceCount("Steps"), 1);

    eng::Object::DestroyImmediate(director->gameObject());
    // Drops the earlier lines so that the count below starts from zero.
    world.log().Clear();
    SoundDirector::AddVariationToGroup("Steps", Clip(1.0f), "x");
    SoundDirector::RemoveVariationsFromGroup("Steps", "Steps_v0");
    SoundDirector::ChangeVariationClip("Steps", true, {}, Clip(1.0f));
    SoundDirector::ChangeVariationVolume("Steps", true, {}, 0.5f);
    SoundDirector::ChangeVariationPitch("Steps", true, {}, 0.5f);
    EXPECT_FLOAT_EQ(SoundDirector::GetVariationLength("Steps", "Steps_v0"), -1.0f);
    EXPECT_EQ(SoundDirector::GetNextSequentialVariation("Steps"), nullptr);
    SoundDirector::ReapplyGroupSpatialSettings("Steps");
    SoundDirector::UnregisterGroup("Steps");
    // Nine calls follow the manager's removal: five changes, two queries, the spatial reapply and
    // the unregister. The queries also return their fallbacks, -1 and null.
    EXPECT_EQ(world.log().Count(LogType::Error, "not ready"), 9);
    world.log().Expect(LogType::Error, "not ready", 9);
}

}  // namespace
}  // namespace audio::test
