/*
 * Checks how a sound group finds its bus, how group and bus volumes reach a voice's audio source,
 * and how groups track voices and events. The shared helper builds one manager with two buses and
 * one group; tests then act through SoundDirector's static calls and read the source or the log. A
 * group's bus index is shifted by two: 2 means the first entry of buses, lower values mean no bus.
 * Tests that build a set-up per row destroy the manager before the next one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

class SoundGroupsAndBuses : public SoundKitTest {
protected:
    // A manager with buses [Music 1.0, SFX 0.5] and one group "G" of `busIndex` with one voice.
    Ref<SoundGroup> SpawnGroupOnBus(int busIndex, float voiceVolume = 0.9f) {
        Ref<SoundGroup> group;
        // The first callback runs before the manager component exists, the second right after it
        // is added. Nothing wakes until both are done, so the group may name a bus that is created
        // later.
        director = SpawnDirector(
            [&](GameObject& go) {
                group = AddGroup(go, "G", [&](SoundGroup& g) { g.busIndex = busIndex; });
                voice = AddVoice(*group->gameObject(), "v", 1, voiceVolume);
            },
            [](SoundDirector& d) {
                d.buses.resize(2);
                d.buses[0].name = "Music";
                d.buses[1].name = "SFX";
                d.buses[1].volume = 0.5f;
            });
        return group;
    }

    float SourceVolume() const { return voice->GetComponent<eng::AudioSource>()->volume(); }

    Ref<SoundDirector> director;
    Ref<SoundVariation> voice;
};

// With two buses and an index shifted by two, 3 selects entry 1 and 4 would be entry 2, one past
// the end. Indices outside 2 and 3 give a null bus and the neutral factor 1.0, not an error.
TEST_F(SoundGroupsAndBuses, BusIndexRoutesToTheBusOrToNone) {
    struct Row {
        int busIndex;
        const char* bus;  // null: none
        float factor;
    };
    for (const Row row : {Row{-7, nullptr, 1.0f}, Row{0, nullptr, 1.0f}, Row{1, nullptr, 1.0f},
                          Row{2, "Music", 1.0f}, Row{3, "SFX", 0.5f}, Row{4, nullptr, 1.0f}}) {
        SCOPED_TRACE(row.busIndex);
        const Ref<SoundGroup> group = SpawnGroupOnBus(row.busIndex);
        const SoundBus* bus = group->Bus();
        if (row.bus == nullptr) {
            EXPECT_EQ(bus, nullptr);
        } else {
            ASSERT_NE(bus, nullptr);
            EXPECT_EQ(bus->name, row.bus);
        }
        EXPECT_FLOAT_EQ(SoundDirector::GetBusVolumeFactor(*group), row.factor);
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

// GetBusByIndex throws past the end, where a group's Bus() just gives null. GetBusIndex ignores
// case and returns the shifted index, so its result fits busIndex directly; -1 means the name is
// unknown.
TEST_F(SoundGroupsAndBuses, BusLookupsByIndexAndName) {
    SpawnGroupOnBus(3);
    EXPECT_EQ(director->GetBusByIndex(1), nullptr);
    EXPECT_EQ(director->GetBusByIndex(3)->name, "SFX");
    EXPECT_THROW(director->GetBusByIndex(4), eng::IndexOutOfRangeError);

    EXPECT_EQ(SoundDirector::GetBusIndex("SFX"), 3);
    EXPECT_EQ(SoundDirector::GetBusIndex("music"), 2);
    // Three lookups of this name fail but one warning is expected: the second passes false, and
    // the third runs with disableLogging set.
    world.log().Expect(LogType::Warning, "'Drums'");
    EXPECT_EQ(SoundDirector::GetBusIndex("Drums"), -1);
    EXPECT_EQ(SoundDirector::GetBusIndex("Drums", false), -1);
    director->disableLogging = true;
    EXPECT_EQ(SoundDirector::GetBusIndex("Drums"), -1);
}

// Rules 0 to 2 decide for the whole manager (0, 1 or fixedSpatialBlend) and ignore the group. Rule
// 3 leaves it to the group's spatialMode: 0, 1, or customSpatialBlend for mode 2. An unknown mode
// yields -99.
TEST_F(SoundGroupsAndBuses, SpatialBlendFollowsTheRuleThenTheGroup) {
    const Ref<SoundGroup> group = SpawnGroupOnBus(-1);
    director->fixedSpatialBlend = 0.25f;
    group->customSpatialBlend = 0.6f;
    struct Row {
        int rule;
        int mode;
        float blend;
    };
    for (const Row row : {Row{0, 2, 0.0f}, Row{1, 2, 1.0f}, Row{2, 0, 0.25f}, Row{3, 0, 0.0f},
                          Row{3, 1, 1.0f}, Row{3, 2, 0.6f}, Row{3, 5, -99.0f}}) {
        SCOPED_TRACE(::testing::Message() << row.rule << "/" << row.mode);
        director->spatialBlendRule = row.rule;
        group->spatialMode = row.mode;
        EXPECT_FLOAT_EQ(group->SpatialBlend(), row.blend);
    }
}

TEST_F(SoundGroupsAndBuses, GroupVolumeRescalesItsVoicesWithOneRule) {
    const Ref<SoundGroup> group = SpawnGroupOnBus(3);
    VoiceInfo& record = director->FindGroupInfo("G")->voices[0];
    // Recording the play by hand gives the voice a volume percentage of 0.5 without a clip. Later
    // volume changes must keep that factor: without it the first check would read 0.18 instead of
    // 0.09.
    record.RecordPlay(0.5f, 0.0f, false, RandomValueMode::AddToInitial);
    SoundDirector::ApplyGroupVolume("g", 0.4f);
    EXPECT_FLOAT_EQ(group->volume, 0.4f);
    EXPECT_NEAR(SourceVolume(), 0.09f, 1e-6f);  // 0.5 bus x 0.4 group x 0.9 base x 1 master x 0.5

    SoundDirector::ApplyGroupVolume("G", 0.5f);
    const float atHalf = SourceVolume();
    SoundDirector::ApplyGroupVolume("G", 1.0f);
    EXPECT_FLOAT_EQ(SourceVolume(), 2.0f * atHalf);
}

TEST_F(SoundGroupsAndBuses, RandomVolumeVoicesKeepTheirPlayedLevel) {
    // Base 0.9 at group volume 0.5: r = 0.6 replacing it plays at 0.3; r = 0.05 added plays at 0.475.
    // A later group change scales that level instead of returning to the base.
    struct Row {
        RandomValueMode mode;
        float randomPart;
        float played;
    };
    for (const Row row : {Row{RandomValueMode::ReplaceInitial, 0.6f, 0.3f},
                          Row{RandomValueMode::AddToInitial, 0.05f, 0.475f}}) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        const Ref<SoundGroup> group = SpawnGroupOnBus(-1);
        group->volume = 0.5f;
        voice->useRandomVolume = true;
        voice->randomVolumeMode = row.mode;
        VoiceInfo& record = director->FindGroupInfo("G")->voices[0];
        record.RecordPlay(1.0f, row.randomPart, true, row.mode);
        EXPECT_NEAR(SoundDirector::VoiceVolume(*group, record), row.played, 1e-6f);
        // Going from 0.5 to 1.0 must double the played level, to 0.6 and 0.95. A fall-back to the
        // base would give 0.9 in both rows.
        SoundDirector::ApplyGroupVolume("G", 1.0f);
        EXPECT_NEAR(SourceVolume(), row.played * 2.0f, 1e-6f);
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

TEST_F(SoundGroupsAndBuses, GroupVolumeIgnoresUnknownGroupsAndQuitting) {
    const Ref<SoundGroup> group = SpawnGroupOnBus(-1);
    world.log().Expect(LogType::Error, "'Nope'");
    SoundDirector::ApplyGroupVolume("Nope", 0.2f);
    world.SetPlaying(false);
    SoundDirector::ApplyGroupVolume("Nope", 0.2f);  // no error outside play mode
    // Play mode is back on before the quitting check, so the unchanged volumes can only come from
    // the quitting flag.
    world.SetPlaying(true);

    SoundDirector::SetIsQuitting(true);
    SoundDirector::ApplyGroupVolume("G", 0.2f);
    EXPECT_FLOAT_EQ(group->volume, 1.0f);
    EXPECT_FLOAT_EQ(SourceVolume(), 0.9f);
}

// Only group A sits on the bus; B is the control that must stay at 0.8. The new bus volume is
// multiplied into A's source: 0.3 x 0.8 = 0.24.
TEST_F(SoundGroupsAndBuses, BusVolumeStoresAndRecalculatesEveryGroup) {
    Ref<SoundVariation> onBus;
    Ref<SoundVariation> noBus;
    SpawnDirector(
        [&](GameObject& go) {
            onBus = AddVoice(*AddGroup(go, "A", [](SoundGroup& g) { g.busIndex = 2; })->gameObject(), "a", 1,
                             0.8f);
            noBus = AddVoice(*AddGroup(go, "B")->gameObject(), "b", 1, 0.8f);
            GiveClip(*onBus, 1.0f);
            GiveClip(*noBus, 1.0f);
        },
        [](SoundDirector& d) {
            d.buses.resize(1);
            d.buses[0].name = "SFX";
        });
    ASSERT_TRUE(SoundDirector::PlaySound("A") && SoundDirector::PlaySound("B"));
    SoundDirector::ApplyBusVolume("sfx", 0.3f);
    EXPECT_FLOAT_EQ(SoundDirector::FindBus("SFX")->volume, 0.3f);
    EXPECT_NEAR(onBus->Source()->volume(), 0.3f * 0.8f, 1e-5);
    EXPECT_NEAR(noBus->Source()->volume(), 0.8f, 1e-5);

    world.log().Expect(LogType::Error, "'Drums'");
    SoundDirector::ApplyBusVolume("Drums", 0.1f);
    EXPECT_NEAR(onBus->Source()->volume(), 0.3f * 0.8f, 1e-5);
}

// The manager's record lists all five voice objects, while the group's own list keeps one per
// name, two here. If the registered group object is destroyed, FindGroup picks up a child of the
// same name and stores it back in the record.
TEST_F(SoundGroupsAndBuses, FindGroupCollectsOneVoicePerNameAndRecoversDestroyedGroups) {
    const Ref<SoundDirector> d = SpawnDirector([](GameObject& go) {
        Ref<SoundGroup> g = AddGroup(go, "Steps");
        for (int i = 0; i < 4; ++i) AddVoice(*g->gameObject(), "step");
        AddVoice(*g->gameObject(), "scuff");
    });
    EXPECT_EQ(d->FindGroupInfo("Steps")->voices.size(), 5u);
    const Ref<SoundGroup> group = SoundDirector::FindGroup("STEPS");
    ASSERT_EQ(group->voices.size(), 2u);
    EXPECT_EQ(group->voices[1]->gameObject()->name(), "scuff");
    EXPECT_EQ(SoundDirector::GetGroupVolume("Steps"), 1.0f);

    // The registered object goes; a same-named child takes its place.
    eng::Object::DestroyImmediate(group->gameObject());
    EXPECT_TRUE(SoundDirector::FindGroup("Steps") == nullptr);
    const Ref<GameObject> replacement = Child(*d->gameObject(), "Steps");
    replacement->AddComponent<SoundGroup>();
    const Ref<SoundGroup> found = SoundDirector::FindGroup("Steps");
    EXPECT_TRUE(found == replacement->GetComponent<SoundGroup>());
    EXPECT_TRUE(d->FindGroupInfo("Steps")->group == found);

    world.log().Expect(LogType::Error, "'Gone'", 2);  // FindGroup's, then GetGroupVolume's
    EXPECT_TRUE(SoundDirector::FindGroup("Gone") == nullptr);
    EXPECT_TRUE(SoundDirector::FindGroup("Gone", false) == nullptr);
    EXPECT_EQ(SoundDirector::GetGroupVolume("Gone"), 0.0f);
}

// Two voices lack the updater, yet one error naming the group is expected, and the manager still
// becomes ready.
TEST_F(SoundGroupsAndBuses, MissingUpdaterIsReportedOnceForTheFirstVoiceLackingIt) {
    world.log().Expect(LogType::Error, "'Pads'");
    SpawnDirector([](GameObject& go) {
        Ref<SoundGroup> g = AddGroup(go, "Pads");
        AddVoice(*g->gameObject(), "ok");
        // Built by hand, because AddVoice would add the updater that has to be absent.
        for (const char* name : {"bare1", "bare2"}) {
            const Ref<GameObject> v = Child(*g->gameObject(), name);
            v->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
            v->AddComponent<SoundVariation>();
        }
    });
    EXPECT_TRUE(SoundDirector::IsReady());
}

TEST_F(SoundGroupsAndBuses, ActiveVoicesMirrorIntoTheBusAndCountTowardsItsLimit) {
    const Ref<SoundGroup> group = SpawnGroupOnBus(3);
    SoundBus& bus = director->buses[1];
    group->AddActiveVoice(7);
    group->AddActiveVoice(7);
    group->AddActiveVoice(8);
    EXPECT_EQ(group->ActiveVoiceCount(), 2);
    EXPECT_EQ(bus.activeVoiceIds, (std::vector<int>{7, 8}));

    struct Row {
        int limit;
        bool reached;
    };
    // With two voices active, limits 1 and 2 are reached and 3 is not; 0 and -1 mean no limit.
    for (const Row row : {Row{2, true}, Row{3, false}, Row{1, true}, Row{-1, false}, Row{0, false}}) {
        SCOPED_TRACE(row.limit);
        bus.voiceLimit = row.limit;
        EXPECT_EQ(bus.IsVoiceLimitReached(), row.reached);
    }
    group->RemoveActiveVoice(7);
    EXPECT_EQ(bus.activeVoiceIds, std::vector<int>{8});
    // Removing 7 from the group already took it off the bus, so the call finds nothing and returns
    // false.
    EXPECT_FALSE(bus.RemoveActiveVoice(7));
}

// The rule applies only with avoidRepeat set, order 0 and at least three voices; with two, a ban
// on repeats would force strict alternation.
TEST_F(SoundGroupsAndBuses, NoRepeatRuleNeedsRandomOrderAndThreeVoices) {
    const Ref<SoundGroup> group = SpawnGroupOnBus(-1);
    struct Row {
        int order;
        int voices;
        bool avoid;
        bool uses;
    };
    for (const Row row :
         {Row{0, 3, true, true}, Row{0, 2, true, false}, Row{1, 3, true, false}, Row{0, 3, false, false}}) {
        group->variationOrder = row.order;
        group->avoidRepeat = row.avoid;
        group->voices.assign(static_cast<std::size_t>(row.voices), voice);
        EXPECT_EQ(group->UsesNoRepeatRule(), row.uses);
    }
}

// Handlers run in the order they were added, replacing drops the earlier ones, and raising with
// none does nothing. So the four raises append nothing, then 1 and 2, then 3, then nothing.
TEST_F(SoundGroupsAndBuses, ChainLoopEventReplacesAndClearsHandlers) {
    const Ref<SoundGroup> group = SpawnGroupOnBus(-1);
    std::vector<int> heard;
    group->RaiseChainLoopFinished();
    group->chainLoopFinished.Add([&] { heard.push_back(1); });
    group->chainLoopFinished.Add([&] { heard.push_back(2); });
    group->RaiseChainLoopFinished();
    group->ReplaceChainLoopFinished([&] { heard.push_back(3); });
    group->RaiseChainLoopFinished();
    group->chainLoopFinished.Clear();
    group->RaiseChainLoopFinished();
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace audio::test
