/*
 * Tests how ambient sounds start and stop as the listener's follower enters and leaves the trigger
 * sphere of a sound's own follower. The first fixture spawns the manager and the ambient objects
 * and moves the listener; the second adds colliders, so that followers seek the point nearest to
 * the listener. A test typically moves something, steps the world so that physics and updates run,
 * then reads follower positions, the voice's state and the number of scheduled plays. The last
 * tests cover groups whose clips come from addresses, where the load status decides whether a
 * sound may start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AmbientFollowerHelper.h"
#include "audio/AmbientSound.h"
#include "audio/AudioConstants.h"
#include "audio/ClosestPointFollower.h"
#include "engine/audio/AudioLowPassFilter.h"
#include "engine/core/LogSink.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "engine/physics3d/Rigidbody.h"
#include "tests/audio/LiveVoiceFixture.h"

namespace audio::test {
namespace {

using eng::GameObject;
using eng::LogType;
using eng::Ref;
using eng::Transform;
using eng::Vector3;

// A manager with one-voice groups whose sources reach `range`, the listener far away, physics stepped
// once per frame.
class AmbientSounds : public LiveVoices {
public:
    // Entries and exits are found in physics steps, so tying these to frames makes the step counts
    // in the tests dependable.
    AmbientSounds() { world.LockPhysicsToFrames(true); }

    // Ends with the listener at x = 30, outside the default range of 10 around the origin, so a
    // sound there stays silent until a test moves the listener closer, usually to x = 5.
    void SpawnGroups(const std::vector<std::string>& names, float range = 10.0f,
                     const std::function<void(SoundDirector&)>& configure = {}) {
        Spawn(
            [&](GameObject& go) {
                for (const std::string& name : names) {
                    ClipGroup(go, name, 1, 4.0f);
                }
            },
            configure, true);
        for (const std::string& name : names) {
            VoiceOf(name, 0)->Source()->SetMaxDistance(range);
            // A looping voice does not run out by itself, so a voice found silent in a test was
            // stopped by something.
            VoiceOf(name, 0)->Source()->SetLoop(true);
        }
        MoveListener({30.0f, 0.0f, 0.0f});
    }

    /// An object with an AmbientSound; `build` adds colliders or children before it wakes.
    Ref<AmbientSound> Ambient(const std::string& name, const std::string& group, const Vector3& at = {},
                              const std::function<void(GameObject&, AmbientSound&)>& build = {}) {
        Ref<AmbientSound> sound;
        world.Spawn(name, [&](GameObject& go) {
            // The fields are filled in the spawn callback, before the component wakes and reads
            // them. `build` comes last and may override them.
            go.transform()->SetPosition(at);
            sound = go.AddComponent<AmbientSound>();
            sound->soundGroupName = group;
            if (build) build(go, *sound);
        });
        return sound;
    }

    // Only the position changes here; the contact is noticed in a later step, so callers step the
    // world before they check anything.
    void MoveListener(const Vector3& to) { listener->transform()->SetPosition(to); }

    Ref<Transform> Holder() const { return director->transform()->Find(text::kFollowersHolderName); }

    /// The ambient followers under the holder (not the listener follower), pending ones left out.
    std::vector<Ref<ClosestPointFollower>> Followers() const {
        std::vector<Ref<ClosestPointFollower>> out;
        const Ref<Transform> holder = Holder();
        // Before the holder exists the loop does not run and the list is empty.
        for (int i = 0; holder != nullptr && i < holder->childCount(); ++i) {
            const Ref<GameObject> child = holder->GetChild(i)->gameObject();
            if (child->IsPendingDestroy()) continue;
            // The listener follower hangs under the same holder but carries a different component,
            // so this lookup passes over it.
            if (const Ref<ClosestPointFollower> f = child->GetComponent<ClosestPointFollower>())
                out.push_back(f);
        }
        return out;
    }

    // Counts the scheduled plays recorded since the calls were last cleared, not the voices now
    // sounding; a loop that simply keeps running adds nothing.
    int Plays() {
        int n = 0;
        for (const eng::AudioCall& call : world.audio().calls().calls()) {
            if (call.kind == eng::AudioCallKind::PlayScheduled) ++n;
        }
        return n;
    }

    // Compares by distance, since computed points carry rounding errors.
    static bool Near(const Vector3& a, const Vector3& b) { return (a - b).magnitude() < 1e-4f; }
};

// The listener stands 30 away from a sphere of radius 10, so both followers must exist while
// nothing has been played yet.
TEST_F(AmbientSounds, EnablingMakesTheListenerFollowerAndASphereOfTheGroupsRange) {
    SpawnGroups({"Wind"});
    const Ref<AmbientSound> wind = Ambient("Tree", "Wind");
    world.Step();

    const Ref<AmbientSoundFollower> listenerFollower = AmbientFollowerHelper::GetListenerFollower();
    ASSERT_TRUE(listenerFollower != nullptr);
    EXPECT_TRUE(listenerFollower->transform()->parent() == Holder());
    EXPECT_EQ(listenerFollower->gameObject()->name(), text::kListenerFollowerName);
    EXPECT_FLOAT_EQ(listenerFollower->GetComponent<eng::SphereCollider>()->radius(), 0.01f);
    EXPECT_TRUE(listenerFollower->GetComponent<eng::SphereCollider>()->isTrigger());
    const Ref<eng::Rigidbody> body = listenerFollower->GetComponent<eng::Rigidbody>();
    ASSERT_TRUE(body != nullptr);
    // Gravity would pull the follower away from the listener it has to stay on.
    EXPECT_FALSE(body->useGravity);
    EXPECT_TRUE(Near(listenerFollower->transform()->position(), {30.0f, 0.0f, 0.0f}));

    const std::vector<Ref<ClosestPointFollower>> followers = Followers();
    ASSERT_EQ(followers.size(), 1u);
    EXPECT_TRUE(wind->runtimeFollower == followers[0]->transform());
    // The radius is the maximum distance that SpawnGroups set on the group's voice.
    EXPECT_FLOAT_EQ(followers[0]->GetComponent<eng::SphereCollider>()->radius(), 10.0f);
    EXPECT_TRUE(followers[0]->GetComponent<eng::SphereCollider>()->isTrigger());
    EXPECT_EQ(Plays(), 0);
}

// Each entry plays the group once at the object; each exit stops it.
TEST_F(AmbientSounds, EveryEntryPlaysOnceAndEveryExitStops) {
    SpawnGroups({"Wind"});
    Ambient("Tree", "Wind");
    world.Step();
    const Ref<SoundVariation> voice = VoiceOf("Wind", 0);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        MoveListener({5.0f, 0.0f, 0.0f});
        world.Step(2);
        EXPECT_TRUE(voice->IsPlaying());
        EXPECT_TRUE(Near(voice->transform()->position(), Vector3::zero()));
        // The count runs on over the rounds, so one play per entry makes it equal to the round
        // number.
        EXPECT_EQ(Plays(), round);
        // Sixty more frames inside the sphere must add no play: the entry counts, not the lasting
        // contact.
        world.Step(60);
        EXPECT_EQ(Plays(), round);
        MoveListener({30.0f, 0.0f, 0.0f});
        world.Step(2);
        EXPECT_FALSE(voice->IsPlaying());
    }
    EXPECT_EQ(Plays(), 3);
}

// Two triggers without a rigidbody on either side raise no trigger messages, so even a listener 5
// away, well within the range of 10, starts nothing.
TEST_F(AmbientSounds, WithoutTheListenersBodyNothingEntersAndOneWarningNamesTheObject) {
    SpawnGroups({"Wind"}, 10.0f, [](SoundDirector& d) { d.listenerFollowerRigidbody = false; });
    // Declared before the spawn, because waking the object already logs the warning: the count
    // below is 1 before a single step.
    world.log().Expect(LogType::Warning, "'Tree'");
    Ambient("Tree", "Wind");
    EXPECT_EQ(world.log().Count(LogType::Warning), 1);
    MoveListener({5.0f, 0.0f, 0.0f});
    world.Step(5);
    EXPECT_EQ(Plays(), 0);
    EXPECT_TRUE(AmbientFollowerHelper::GetListenerFollower()->GetComponent<eng::Rigidbody>() == nullptr);
}

// The listener stands 1 away from the object, so distance cannot explain the silence; the
// placeholder name alone must keep the sound from making a follower.
TEST_F(AmbientSounds, PlaceholderGroupDoesNothing) {
    SpawnGroups({"Wind"});
    MoveListener({1.0f, 0.0f, 0.0f});
    const Ref<AmbientSound> none = Ambient("Tree", std::string(text::kNoSelectionName));
    world.Step(3);
    EXPECT_TRUE(Followers().empty());
    // Disabling must also cope with a follower that was never made, without logging anything.
    none->SetEnabled(false);
    world.Step();
    EXPECT_TRUE(world.log().entries().empty());
    EXPECT_EQ(Plays(), 0);
}

// The reference is cleared within the disabling call, while the voice is checked only after a
// step. The follower object itself stays under the holder and keeps reacting to the listener.
TEST_F(AmbientSounds, DisablingStopsAndForgetsTheFollowerWhichStillPlaysOnTheNextEntry) {
    SpawnGroups({"Wind"});
    const Ref<AmbientSound> wind = Ambient("Tree", "Wind");
    MoveListener({5.0f, 0.0f, 0.0f});
    world.Step(2);
    const Ref<SoundVariation> voice = VoiceOf("Wind", 0);
    ASSERT_TRUE(voice->IsPlaying());
    wind->SetEnabled(false);
    EXPECT_TRUE(wind->runtimeFollower == nullptr);
    world.Step();
    EXPECT_FALSE(voice->IsPlaying());
    ASSERT_EQ(Followers().size(), 1u);

    // A new entry needs an exit first, so the listener leaves the sphere before it comes back.
    MoveListener({30.0f, 0.0f, 0.0f});
    world.Step(2);
    MoveListener({5.0f, 0.0f, 0.0f});
    world.Step(2);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(Plays(), 2);
}

// B stands 50 higher than A, so a listener at (5, 0, 0) is 5 from A and about 50.2 from B: with a
// range of 10 only A's sphere is entered.
TEST_F(AmbientSounds, DeactivatingOrDestroyingTheObjectDestroysItsFollower) {
    SpawnGroups({"Wind"});
    const Ref<AmbientSound> deactivated = Ambient("A", "Wind", {0.0f, 0.0f, 0.0f});
    const Ref<AmbientSound> destroyed = Ambient("B", "Wind", {0.0f, 50.0f, 0.0f});
    world.Step();
    // Copies are taken while the sounds live. A Ref compares equal to null once its object is
    // destroyed, which is what the checks further down rely on.
    const Ref<Transform> followerA = deactivated->runtimeFollower;
    const Ref<Transform> followerB = destroyed->runtimeFollower;
    ASSERT_TRUE(followerA != nullptr && followerB != nullptr);
    MoveListener({5.0f, 0.0f, 0.0f});
    world.Step(2);
    ASSERT_TRUE(VoiceOf("Wind", 0)->IsPlaying());

    deactivated->gameObject()->SetActive(false);
    eng::Object::Destroy(destroyed->gameObject());
    world.Step(2);
    EXPECT_TRUE(followerA == nullptr);
    EXPECT_TRUE(followerB == nullptr);
    EXPECT_FALSE(VoiceOf("Wind", 0)->IsPlaying());
    EXPECT_TRUE(Followers().empty());
    // The listener's follower is shared by the ambient sounds, so it has to outlive those two.
    EXPECT_TRUE(AmbientFollowerHelper::ListenerFollowerExists());
}

// Same-named ambient sounds keep a follower each; re-enabling one replaces only its own.
TEST_F(AmbientSounds, SameNamedSoundsKeepTheirOwnFollowers) {
    SpawnGroups({"Fire"});
    const Ref<AmbientSound> first = Ambient("Torch", "Fire", {0.0f, 0.0f, 0.0f});
    const Ref<AmbientSound> second = Ambient("Torch", "Fire", {0.0f, 100.0f, 0.0f});
    world.Step();
    ASSERT_EQ(Followers().size(), 2u);
    // Both objects are called "Torch", yet their followers need different names, or one sound
    // could take the other's follower for its own.
    EXPECT_NE(first->runtimeFollower->gameObject()->name(), second->runtimeFollower->gameObject()->name());

    const Ref<Transform> secondFollower = second->runtimeFollower;
    const Ref<Transform> oldFirst = first->runtimeFollower;
    // Switching off drops the reference and switching on makes a new follower; the old one must be
    // gone after the step, which keeps the total at two.
    first->SetEnabled(false);
    first->SetEnabled(true);
    world.Step();
    EXPECT_TRUE(oldFirst == nullptr);
    EXPECT_TRUE(secondFollower != nullptr);
    ASSERT_EQ(Followers().size(), 2u);

    // The spheres are 100 apart with a range of 10, so each height reaches one sound only. The
    // group has a single voice, whose position therefore tells which of the two sounds played it.
    for (const float y : {0.0f, 100.0f}) {
        SCOPED_TRACE(y);
        MoveListener({30.0f, y, 0.0f});
        world.Step(2);
        MoveListener({5.0f, y, 0.0f});
        world.Step(2);
        const Ref<SoundVariation> voice = VoiceOf("Fire", 0);
        EXPECT_TRUE(voice->IsPlaying());
        EXPECT_TRUE(Near(voice->transform()->position(), {0.0f, y, 0.0f}));
    }
}

// Closest point.

class ClosestPoints : public AmbientSounds {
public:
    // The flag is set before `build` runs, so a test can still change this and the other collider
    // options. The object stays at the origin unless `build` moves it.
    Ref<AmbientSound> Wall(const std::function<void(GameObject&, AmbientSound&)>& build) {
        return Ambient("Wall", "Hum", {}, [&](GameObject& go, AmbientSound& s) {
            s.useClosestColliderPosition = true;
            build(go, s);
        });
    }
    // Gives half extents of 5, 5 and 0.5 around the object, from which the expected points are
    // worked out.
    static void Box3D(GameObject& go) { go.AddComponent<eng::BoxCollider>()->SetSize({10.0f, 10.0f, 1.0f}); }
};

TEST_F(ClosestPoints, FollowerAndVoiceKeepToTheNearestPointOfTheBox) {
    SpawnGroups({"Hum"}, 20.0f);
    MoveListener({40.0f, 0.0f, 0.0f});
    const Ref<AmbientSound> wall = Wall([](GameObject& go, AmbientSound&) { Box3D(go); });
    world.Step();
    const Ref<Transform> follower = wall->runtimeFollower;
    ASSERT_TRUE(follower != nullptr);

    MoveListener({20.0f, 3.0f, 0.0f});
    world.Step();
    // The listener's (20, 3, 0) clamped to the half extents gives (5, 3, 0), and the forward axis
    // points from there to the listener.
    EXPECT_TRUE(Near(follower->position(), {5.0f, 3.0f, 0.0f}));
    EXPECT_TRUE(Near(follower->forward(), {1.0f, 0.0f, 0.0f}));
    // Nothing moved: no new point.
    follower->SetPosition({7.0f, 7.0f, 7.0f});
    // The 0 returned and the false position left in place after a step both show that the point
    // was not worked out again.
    EXPECT_EQ(follower->GetComponent<ClosestPointFollower>()->UpdatePosition(), 0);
    world.Step();
    EXPECT_TRUE(Near(follower->position(), {7.0f, 7.0f, 7.0f}));
    // Put back by hand, because the follower does not correct itself while nothing moves. From
    // here the listener is 15 away, inside the range of 20, so the voice can start.
    follower->SetPosition({5.0f, 3.0f, 0.0f});
    world.Step(2);
    const Ref<SoundVariation> voice = VoiceOf("Hum", 0);
    ASSERT_TRUE(voice->IsPlaying());

    // One unit up must shift the voice that is already playing as well, not just the follower.
    MoveListener({20.0f, 4.0f, 0.0f});
    world.Step();
    EXPECT_TRUE(Near(follower->position(), {5.0f, 4.0f, 0.0f}));
    EXPECT_TRUE(Near(voice->transform()->position(), {5.0f, 4.0f, 0.0f}));
}

// Half extents of 5 by 5 turn the listener's (20, 3, 0) into (5, 3, 0), the same point as with the
// 3D box.
TEST_F(ClosestPoints, A2DBoxGivesTheNearestPointOfItsBounds) {
    SpawnGroups({"Hum"}, 20.0f);
    const Ref<AmbientSound> wall = Wall([](GameObject& go, AmbientSound&) {
        go.AddComponent<eng::BoxCollider2D>()->SetSize({10.0f, 10.0f});
    });
    MoveListener({20.0f, 3.0f, 0.0f});
    world.Step();
    EXPECT_TRUE(Near(wall->runtimeFollower->position(), {5.0f, 3.0f, 0.0f}));
}

// The listener stays at (20, 0, 0). Near's surface is 19 away and Far's about 21.4, so Near wins
// at first. Moving Far up to 12 puts it about 22.3 away, yet the follower goes there, because only
// the collider that moved is looked at.
TEST_F(ClosestPoints, OnlyAMovedColliderCountsWhileTheListenerStandsStill) {
    SpawnGroups({"Hum"}, 20.0f);
    Ref<GameObject> near;
    Ref<GameObject> far;
    const Ref<AmbientSound> wall = Wall([&](GameObject& go, AmbientSound& s) {
        // The object has no collider of its own here; the candidates are those of the two
        // children.
        s.useTopCollider = false;
        s.useChildColliders = true;
        near = Child(go, "Near");
        near->AddComponent<eng::SphereCollider>()->SetRadius(1.0f);
        far = Child(go, "Far");
        far->transform()->SetPosition({0.0f, 10.0f, 0.0f});
        far->AddComponent<eng::SphereCollider>()->SetRadius(1.0f);
    });
    MoveListener({20.0f, 0.0f, 0.0f});
    world.Step();
    const Ref<Transform> follower = wall->runtimeFollower;
    EXPECT_TRUE(Near(follower->position(), {1.0f, 0.0f, 0.0f}));

    far->transform()->SetPosition({0.0f, 12.0f, 0.0f});
    world.Step();
    // The nearest point of a sphere is its centre plus the radius, here 1, along the direction to
    // the listener.
    const Vector3 towards = (Vector3(20.0f, 0.0f, 0.0f) - Vector3(0.0f, 12.0f, 0.0f)).normalized();
    EXPECT_TRUE(Near(follower->position(), Vector3(0.0f, 12.0f, 0.0f) + towards));
}

TEST_F(ClosestPoints, WithoutCollidersOneMessageAndTheFollowerStaysOnTheObject) {
    SpawnGroups({"Hum"}, 20.0f);
    const Ref<AmbientSound> wall = Wall([](GameObject& go, AmbientSound&) {
        go.transform()->SetPosition({2.0f, 0.0f, 0.0f});
    });
    // The message comes while the object wakes, so it is counted before any step.
    EXPECT_EQ(world.log().Count(LogType::Log, "'Wall'"), 1);
    MoveListener({20.0f, 3.0f, 0.0f});
    // From (2, 0, 0) the listener is about 18.2 away, within the range of 20, so the sound still
    // plays, at the object's own position.
    world.Step(2);
    EXPECT_TRUE(Near(wall->runtimeFollower->position(), {2.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(VoiceOf("Hum", 0)->IsPlaying());
    EXPECT_TRUE(Near(VoiceOf("Hum", 0)->transform()->position(), {2.0f, 0.0f, 0.0f}));
}

// The manager serves about half of a busy follower queue per frame, in queue order.
TEST_F(ClosestPoints, BusyFollowersTakeTurnsInQueueOrder) {
    SpawnGroups({"Hum"}, 20.0f);
    std::vector<Ref<Transform>> followers;
    for (int i = 0; i < 4; ++i) {
        const float z = 100.0f * static_cast<float>(i);
        followers.push_back(
            Ambient("Wall" + std::to_string(i), "Hum", {0.0f, 0.0f, z}, [](GameObject& go, AmbientSound& s) {
                s.useClosestColliderPosition = true;
                go.AddComponent<eng::SphereCollider>()->SetRadius(1.0f);
            })->runtimeFollower);
    }
    // A follower not served yet stands on its object's centre, while a served one sits on the
    // sphere's surface, 1 away. The list of those off centre therefore shows which have had a
    // turn.
    const auto moved = [&] {
        std::vector<int> out;
        for (int i = 0; i < 4; ++i) {
            const Vector3 object(0.0f, 0.0f, 100.0f * static_cast<float>(i));
            if (!Near(followers[static_cast<std::size_t>(i)]->position(), object)) out.push_back(i);
        }
        return out;
    };
    MoveListener({50.0f, 0.0f, 0.0f});
    world.Step();
    // Half of four is two, so the first frame reaches followers 0 and 1 only.
    EXPECT_EQ(moved(), (std::vector<int>{0, 1}));
    MoveListener({50.0f, 1.0f, 0.0f});
    world.Step();
    // The second frame serves 2 and 3; 0 and 1 are still listed because they left their centres in
    // the first.
    EXPECT_EQ(moved(), (std::vector<int>{0, 1, 2, 3}));
}

// Clips from addresses.

TEST_F(AmbientSounds, WaitsForADownloadAndGivesUpOnAFailedOne) {
    // Unloaded, the sound waits: nothing plays for ten frames, then it starts one step after the
    // status turns to Loaded. Failed, it warns with the group's name and gives up, so the same
    // later change starts nothing.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        SpawnGroups({"Rain"}, 10.0f, [](SoundDirector& d) { d.logAllSounds = true; });
        world.Step();  // the voice has started: no download of its own begins
        const Ref<SoundVariation> voice = VoiceOf("Rain", 0);
        voice->audioOrigin = AudioOrigin::InternetFile;
        voice->internetLoadStatus =
            fails ? InternetFileLoadStatus::Failed : InternetFileLoadStatus::NotLoaded;
        const Ref<AmbientSound> rain = Ambient("Cloud", "Rain");
        world.Step();
        if (fails) world.log().Expect(LogType::Warning, "'Rain'");
        MoveListener({5.0f, 0.0f, 0.0f});
        world.Step(10);
        EXPECT_EQ(Plays(), 0);
        voice->internetLoadStatus = InternetFileLoadStatus::Loaded;
        world.Step();
        EXPECT_EQ(voice->IsPlaying(), !fails);
        // Destroyed at once, so the next round does not meet the old manager, and the calls are
        // cleared because Plays would otherwise count across rounds.
        eng::Object::DestroyImmediate(rain->gameObject());
        eng::Object::DestroyImmediate(director->gameObject());
        world.audio().ClearCalls();
    }
}

TEST(SoundGroupLoadState, ReadsTheAddressVoicesStatus) {
    struct Case {
        std::vector<int> statuses;  // -1: a voice with a clip of its own
        int state;
    };
    // An empty group and a voice with its own clip both give 1. A single 0 outweighs a 1, and a 2
    // outweighs a 0 in either order, so the result does not depend on which voice comes first.
    const std::vector<Case> cases = {
        {{}, 1}, {{-1}, 1}, {{1, -1}, 1}, {{1, 0}, 0}, {{0, 2}, 2}, {{2, 0}, 2}, {{1, 1}, 1},
    };
    eng::test::TestWorld world;
    for (const Case& c : cases) {
        const Ref<GameObject> go = world.Spawn("G", [&](GameObject& g) {
            g.AddComponent<SoundGroup>();
            for (std::size_t i = 0; i < c.statuses.size(); ++i) AddVoice(g, "v" + std::to_string(i));
        });
        world.Step();
        // Set once the voices have started, so none begins a download.
        for (std::size_t i = 0; i < c.statuses.size(); ++i) {
            const Ref<SoundVariation> voice =
                go->transform()->GetChild(static_cast<int>(i))->GetComponent<SoundVariation>();
            // Such a voice keeps its spawned state and has no download status to set.
            if (c.statuses[i] < 0) continue;
            voice->audioOrigin = AudioOrigin::InternetFile;
            voice->internetLoadStatus = static_cast<InternetFileLoadStatus>(c.statuses[i]);
        }
        EXPECT_EQ(go->GetComponent<SoundGroup>()->ResourceLoadState(), c.state);
        eng::Object::DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace audio::test
