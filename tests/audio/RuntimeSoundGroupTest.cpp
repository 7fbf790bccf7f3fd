/*
 * Checks that sound groups, buses, events, categories and playlists can be added to a running
 * director and taken away again. A creator object holds definitions as children and lists; waking
 * it copies them into the director, and disabling it removes what it added but not what the
 * director already had. A director must be ready first, or creation fails with an error. The later
 * tests delete buses and follow the indexes, volumes, mixer routes and solo state of the groups
 * that used them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/AmbientSound.h"
#include "audio/RuntimeSoundGroup.h"
#include "audio/SoundPrefs.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Errors.h"
#include "engine/core/LogSink.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneRegistry.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;

// A ready manager with a group template, and creators built in code.
class RuntimeGroups : public LiveVoices {
public:
    // Builds the template first and hands it to the director before `configure` runs, so a test
    // may still replace it. The template is a separate object, not a child of the director, which
    // matters when scenes change.
    void SpawnManager(const std::function<void(GameObject&)>& build = {},
                      const std::function<void(SoundDirector&)>& configure = {}) {
        const Ref<GameObject> groupTemplate = GameObject::Create("GroupTemplate");
        // Made inactive before the component is added, so that the template's own group does not
        // start up as a real one.
        groupTemplate->SetActive(false);
        groupTemplate->AddComponent<SoundGroup>();
        Spawn(
            [&](GameObject& go) {
                if (build) build(go);
            },
            [&](SoundDirector& d) {
                d.groupTemplate = groupTemplate;
                if (configure) configure(d);
            });
    }

    /// A group definition under the creator's object with "step" (weight 3, pitch 1.2) and "scuff"
    /// (weight 0).
    static Ref<RuntimeSoundGroup> StepsDefinition(GameObject& creator, const std::string& name = "Steps") {
        const Ref<GameObject> groupObject = Child(creator, name);
        const Ref<RuntimeSoundGroup> definition = groupObject->AddComponent<RuntimeSoundGroup>();
        // The created group should carry this volume, both as its volume and as its base volume.
        definition->volume = 0.8f;
        // Weight is the number of voices made from a variation: 3 gives three voices named "step",
        // and 0 gives none, so "scuff" must not appear in the group.
        for (const auto& [voiceName, weight] : {std::pair{"step", 3}, std::pair{"scuff", 0}}) {
            const Ref<GameObject> v = Child(*groupObject, voiceName);
            const Ref<eng::AudioSource> source = v->AddComponent<eng::AudioSource>();
            source->SetPlayOnAwake(false);
            source->SetPitch(1.2f);
            source->SetClip(eng::AudioClip::Create(voiceName, 44100, 1, 44100));
            v->AddComponent<RuntimeGroupVariation>()->weight = weight;
        }
        return definition;
    }

    /// A creator object; `build` adds definitions and settings before it wakes.
    Ref<RuntimeSoundGroupCreator> SpawnCreator(
        const std::function<void(GameObject&, RuntimeSoundGroupCreator&)>& build) {
        // Filled from inside the spawn callback, where the component exists but has not yet acted.
        // Everything `build` adds is therefore in place when the creator wakes.
        Ref<RuntimeSoundGroupCreator> creator;
        world.Spawn("Creator", [&](GameObject& go) {
            creator = go.AddComponent<RuntimeSoundGroupCreator>();
            build(go, *creator);
        });
        return creator;
    }

    /// The full creator: group "Steps" on the bus "Foley", its event, category and playlist.
    Ref<RuntimeSoundGroupCreator> FullCreator(CreatorReuseMode mode = CreatorReuseMode::CreateOnce) {
        return SpawnCreator([&](GameObject& go, RuntimeSoundGroupCreator& c) {
            // A definition's bus index counts differently from the director's: here 3 means the
            // first entry of `busesToCreate`. The created group gets the index that bus has in the
            // director, where the first bus is 2.
            StepsDefinition(go)->busIndex = 3;
            c.reuseMode = mode;
            SoundBus bus;
            bus.name = "Foley";
            bus.volume = 0.5f;
            c.busesToCreate = {bus};
            c.customEventsToCreate = {CustomEventDefinition("StepsReady")};
            CustomEventCategory category;
            category.categoryName = "Foley";
            c.categoriesToCreate = {category};
            Playlist night;
            night.playlistName = "Night";
            c.playlistsToCreate = {night};
            c.fireCustomEventAfterCreation = true;
            c.customEventAfterCreation = "StepsReady";
        });
    }

    // Counts by name and by the temporary mark, which separates a category added by a creator from
    // one the director had. It needs a live director, as the instance is dereferenced unchecked.
    static int CategoryCount(const std::string& name, bool temporary) {
        const auto& list = SoundDirector::InstanceNoLog()->customEventCategories;
        return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const CustomEventCategory& c) {
            return c.categoryName == name && c.isTemporary == temporary;
        }));
    }

    // True when every item of FullCreator is present. One missing item makes it false, so its
    // negation does not show that the removal was complete; Nothing checks that.
    bool Everything() const {
        return SoundDirector::GroupExists("Steps") && SoundDirector::FindBus("Foley") != nullptr &&
               SoundDirector::HasCustomEvent("StepsReady") && CategoryCount("Foley", true) == 1 &&
               SoundDirector::FindPlaylist("Night", false) != nullptr;
    }
    // Requires each item to be absent, and looks for the group both among the director's children
    // and in its records, so a half-removed group fails.
    bool Nothing() const {
        return director->transform()->Find("Steps") == nullptr &&
               SoundDirector::GetGroupInfo("Steps") == nullptr &&
               SoundDirector::FindBus("Foley") == nullptr && !SoundDirector::HasCustomEvent("StepsReady") &&
               CategoryCount("Foley", true) == 0 && SoundDirector::FindPlaylist("Night", false) == nullptr;
    }
};

TEST_F(RuntimeGroups, CreatesEverythingAndDeliversTheEventAtTheNextUpdate) {
    SpawnManager();
    const Ref<RecordingReceiver> receiver =
        world
            .Spawn("Receiver",
                   [](GameObject& go) { go.AddComponent<RecordingReceiver>()->events = {"StepsReady"}; })
            ->GetComponent<RecordingReceiver>();
    const Ref<RuntimeSoundGroupCreator> creator = FullCreator();
    // The groups exist as soon as the creator has woken, but its event is only queued until the
    // next update.
    EXPECT_TRUE(receiver->received.empty());

    const Ref<Transform> group = director->transform()->Find("Steps");
    ASSERT_TRUE(group != nullptr);
    // Three voices from "step" with weight 3 and none from "scuff" with weight 0.
    EXPECT_EQ(SoundDirector::GetGroupVoiceCount("Steps"), 3);
    ASSERT_EQ(group->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const Ref<SoundVariation> voice = group->GetChild(i)->GetComponent<SoundVariation>();
        EXPECT_EQ(voice->gameObject()->name(), "step");
        EXPECT_FLOAT_EQ(voice->initialPitch, 1.2f);
        // A voice that is not playing keeps its updater switched off.
        EXPECT_FALSE(voice->Updater()->enabled());
        // The variation component describes a voice in the definition; it must not travel to the
        // voice itself.
        EXPECT_TRUE(voice->GetComponent<RuntimeGroupVariation>() == nullptr);
    }
    const SoundGroup& steps = *SoundDirector::FindGroup("Steps");
    // The definition said 3, but what the group must hold is the index of "Foley" in the director.
    EXPECT_EQ(steps.busIndex, SoundDirector::GetBusIndex("Foley"));
    EXPECT_FLOAT_EQ(steps.volume, 0.8f);
    EXPECT_EQ(steps.retriggerPercentage, 50);
    EXPECT_FLOAT_EQ(SoundDirector::FindBus("Foley")->volume, 0.5f);
    // The temporary mark is set on the created bus, event and playlist alike.
    EXPECT_TRUE(SoundDirector::FindBus("Foley")->isTemporary);
    EXPECT_TRUE(SoundDirector::FindCustomEvent("StepsReady")->isTemporary);
    EXPECT_TRUE(SoundDirector::FindPlaylist("Night")->isTemporary);
    EXPECT_TRUE(Everything());
    // The new group must be playable at once, before another frame has run.
    ASSERT_TRUE(SoundDirector::PlaySound("Steps"));

    world.Step();
    EXPECT_EQ(receiver->received, (std::vector<std::string>{"StepsReady (0, 0, 0)"}));

    // Collected while the group still stands, so the registry can be searched for these exact
    // sources after the removal.
    std::vector<Ref<eng::AudioSource>> sources;
    for (int i = 0; i < 3; ++i) sources.push_back(group->GetChild(i)->GetComponent<eng::AudioSource>());
    creator->SetEnabled(false);
    // Removal takes effect within the call that disables the creator, with no frame in between.
    EXPECT_TRUE(Nothing());
    for (const Ref<eng::AudioSource>& s : sources) {
        const auto& registry = director->AudioSourceRegistry();
        EXPECT_TRUE(std::find(registry.begin(), registry.end(), s) == registry.end());
    }
    world.Step();
    // The reference taken earlier turns null after a frame, which shows that the object was
    // destroyed and not merely detached.
    EXPECT_TRUE(group == nullptr);
}

// Records, as it is enabled, whether its scene's run-time group already exists.
class GroupProbe : public eng::MonoBehaviour {
    // Runs at the script order of sound groups, so the test passes only if the creator has done
    // its work before components of that order are enabled.
    ENG_COMPONENT(GroupProbe, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kGroup))
public:
    bool groupAtEnable = false;

protected:
    // Recorded at this moment because a later look would find the group whichever came first.
    void OnEnable() override { groupAtEnable = SoundDirector::GroupExists("Steps"); }
};

TEST_F(RuntimeGroups, AScenesGroupsExistBeforeItsOtherSoundComponentsEnable) {
    // The manager and its template persist into the scene loaded next.
    SpawnManager({}, [](SoundDirector& d) { d.persistAcrossScenes = true; });
    // The template is an object of its own, so it is attached to the director to be carried along
    // into the next scene.
    director->groupTemplate->transform()->SetParent(director->transform());
    Ref<GroupProbe> probe;
    // A scene wakes as one batch: the probe comes first in the scene, yet finds the group.
    eng::SceneRegistry::Add("WithGroups", [&](eng::Scene) {
        probe = GameObject::Create("Probe")->AddComponent<GroupProbe>();
        const Ref<GameObject> creatorObject = GameObject::Create("Creator");
        creatorObject->AddComponent<RuntimeSoundGroupCreator>();
        // The definition may follow the creator component because the creator reads its children
        // when the scene wakes, after this function has returned.
        StepsDefinition(*creatorObject);
    });
    world.LoadScene("WithGroups");
    // Guards the next line: the scene must have been built and the probe must still be alive.
    ASSERT_TRUE(probe != nullptr);
    EXPECT_TRUE(probe->groupAtEnable);
}

// As the scene unloads, its creator may take the group away before the scene's ambient sound of it is
// disabled: the ambient sound then has nothing to stop, and says nothing.
TEST_F(RuntimeGroups, AnAmbientSoundOfARemovedGroupLeavesQuietly) {
    SpawnManager({}, [](SoundDirector& d) { d.persistAcrossScenes = true; });
    director->groupTemplate->transform()->SetParent(director->transform());
    eng::SceneRegistry::Add("WithGroups", [&](eng::Scene) {
        const Ref<GameObject> creatorObject = GameObject::Create("Creator");
        creatorObject->AddComponent<RuntimeSoundGroupCreator>();
        StepsDefinition(*creatorObject);
        // The ambient sound sits on its own object and knows the group by name alone, so nothing
        // keeps the group alive for it.
        GameObject::Create("Gravel")->AddComponent<AmbientSound>()->soundGroupName = "Steps";
    });
    eng::SceneRegistry::Add("Empty", [](eng::Scene) {});
    world.LoadScene("WithGroups");
    // Gives the ambient sound time to start before its scene goes away.
    world.Step(2);
    world.LoadScene("Empty");
    world.Step(2);
    // The director outlives the scene, so the group is gone because its creator removed it, not
    // because the director went too.
    EXPECT_FALSE(SoundDirector::GroupExists("Steps"));
    EXPECT_EQ(world.log().Count(LogType::Error), 0);
    EXPECT_EQ(world.log().Count(LogType::Warning), 0);
}

TEST_F(RuntimeGroups, ReEnablingCreatesAgainOnlyAfterEachRemoval) {
    for (const CreatorReuseMode mode :
         {CreatorReuseMode::CreateOnce, CreatorReuseMode::CreateAfterEachRemoval}) {
        SCOPED_TRACE(static_cast<int>(mode));
        SpawnManager();
        const Ref<RuntimeSoundGroupCreator> creator = FullCreator(mode);
        ASSERT_TRUE(Everything());
        world.Step();  // the queued event is delivered
        // Disabling removes the items in both modes; the modes differ in what enabling again does.
        creator->SetEnabled(false);
        world.Step();
        ASSERT_TRUE(Nothing());
        creator->SetEnabled(true);
        if (mode == CreatorReuseMode::CreateOnce) {
            EXPECT_TRUE(Nothing());
        } else {
            // The definitions have to survive the first creation, or there would be nothing to
            // build the second group from.
            EXPECT_TRUE(Everything());
            EXPECT_EQ(SoundDirector::GetGroupVoiceCount("Steps"), 3);
        }
        eng::Object::DestroyImmediate(creator->gameObject());
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

// A disabled filter never reaches a voice; an enabled one does once and leaves the definition.
TEST_F(RuntimeGroups, FiltersOfTheDefinitions) {
    SpawnManager();
    Ref<GameObject> off;
    Ref<GameObject> on;
    const Ref<RuntimeSoundGroupCreator> creator =
        SpawnCreator([&](GameObject& go, RuntimeSoundGroupCreator& c) {
            c.reuseMode = CreatorReuseMode::CreateAfterEachRemoval;
            const Ref<RuntimeSoundGroup> definition = StepsDefinition(go);
            // Child 0 is "step", the first variation StepsDefinition adds. Its weight of 3 would
            // put the filter on three voices if it were passed on.
            off = definition->transform()->GetChild(0)->gameObject();
            off->AddComponent<eng::AudioLowPassFilter>()->SetEnabled(false);
            // A third variation with a default weight, which yields a single voice; its filter is
            // left enabled.
            on = Child(*definition->gameObject(), "hiss");
            on->AddComponent<eng::AudioSource>()->SetPlayOnAwake(false);
            on->AddComponent<RuntimeGroupVariation>();
            on->AddComponent<eng::AudioLowPassFilter>();
        });
    // Looks the group up on every call, because the creator replaces it when it is enabled again.
    // Gives the names of voices that have a filter, in child order.
    const auto voiceFilters = [&] {
        std::vector<std::string> out;
        const Ref<Transform> group = director->transform()->Find("Steps");
        for (int i = 0; i < group->childCount(); ++i) {
            const Ref<GameObject> v = group->GetChild(i)->gameObject();
            if (v->GetComponent<eng::AudioLowPassFilter>() != nullptr) out.push_back(v->name());
        }
        return out;
    };
    EXPECT_EQ(voiceFilters(), (std::vector<std::string>{"hiss"}));
    EXPECT_TRUE(on->GetComponent<eng::AudioLowPassFilter>() == nullptr);
    // The disabled filter is gone from the definition too, although no voice received it.
    EXPECT_TRUE(off->GetComponent<eng::AudioLowPassFilter>() == nullptr);
    creator->SetEnabled(false);
    world.Step();
    creator->SetEnabled(true);
    // The enabled filter went to the first group and no longer exists on the definition, so the
    // second group is built without one.
    EXPECT_TRUE(voiceFilters().empty());
}

TEST_F(RuntimeGroups, SavedVolumesAndBusIndexes) {
    // Saved before the creator runs, since the saved values are applied as the group and the bus
    // are made.
    SoundPrefs::SaveGroupVolume("Steps", 0.3f);
    SoundPrefs::SaveBusVolume("Foley", 0.7f);
    SpawnManager();
    FullCreator();
    const SoundGroup& steps = *SoundDirector::FindGroup("Steps");
    // The saved 0.3 wins over the definition's 0.8, which survives as the base volume.
    EXPECT_FLOAT_EQ(steps.volume, 0.3f);
    EXPECT_FLOAT_EQ(steps.BaseVolume(), 0.8f);
    // The saved 0.7 replaces the 0.5 given by the creator, while the base volume of the bus stays
    // at 1.0.
    EXPECT_FLOAT_EQ(SoundDirector::FindBus("Foley")->volume, 0.7f);
    EXPECT_FLOAT_EQ(SoundDirector::FindBus("Foley")->BaseVolume(), 1.0f);

    SpawnCreator([&](GameObject& go, RuntimeSoundGroupCreator& c) {
        // One below the index of the first listed bus, so it selects none of them: "Other" ends up
        // with -1 and no bus, even though "Spare" is created.
        StepsDefinition(go, "Other")->busIndex = 2;
        SoundBus bus;
        bus.name = "Spare";
        c.busesToCreate = {bus};
    });
    EXPECT_EQ(SoundDirector::FindGroup("Other")->busIndex, -1);
    EXPECT_TRUE(SoundDirector::FindGroup("Other")->Bus() == nullptr);
}

TEST_F(RuntimeGroups, BeforeTheManagerIsReadyCreationFailsWithAnError) {
    Ref<RuntimeSoundGroup> definition;
    // This object has no creator, so the direct call below is the only attempt to make the group.
    world.Spawn("Def", [&](GameObject& go) { definition = StepsDefinition(go); });
    world.log().Expect(LogType::Error, std::string(text::kCreateGroupNotReady));
    SpawnManager([&](GameObject& go) {
        // The call is made while the manager is still starting up. It must return null and log the
        // expected error.
        go.AddComponent<EarlyCaller>()->call = [&] {
            EXPECT_TRUE(SoundDirector::CreateSoundGroup(*definition, false) == nullptr);
        };
    });
}

// New groups obey the global mute with or without a bus, and a muted bus; a soloed bus does not solo.
TEST_F(RuntimeGroups, NewGroupsTakeTheMuteOfTheManagerAndTheirBus) {
    struct Case {
        bool groupsMuted;
        bool busMuted;
        bool busSoloed;
        int busIndex;
        bool muted;
    };
    // The rows are a global mute with a bus, the same without one, a muted bus, a soloed bus and a
    // plain bus. The last is the control that leaves the group audible.
    const std::vector<Case> cases = {
        {true, false, false, 3, true},  {true, false, false, -1, true},  {false, true, false, 3, true},
        {false, false, true, 3, false}, {false, false, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.busIndex) + (c.groupsMuted ? " all muted" : "") +
                     (c.busMuted ? " bus muted" : ""));
        SpawnManager({}, [&](SoundDirector& d) { d.groupsMuted = c.groupsMuted; });
        ASSERT_TRUE(SoundDirector::CreateBus("Foley"));
        // The flags are set before the creator is spawned, because the group takes its state from
        // the bus while it is being made.
        SoundDirector::FindBus("Foley")->isMuted = c.busMuted;
        SoundDirector::FindBus("Foley")->isSoloed = c.busSoloed;
        const Ref<RuntimeSoundGroupCreator> creator =
            SpawnCreator([&](GameObject& go, RuntimeSoundGroupCreator& cr) {
                StepsDefinition(go)->busIndex = c.busIndex;
                SoundBus existing;
                existing.name = "Foley";
                // Marks the entry as a reference to a bus of the director, so index 3 can point at
                // "Foley" without the creator adding another.
                existing.isExisting = true;
                cr.busesToCreate = {existing};
            });
        const SoundGroup& steps = *SoundDirector::FindGroup("Steps");
        EXPECT_EQ(steps.isMuted, c.muted);
        EXPECT_FALSE(steps.isSoloed);
        // The flag alone is silent bookkeeping; the audio source must be muted as well.
        EXPECT_EQ(SoundDirector::GetGroupInfo("Steps")->voices[0].source->mute(), c.muted);
        eng::Object::DestroyImmediate(creator->gameObject());
        eng::Object::DestroyImmediate(director->gameObject());
    }
}

// What the manager had stays: its bus keeps its settings, its event, its playlist (and the music).
TEST_F(RuntimeGroups, ItemsOfTheManagerAreSkippedAndKept) {
    const Ref<PlaylistPlayer> music =
        SpawnPlayer("Music", [](PlaylistPlayer& p) { p.startPlaylistName = "Main"; });
    SpawnManager({}, [](SoundDirector& d) {
        SoundBus bus;
        bus.name = "Music";
        bus.voiceLimit = 2;
        d.buses = {bus};
        d.customEvents = {CustomEventDefinition("Boss")};
        CustomEventCategory category;
        category.categoryName = "Foley";
        d.customEventCategories.push_back(category);
        d.playlists[0].playlistName = "Main";
        SongSetting song;
        // Twenty seconds is far longer than the test runs, so music that stops cannot be blamed on
        // the song's end.
        song.clip = eng::AudioClip::Create("Song", 48000 * 20, 1, 48000);
        d.playlists[0].songs = {song};
    });
    world.Step();
    ASSERT_TRUE(music->ActiveSource()->isPlaying());

    const Ref<RuntimeSoundGroupCreator> creator =
        SpawnCreator([](GameObject& go, RuntimeSoundGroupCreator& c) {
            StepsDefinition(go)->busIndex = 3;
            SoundBus bus;
            bus.name = "Music";
            // These settings differ from the director's bus of the same name, so an overwrite
            // would show in the checks below.
            bus.voiceLimit = 7;
            bus.volume = 0.1f;
            c.busesToCreate = {bus};
            c.customEventsToCreate = {CustomEventDefinition("Boss")};
            CustomEventCategory category;
            category.categoryName = "Foley";
            c.categoriesToCreate = {category};
            // This playlist has no songs. Had it replaced the director's "Main", the running music
            // would have lost its song.
            Playlist main;
            main.playlistName = "Main";
            c.playlistsToCreate = {main};
        });
    EXPECT_EQ(director->buses.size(), 1u);
    EXPECT_EQ(SoundDirector::FindBus("Music")->voiceLimit, 2);
    EXPECT_FLOAT_EQ(SoundDirector::FindBus("Music")->volume, 1.0f);
    // The skipped entry still serves as a link: index 3 names "Music" in the creator's list, and
    // the group joins the director's bus of that name at index 2.
    EXPECT_EQ(SoundDirector::FindGroup("Steps")->busIndex, 2);
    EXPECT_EQ(director->playlists.size(), 1u);
    EXPECT_EQ(director->customEvents.size(), 1u);
    // Name clashes are passed over without an error or a warning.
    EXPECT_TRUE(world.log().entries().empty());

    creator->SetEnabled(false);
    world.Step();
    EXPECT_TRUE(SoundDirector::FindBus("Music") != nullptr);
    EXPECT_TRUE(SoundDirector::HasCustomEvent("Boss"));
    EXPECT_TRUE(SoundDirector::FindPlaylist("Main", false) != nullptr);
    // The category is still there without the temporary mark, so it is the director's own and not
    // a copy.
    EXPECT_EQ(CategoryCount("Foley", false), 1);
    EXPECT_TRUE(music->ActiveSource()->isPlaying());
    EXPECT_FALSE(SoundDirector::GroupExists("Steps"));
}

// Adds three buses, "A", "B" and "C", at indexes 2, 3 and 4, with one group on each. "GN" is given
// no bus and has index -1, so it shows that groups without a bus are left alone.
class BusDeletion : public RuntimeGroups {
public:
    void SpawnBuses() {
        SpawnManager(
            [](GameObject& go) {
                ClipGroup(go, "GA", 1, 1.0f, [](SoundGroup& g) { g.busIndex = 2; });
                ClipGroup(go, "GB", 1, 1.0f, [](SoundGroup& g) { g.busIndex = 3; });
                ClipGroup(go, "GC", 1, 1.0f, [](SoundGroup& g) { g.busIndex = 4; });
                ClipGroup(go, "GN", 1, 1.0f);
            },
            [](SoundDirector& d) {
                for (const char* name : {"A", "B", "C"}) {
                    SoundBus bus;
                    bus.name = name;
                    bus.volume = 0.5f;
                    d.buses.push_back(bus);
                }
            });
    }
};

TEST_F(BusDeletion, GroupsOfTheBusGetNoneAndLaterOnesMoveDown) {
    SpawnBuses();
    const Ref<eng::AudioMixer> mixerAsset = eng::AudioMixer::Create("Mix");
    const Ref<eng::AudioMixerGroup> mixer = mixerAsset->AddGroup("Out", mixerAsset->masterGroup());
    ASSERT_TRUE(SoundDirector::PlaySound("GB"));
    world.Step();
    // Routed while the voice is already playing, so the change has to reach the live source and
    // not just later ones.
    SoundDirector::RouteBusToMixerGroup("B", mixer);
    const Ref<eng::AudioSource> source = VoiceOf("GB", 0)->Source();
    // The group's 1.0 times the bus's 0.5.
    ASSERT_FLOAT_EQ(source->volume(), 0.5f);
    ASSERT_TRUE(source->outputAudioMixerGroup() == mixer);

    // Removing index 3 leaves "GA" at 2, sets "GB" to -1 and moves "GC" from 4 to 3. Without that
    // shift "GC" would point past the end of the list.
    SoundDirector::DeleteBusByName("B");
    EXPECT_EQ(SoundDirector::FindGroup("GA")->busIndex, 2);
    EXPECT_EQ(SoundDirector::FindGroup("GB")->busIndex, -1);
    EXPECT_EQ(SoundDirector::FindGroup("GC")->busIndex, 3);
    EXPECT_EQ(SoundDirector::FindGroup("GN")->busIndex, -1);
    // The playing voice loses the route and the bus volume at once, without being started again.
    EXPECT_TRUE(source->outputAudioMixerGroup() == nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f);
    EXPECT_EQ(SoundDirector::BusNames(), (std::vector<std::string>{"A", "C"}));

    // An unknown name is ignored, whereas an index out of range throws.
    SoundDirector::DeleteBusByName("Missing");
    EXPECT_EQ(director->buses.size(), 2u);
    EXPECT_THROW(SoundDirector::DeleteBusByIndex(9), eng::IndexOutOfRangeError);
}

TEST_F(BusDeletion, ASoloedBusUnsolosItsGroupsWithoutRefreshingTheOthers) {
    SpawnBuses();
    SoundDirector::SoloBus("B");
    ASSERT_TRUE(SoundDirector::FindGroup("GB")->isSoloed);
    // Soloing "B" mutes the sources of groups on other buses, here the one of "GA".
    ASSERT_TRUE(SoundDirector::GetGroupInfo("GA")->voices[0].source->mute());
    // Index 3 is "B", the second bus, as counting starts at 2.
    SoundDirector::DeleteBusByIndex(3);
    EXPECT_FALSE(SoundDirector::FindGroup("GB")->isSoloed);
    // Not refreshed: the others stay silenced until the next refresh.
    EXPECT_TRUE(SoundDirector::GetGroupInfo("GA")->voices[0].source->mute());
    // With no solo left, the refresh works out the mutes anew and "GA" is heard again.
    SoundDirector::RefreshSoloState();
    EXPECT_FALSE(SoundDirector::GetGroupInfo("GA")->voices[0].source->mute());
}

}  // namespace
}  // namespace audio::test
