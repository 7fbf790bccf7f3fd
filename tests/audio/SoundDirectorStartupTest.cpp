/*
 * Spawns a sound manager over small child hierarchies and checks the state it has built once
 * start-up is done. Saved preferences, expected log lines, listeners, players and receivers are
 * put in place before the spawn, because start-up reads or meets them while it runs. A test then
 * looks at the group records, choice lists, buses and players, at the recorded audio calls and at
 * the log. Names that differ only in case count as one name in the manager's registries, and
 * several tests rest on that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AmbientFollowerHelper.h"
#include "audio/AudioConstants.h"
#include "audio/EventSounds.h"
#include "audio/SoundPrefs.h"
#include "audio/SoundTickCounter.h"
#include "audio/SoundloomScriptOrder.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/LogSink.h"
#include "tests/audio/SoundKitFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;

class SoundDirectorStartup : public SoundKitTest {};

// Groups "Jump" (volume 0.8, bus index 3, voice "jump_a" of weight 3) and "jump", a child without a
// group, the reserved child; buses Music and SFX.
Ref<SoundDirector> SpawnRegistryScene(SoundKitTest& test, bool secondMuted, bool firstMuted = false) {
    // The first callback builds the manager's children and the second sets the manager's own
    // fields. The muted flags decide whether the clash between "Jump" and "jump" is reported: the
    // tests below expect an error with neither group muted and none with both muted.
    return test.SpawnDirector(
        [&](GameObject& go) {
            Ref<SoundGroup> jump = AddGroup(go, "Jump", [&](SoundGroup& g) {
                g.volume = 0.8f;
                // Group bus indices are offset by two from the buses list, so 3 means buses[1],
                // which is "SFX" here.
                g.busIndex = 3;
                g.isMuted = firstMuted;
            });
            AddVoice(*jump->gameObject(), "jump_a", 3, 0.9f);
            Ref<SoundGroup> lower = AddGroup(go, "jump", [&](SoundGroup& g) { g.isMuted = secondMuted; });
            AddVoice(*lower->gameObject(), "other");
            Child(go, "Junk");
            // Like "Junk" this child has no group, but its name is reserved, so start-up must pass
            // over it without an error.
            Child(go, std::string(text::kReservedChildName));
        },
        [](SoundDirector& d) {
            d.buses.resize(2);
            d.buses[0].name = "Music";
            d.buses[1].name = "SFX";
            d.buses[1].volume = 0.5f;
        });
}

TEST_F(SoundDirectorStartup, BuildsRegistriesFromTheChildHierarchy) {
    // Saved before the spawn because start-up is what reads it back.
    SoundPrefs::SaveGroupVolume("Jump", 0.3f);
    world.log().Expect(LogType::Error, "'jump'");
    world.log().Expect(LogType::Error, "'Junk'");
    const Ref<SoundDirector> director = SpawnRegistryScene(*this, false);

    EXPECT_TRUE(SoundDirector::GroupExists("JUMP"));
    const GroupInfo* info = director->FindGroupInfo("jump");
    ASSERT_NE(info, nullptr);
    // Weight 3 gives three records: the authored voice plus two clones. The voice "other" under
    // the dropped "jump" group adds none.
    ASSERT_EQ(info->voices.size(), 3u);
    const Ref<SoundGroup> group = info->group;
    EXPECT_EQ(group->gameObject()->name(), "Jump");
    ASSERT_EQ(group->transform()->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Ref<GameObject> voice = group->transform()->GetChild(i)->gameObject();
        EXPECT_EQ(voice->name(), "jump_a");
        // The authored voice comes first and keeps its weight of 3. The clones carry weight 1, so
        // the total is not multiplied again.
        EXPECT_EQ(voice->GetComponent<SoundVariation>()->weight, i == 0 ? 3 : 1);
        EXPECT_TRUE(info->voices[static_cast<std::size_t>(i)].voice == voice->GetComponent<SoundVariation>());
        EXPECT_FLOAT_EQ(info->voices[static_cast<std::size_t>(i)].baseVolume, 0.9f);
    }
    // The saved 0.3 becomes the live volume, while the authored 0.8 stays available as the base
    // volume.
    EXPECT_FLOAT_EQ(group->volume, 0.3f);
    EXPECT_FLOAT_EQ(group->BaseVolume(), 0.8f);
    EXPECT_EQ(director->AudioSourceRegistry().size(), 3u);
    // One error for the duplicate "jump" and one for "Junk"; a third would mean that the reserved
    // child or a clone was reported too.
    EXPECT_EQ(world.log().Count(LogType::Error), 2);
    EXPECT_FALSE(world.log().Contains(LogType::Error, text::kReservedChildName));
    EXPECT_TRUE(SoundDirector::IsReady());
    EXPECT_FALSE(SoundDirector::IsWarming());
}

// Differs from the test above in that both groups start muted: the second is still dropped, but
// the only error announced is the one for "Junk".
TEST_F(SoundDirectorStartup, TwoMutedGroupsOfOneNameDropTheSecondSilently) {
    world.log().Expect(LogType::Error, "'Junk'");
    const Ref<SoundDirector> director = SpawnRegistryScene(*this, true, true);
    EXPECT_EQ(director->Groups().Count(), 1);
    EXPECT_EQ(director->FindGroupInfo("JUMP")->group->gameObject()->name(), "Jump");
    // The kept group is muted through the mute command: its flag and its voices' sources.
    const Ref<SoundGroup> jump = director->FindGroupInfo("Jump")->group;
    EXPECT_TRUE(jump->isMuted);
    for (const VoiceInfo& record : director->FindGroupInfo("Jump")->voices)
        EXPECT_TRUE(record.source->mute());
}

// A voice of weight 0 is left out of the records but its object stays in the hierarchy, hence one
// record against two children.
TEST_F(SoundDirectorStartup, WeightZeroAddsNoRecordAndNoClone) {
    const Ref<SoundDirector> director = SpawnDirector([](GameObject& go) {
        Ref<SoundGroup> g = AddGroup(go, "G");
        AddVoice(*g->gameObject(), "silent", 0);
        AddVoice(*g->gameObject(), "kept", 1);
    });
    const GroupInfo* info = director->FindGroupInfo("G");
    ASSERT_EQ(info->voices.size(), 1u);
    EXPECT_EQ(info->voices[0].voice->gameObject()->name(), "kept");
    EXPECT_EQ(info->group->transform()->childCount(), 2);
}

// Weights 4 and 3 give seven records, so a queue must be a permutation of 0 to 6. Order 1 keeps it
// ascending and order 0 shuffles it.
TEST_F(SoundDirectorStartup, ChoiceQueuesHoldEveryIndexOnce) {
    for (const int order : {0, 1}) {
        SCOPED_TRACE(order);
        const Ref<SoundDirector> director = SpawnDirector([&](GameObject& go) {
            Ref<SoundGroup> g = AddGroup(go, "Shots", [&](SoundGroup& s) { s.variationOrder = order; });
            AddVoice(*g->gameObject(), "a", 4);
            AddVoice(*g->gameObject(), "b", 3);
        });
        // Looked up in lower case on purpose, since the group is named "Shots". The reference
        // points into the manager, so it must not be read after the manager is destroyed at the
        // end of the round.
        const std::vector<int>& queue = director->RandomQueues().at("shots");
        // Sorting a copy separates the two questions: whether the indices are complete, and
        // whether their order was changed.
        std::vector<int> sorted = queue;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
        if (order == 1) {
            EXPECT_EQ(queue, sorted);
        } else {
            EXPECT_NE(queue, sorted);  // seeded: this shuffle moves something
        }
        // Before a first play the full list and the remaining list both match the queue, and
        // nothing counts as used.
        EXPECT_EQ(director->AllIndices().at("Shots"), queue);
        EXPECT_EQ(director->RemainingIndices().at("Shots"), queue);
        EXPECT_TRUE(director->UsedIndices().at("Shots").empty());
        // Destroyed at once rather than at the end of a frame, so that the next round's manager
        // does not meet this one.
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

// The order is observed from inside start-up: the receiver's callback runs when the start-up event
// fires and notes what the warm-up has done by then. The remaining checks read the state after the
// spawn has returned.
TEST_F(SoundDirectorStartup, StartupStepsComeInOrder) {
    world.Spawn("Listener", [](GameObject& go) {
        go.AddComponent<eng::AudioListener>();
        // Start-up is expected to remove this source from the listener's object, which is checked
        // near the end.
        go.AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
    });
    // Its own particle-collision list would play "Second"; the warm-up performs one default action instead.
    Ref<EventSounds> events;
    world.Spawn("Events", [&](GameObject& go) {
        events = go.AddComponent<EventSounds>();
        // With the time-based limit, performing the setting stamps lastTime. That stamp is the
        // evidence that the warm-up ran it, as its own action is not played.
        events->particleCollisionSound.retriggerLimitMode = RetriggerLimitMode::TimeBased;
        events->particleCollisionSound.actions.emplace_back().soundGroup = "Second";
    });
    // The players' own duplicate check compares exact names; the manager's registry ignores case.
    const std::vector<Ref<PlaylistPlayer>> players = {SpawnPlayer("Music"), SpawnPlayer("MUSIC")};
    std::vector<Ref<SoundVariationUpdater>> updaters;
    // Applied last.
    SoundPrefs::SaveMasterVolume(0.5f);
    // The warm-up plays the first group's voice on the audio clock at once and stops it before the
    // start-up custom event.
    std::vector<Ref<SoundVariation>> firstVoices;
    const Ref<RecordingReceiver> receiver =
        world
            .Spawn("Receiver",
                   [](GameObject& go) {
                       go.AddComponent<RecordingReceiver>()->events = {std::string(text::kStartupEventName)};
                   })
            ->GetComponent<RecordingReceiver>();
    // Runs during the spawn below. It reads firstVoices[0], which is filled by the build callback
    // before start-up can fire the event.
    receiver->onReceive = [&](std::string_view name) {
        int scheduled = 0;
        for (const eng::AudioCall& call : world.audio().calls().calls()) {
            if (call.kind == eng::AudioCallKind::PlayScheduled) ++scheduled;
        }
        const bool idle =
            !firstVoices[0]->IsPlaying() && !firstVoices[0]->GetComponent<eng::AudioSource>()->isPlaying();
        calls.push_back("WarmUp scheduled=" + std::to_string(scheduled) + (idle ? " idle" : " playing"));
        calls.push_back("FireCustomEvent " + std::string(name));
    };
    world.log().Expect(LogType::Error, "'MUSIC'");

    const Ref<SoundDirector> director = SpawnDirector(
        [&](GameObject& go) {
            // Both groups start muted so that the checks at the end can show that the warm-up did
            // not leave them unmuted.
            Ref<SoundGroup> first = AddGroup(go, "First", [](SoundGroup& g) { g.isMuted = true; });
            // Weight 2 makes start-up create one clone, whose updater can be collected only after
            // the spawn.
            firstVoices.push_back(AddVoice(*first->gameObject(), "f1", 2));
            GiveClip(*firstVoices[0], 1.0f);
            // A follower left from an earlier manager: start-up removes it.
            Child(*Child(go, std::string(text::kFollowersHolderName)), "Old_Follower");
            updaters.push_back(firstVoices[0]->Updater());
            Ref<SoundGroup> second = AddGroup(go, "Second", [](SoundGroup& g) { g.isMuted = true; });
            updaters.push_back(AddVoice(*second->gameObject(), "s1")->Updater());
        },
        [](SoundDirector& d) {
            d.customEvents = {CustomEventDefinition(std::string(text::kStartupEventName))};
        });
    // The clone's updater too.
    updaters.push_back(director->FindGroupInfo("First")->voices[1].voice->Updater());

    // One scheduled play in total, already stopped when the event arrives. A result of "playing"
    // would mean the event fired before the warm-up was cleaned up.
    const std::vector<std::string> expected = {
        "WarmUp scheduled=1 idle",
        "FireCustomEvent " + std::string(text::kStartupEventName),
    };
    EXPECT_EQ(calls, expected);
    // The warm-up ran the setting once (recording it) and played nothing of its list.
    EXPECT_NE(events->particleCollisionSound.lastTime, -100.0f);
    for (const VoiceInfo& record : director->FindGroupInfo("Second")->voices)
        EXPECT_FALSE(record.voice->IsPlaying());
    for (const auto& u : updaters) EXPECT_FALSE(u->enabled());
    // Still found here because the removal is only pending until the frame ends.
    EXPECT_TRUE(eng::GameObject::Find("Listener")->GetComponent<eng::AudioSource>()->IsPendingDestroy());
    // The old follower is gone and a new listener follower follows the listener.
    const Ref<eng::Transform> holder = director->transform()->Find(text::kFollowersHolderName);
    ASSERT_TRUE(holder != nullptr);
    // One frame lets pending removals take effect; before it the old follower could still be found
    // under the holder.
    world.Step();
    EXPECT_TRUE(holder->Find("Old_Follower") == nullptr);
    ASSERT_TRUE(AmbientFollowerHelper::ListenerFollowerExists());
    EXPECT_TRUE(AmbientFollowerHelper::GetListenerFollower()->target ==
                eng::GameObject::Find("Listener")->transform());
    EXPECT_FLOAT_EQ(SoundDirector::MasterVolume(), 0.5f);
    for (const char* name : {"First", "Second"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(director->FindGroupInfo(name)->group->isMuted);
        for (const VoiceInfo& record : director->FindGroupInfo(name)->voices)
            EXPECT_TRUE(record.source->mute());
    }
    // "Music" and "MUSIC" collide in the manager's registry, so the first one spawned is kept.
    EXPECT_EQ(director->PlaylistPlayers().Count(), 1);
    EXPECT_TRUE(director->PlaylistPlayers().at("music") == players[0]);
}

// The voice has no clip, so the warm-up must make no audio call whatever and leave the voice idle.
TEST_F(SoundDirectorStartup, WarmUpWithoutClipSchedulesNothing) {
    const Ref<SoundDirector> director =
        SpawnDirector([](GameObject& go) { AddVoice(*AddGroup(go, "Only")->gameObject(), "v"); });
    EXPECT_TRUE(world.audio().calls().calls().empty());
    EXPECT_FALSE(director->FindGroupInfo("Only")->voices[0].voice->IsPlaying());
}

// The warm-up play must leave no trace: it is scheduled at volume 0, uses up no choice index and
// does not set off the linked group.
TEST_F(SoundDirectorStartup, WarmUpPlaysSilentlyWithoutBookkeepingOrLinkedGroups) {
    std::vector<Ref<SoundVariation>> voices;
    const Ref<SoundDirector> director = SpawnDirector([&](GameObject& go) {
        Ref<SoundGroup> first =
            AddGroup(go, "First", [](SoundGroup& g) { g.linkedGroupsOnPlay = {"Linked"}; });
        for (const char* name : {"a", "b", "c"}) {
            voices.push_back(AddVoice(*first->gameObject(), name, 1, 0.8f));
            GiveClip(*voices.back(), 1.0f);
        }
        Ref<SoundGroup> linked = AddGroup(go, "Linked");
        voices.push_back(AddVoice(*linked->gameObject(), "l"));
        GiveClip(*voices.back(), 1.0f);
    });
    const auto& scheduled = world.audio().calls().calls();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0].kind, eng::AudioCallKind::PlayScheduled);
    const VoiceInfo* played = nullptr;
    // The group's order is not fixed here, so the warmed-up voice is found by comparing source ids
    // with the target of the recorded call.
    for (const VoiceInfo& v : director->FindGroupInfo("First")->voices) {
        if (v.source->GetInstanceID() == scheduled[0].target) played = &v;
    }
    ASSERT_NE(played, nullptr);
    // The voice's authored volume is 0.8, so a zero shows that the warm-up silenced it.
    EXPECT_EQ(played->source->volume(), 0.0f);
    // Had the warm-up consumed a choice, the queue would hold two entries and the used list one.
    EXPECT_EQ(director->RandomQueues().at("First").size(), 3u);
    EXPECT_TRUE(director->UsedIndices().at("First").empty());
    for (const Ref<SoundVariation>& v : voices) {
        EXPECT_FALSE(v->IsPlaying());
        EXPECT_FALSE(v->Updater()->enabled());
    }
}

// The saved 0.25 replaces the live bus volume and the configured 0.7 survives as its base, the
// same split as for groups.
TEST_F(SoundDirectorStartup, SavedBusVolumeGoesThroughApplyBusVolume) {
    SoundPrefs::SaveBusVolume("SFX", 0.25f);
    const Ref<SoundDirector> director = SpawnDirector(
        [](GameObject& go) {
            AddGroup(go, "A");
            AddGroup(go, "B");
        },
        [](SoundDirector& d) {
            d.buses.resize(1);
            d.buses[0].name = "SFX";
            d.buses[0].volume = 0.7f;
        });
    EXPECT_FLOAT_EQ(director->buses[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(director->buses[0].BaseVolume(), 0.7f);
}

// The entries carry different fractions, 0.1 and 0.9, so the value read back tells which one was
// kept.
TEST_F(SoundDirectorStartup, SecondDuckEntryKeepsTheFirstWithAWarning) {
    world.log().Expect(LogType::Warning, "'boom'");
    const Ref<SoundDirector> director = SpawnDirector({}, [](SoundDirector& d) {
        d.disableLogging = true;  // start-up messages always log
        d.duckGroups = {{"Boom", 0.1f, 1.0f, -6.0f}, {"boom", 0.9f, 1.0f, -6.0f}};
    });
    ASSERT_EQ(director->DuckByGroup().Count(), 1);
    EXPECT_FLOAT_EQ(director->DuckByGroup().at("BOOM").riseStartFraction, 0.1f);
}

TEST_F(SoundDirectorStartup, ManagerWakesBeforeEveryOtherKitComponent) {
    // A lower number wakes earlier. The other kit types must lie above -80 and at or below -10.
    const int director = SoundDirector::StaticType().execOrder();
    EXPECT_EQ(director, -80);
    for (const eng::TypeInfo* type :
         {&SoundGroup::StaticType(), &SoundVariation::StaticType(), &SoundVariationUpdater::StaticType(),
          &EventSounds::StaticType(), &PlaylistPlayer::StaticType(), &SoundTickCounter::StaticType()}) {
        SCOPED_TRACE(type->name());
        EXPECT_GT(type->execOrder(), director);
        EXPECT_LE(type->execOrder(), -10);
    }
    EXPECT_EQ(EventSounds::StaticType().execOrder(), -30);

    // The group is created first but wakes after the manager: the manager's start-up error comes first.
    world.log().Expect(LogType::Error, "'Junk'");
    world.log().Expect(LogType::Error, text::kMissingUpdaterBefore);
    SpawnDirector([](GameObject& go) {
        Ref<SoundGroup> g = AddGroup(go, "G");
        // The group holds a voice that lacks its updater, which gives the second error. That error
        // comes from the later wake, so its place in the log shows the order.
        const Ref<GameObject> bare = Child(*g->gameObject(), "bare");
        bare->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
        bare->AddComponent<SoundVariation>();
        Child(go, "Junk");
    });
    std::vector<std::string> errors;
    for (const eng::LogEntry& e : world.log().entries()) {
        if (e.type == LogType::Error) errors.push_back(e.text);
    }
    // Exactly two, so checking that the first is about "Junk" also fixes the place of the second.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("'Junk'"), std::string::npos);
}

TEST_F(SoundDirectorStartup, BadVoiceObjectsAreReportedNotFatal) {
    // A voice without an AudioSource: the runtime's null-reference error, logged at Awake.
    world.log().Expect(LogType::Exception, "");
    SpawnDirector([](GameObject& go) {
        Ref<SoundGroup> g = AddGroup(go, "G");
        // The updater is present, so the missing AudioSource is the only fault in this object.
        const Ref<GameObject> voice = Child(*g->gameObject(), "no source");
        voice->AddComponent<SoundVariation>();
        voice->AddComponent<SoundVariationUpdater>();
    });
    // The failed start-up leaves the manager not ready, and the frame that follows must still run
    // through.
    EXPECT_FALSE(SoundDirector::IsReady());
    world.Step();
}

}  // namespace
}  // namespace audio::test
