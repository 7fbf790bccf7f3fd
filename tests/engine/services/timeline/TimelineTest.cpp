/*
 * Runs a PlayableDirector over a timeline of test clips and checks what the playables saw. Play or
 * Evaluate builds a graph in which the root leads to a track mixer and the mixer to one playable
 * per clip. While the director plays, stepping the world moves the play head and calls
 * ProcessFrame on the behaviours, whose copies report to one shared Journal. RecordingMixer
 * decides when a clip fires by comparing the time of the previous frame with the current one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/services/timeline/ExposedReference.h"
#include "engine/services/timeline/PlayableDirector.h"
#include "engine/services/timeline/ScriptPlayable.h"
#include "engine/services/timeline/TimelineAsset.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// What the test playables saw, shared by every copy.
struct Journal {
    int graphStarts = 0;
    int graphStops = 0;
    int clipFrames = 0;
    std::vector<int> inputCounts;
    std::vector<std::vector<float>> weights;
    std::vector<double> rootTimes;
    std::vector<Ref<Transform>> added;  // the clips that fired, by target
};

// A clip behaviour: its target and start, filled when the playable is made.
class MarkerBehaviour : public PlayableBehaviour {
public:
    // Copying the behaviour copies the pointer and not the Journal, so counts from the copies in
    // the graph reach the fixture.
    std::shared_ptr<Journal> journal;
    Ref<Transform> target;
    double start = 0.0;
    int tag = 0;
    void OnGraphStart(Playable) override { ++journal->graphStarts; }
    void OnGraphStop(Playable) override { ++journal->graphStops; }
    void ProcessFrame(Playable, const FrameData&, const std::any&) override { ++journal->clipFrames; }
};

class MarkerClip : public PlayableAsset {
public:
    MarkerBehaviour templateBehaviour;
    ExposedReference<Transform> target;
    double start = 0.0;
    Playable CreatePlayable(PlayableGraph& graph, Ref<GameObject>) override {
        // Create copies the template into the graph, and GetBehaviour returns that copy. Target
        // and start are set on the copy, so the template stays as it was for the next graph.
        ScriptPlayable<MarkerBehaviour> playable =
            ScriptPlayable<MarkerBehaviour>::Create(graph, templateBehaviour);
        MarkerBehaviour* b = playable.GetBehaviour();
        // The asset stores just a name; the graph's resolver turns it into the object the director
        // holds under that name. An unset name gives null, and the clip is created all the same.
        b->target = target.Resolve(graph.GetResolver());
        b->start = start;
        return playable;
    }
};

// Fires a clip once when the play head moves past its start, only in play mode.
class RecordingMixer : public PlayableBehaviour {
public:
    std::shared_ptr<Journal> journal;
    float lastTime = 0.0f;
    void OnGraphStart(Playable) override { ++journal->graphStarts; }
    void ProcessFrame(Playable playable, const FrameData&, const std::any&) override {
        const int n = playable.GetInputCount();
        const auto t = static_cast<float>(playable.GetGraph().GetRootPlayable(0).GetTime());
        journal->inputCounts.push_back(n);
        journal->rootTimes.push_back(t);
        std::vector<float> w;
        for (int i = 0; i < n; ++i) {
            w.push_back(playable.GetInputWeight(i));
            MarkerBehaviour* input = playable.GetInput(i).GetBehaviour<MarkerBehaviour>();
            // Weights are pushed before this check, so they are recorded outside play mode too. An
            // input that holds no MarkerBehaviour is skipped.
            if (!Application::isPlaying() || input == nullptr) continue;
            // The window includes lastTime and excludes t. With a start of 2.0, the frame from
            // 1.75 to 2.0 does not fire because 2.0 < 2.0 is false; the frame from 2.0 to 2.25
            // fires, and the one from 2.25 to 2.5 no longer does.
            if (lastTime <= input->start && input->start < t) journal->added.push_back(input->target);
        }
        journal->weights.push_back(w);
        // Must come after the loop, which still needs the previous time. It also follows t
        // backwards, and that lets a clip fire again after a scrub.
        lastTime = t;
    }
};

class RecordingTrack : public TrackAsset {
public:
    std::shared_ptr<Journal> journal;
    Playable CreateTrackMixer(PlayableGraph& graph, Ref<GameObject>, int inputCount) override {
        RecordingMixer mixer;
        mixer.journal = journal;
        return ScriptPlayable<RecordingMixer>::Create(graph, mixer, inputCount);
    }
};

// A director with one recording track of clips at 2.0 and 3.0 (duration 1), the first naming "first",
// which is set to a target, the second naming "missing", which is not.
class TimelineWorld : public ::testing::Test {
protected:
    TimelineWorld() {
        auto track = std::make_shared<RecordingTrack>();
        track->journal = journal;
        for (const auto& [start, name] : {std::pair{2.0, "first"}, std::pair{3.0, "missing"}}) {
            auto clip = std::make_shared<MarkerClip>();
            clip->templateBehaviour.journal = journal;
            clip->target.exposedName = name;
            // The start is kept twice: this copy ends up in the behaviour and decides when the
            // clip fires, the one in TimelineClip places the clip on the timeline and so sets its
            // weight. Both must get the same value.
            clip->start = start;
            track->clips.push_back(TimelineClip{start, 1.0, name, clip});
        }
        asset->tracks.push_back(track);
        target = world.Spawn("target")->transform();
        director = world
                       .Spawn("director",
                              [&](GameObject& go) {
                                  Ref<PlayableDirector> d = go.AddComponent<PlayableDirector>();
                                  d->playableAsset = asset;
                                  d->playOnAwake = false;
                                  d->SetReferenceValue("first", target);
                              })
                       ->GetComponent<PlayableDirector>();
    }
    // Valid once Play or Evaluate has built the graph. Input 0 of the root is the mixer of the
    // single track, and input i of the mixer is the clip at that index.
    MarkerBehaviour* Clip(int i) {
        return director->playableGraph()
            ->GetRootPlayable(0)
            .GetInput(0)
            .GetInput(i)
            .GetBehaviour<MarkerBehaviour>();
    }

    TestWorld world;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<TimelineAsset> asset = std::make_shared<TimelineAsset>();
    Ref<Transform> target;
    Ref<PlayableDirector> director;
};

TEST_F(TimelineWorld, PlayBuildsOneCopyPerClipAndResolvesReferences) {
    director->Play();
    EXPECT_EQ(director->state(), PlayState::Playing);
    EXPECT_EQ(director->duration(), 4.0);
    EXPECT_EQ(journal->graphStarts, 3) << "once per behaviour: two clips and the mixer";
    MarkerBehaviour* first = Clip(0);
    MarkerBehaviour* second = Clip(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    first->tag = 7;
    EXPECT_EQ(second->tag, 0);
    EXPECT_EQ(std::dynamic_pointer_cast<MarkerClip>(asset->tracks[0]->clips[0].asset)->templateBehaviour.tag,
              0)
        << "the template is not the copy";
    EXPECT_EQ(first->target, target);
    EXPECT_EQ(second->target, nullptr) << "an unset reference resolves to none";

    world.Step();
    ASSERT_EQ(journal->inputCounts, std::vector<int>{2});
    EXPECT_EQ(journal->rootTimes, std::vector<double>{1.0 / 64});
    // At 1/64 s neither clip has been reached, yet both have their ProcessFrame called.
    EXPECT_EQ(journal->clipFrames, 2);
}

TEST_F(TimelineWorld, WeightsFollowTheClipsAndEachClipFiresOncePerPass) {
    world.SetDeltaTime(0.25);
    director->Play();
    world.Step(16);  // to 4.0: the end
    ASSERT_EQ(journal->rootTimes.size(), 16u);
    for (std::size_t f = 0; f < 16; ++f) {
        const double t = journal->rootTimes[f];
        EXPECT_DOUBLE_EQ(t, 0.25 * static_cast<double>(f + 1));
        // Start is included and end excluded: at 3.0 the first clip is already at 0 and the second
        // at 1, and at 4.0 both are at 0.
        EXPECT_EQ(journal->weights[f][0], (t >= 2.0 && t < 3.0) ? 1.0f : 0.0f) << t;
        EXPECT_EQ(journal->weights[f][1], (t >= 3.0 && t < 4.0) ? 1.0f : 0.0f) << t;
    }
    EXPECT_EQ(journal->added, (std::vector<Ref<Transform>>{target, Ref<Transform>()}))
        << "each clip once, in the frame whose time first passes its start (2.25, 3.25)";
    EXPECT_EQ(director->state(), PlayState::Paused) << "stopped at the end";
    EXPECT_EQ(director->time(), 0.0);
    // Two stops against three starts, because RecordingMixer does not override OnGraphStop.
    EXPECT_EQ(journal->graphStops, 2);
}

TEST_F(TimelineWorld, ScrubbingBackFiresAgain) {
    director->Play();
    world.SetDeltaTime(0.25);
    world.Step(9);  // 2.25
    ASSERT_EQ(journal->added.size(), 1u);
    // The next frame sees lastTime 2.25 and t 1.25, a window that holds no start. From there
    // lastTime follows the play head up again, and the step from 2.0 to 2.25 fires the first clip
    // a second time.
    director->SetTime(1.0);
    world.Step(5);  // 1.25 ... 2.25
    EXPECT_EQ(journal->added.size(), 2u);
    director->Pause();
    world.Step(4);
    EXPECT_DOUBLE_EQ(director->time(), 2.25) << "paused";
    director->Resume();
    // Time goes on from 2.25 by one frame; the four paused frames are not made up for.
    world.Step();
    EXPECT_DOUBLE_EQ(director->time(), 2.5);
}

TEST_F(TimelineWorld, EvaluateOutsidePlayModeRunsThePlayablesWhichSkipWhatTheyChoose) {
    world.SetPlaying(false);
    director->SetTime(2.5);
    director->Evaluate();
    EXPECT_EQ(journal->clipFrames, 2);
    ASSERT_EQ(journal->rootTimes.size(), 1u);
    EXPECT_EQ(journal->rootTimes[0], 2.5);
    // lastTime was still 0 and t is 2.5, so the start at 2.0 lay inside the window; the isPlaying
    // check alone kept the clip from firing.
    EXPECT_TRUE(journal->added.empty()) << "the mixer asked isPlaying";
    EXPECT_EQ(director->time(), 2.5) << "not advanced";
    EXPECT_EQ(journal->graphStarts, 3);
}

}  // namespace
}  // namespace eng::test
