#pragma once

// Shared fixture of the rig tests: an orthographic camera of size 5 on the 640 × 360 screen (a view of
// 17.7778 × 10) carrying the rig at local (0, 0, -10), stepped at 0.02 s; and a recording step that
// joins any of the six stages.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "camera/IPositionDeltaStep.h"
#include "camera/IPositionOverrideStep.h"
#include "camera/IPostMoveStep.h"
#include "camera/IPreMoveStep.h"
#include "camera/ISizeDeltaStep.h"
#include "camera/ISizeOverrideStep.h"
#include "camera/Lensrig2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/testing/TestWorld.h"

namespace camera::test {

constexpr float kTolerance = 1e-4f;

inline void ExpectNear(const eng::Vector3& actual, const eng::Vector3& expected,
                       float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectNear(const eng::Vector2& actual, const eng::Vector2& expected,
                       float tolerance = kTolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

enum StageBit : unsigned {
    kPreMove = 1u << 0,
    kSizeDelta = 1u << 1,
    kSizeOverride = 1u << 2,
    kPositionDelta = 1u << 3,
    kPositionOverride = 1u << 4,
    kPostMove = 1u << 5,
};

/// One call seen by a recording step or an event: who, which stage, and the rig's targets centre and
/// local position (H) at that moment.
struct StepCall {
    std::string label;
    std::string stage;
    float centerX = 0.0f;
    float localX = 0.0f;
};
using CallLog = std::shared_ptr<std::vector<StepCall>>;

/// Joins the stages named by `stages` in its Awake (through the rig's instance, as an extension does),
/// records every call and passes its input through unless told what to return. It never unregisters,
/// so a destroyed one stays in the lists.
class RecordingStep : public eng::MonoBehaviour,
                      public IPreMoveStep,
                      public ISizeDeltaStep,
                      public ISizeOverrideStep,
                      public IPositionDeltaStep,
                      public IPositionOverrideStep,
                      public IPostMoveStep {
    ENG_COMPONENT(RecordingStep, eng::MonoBehaviour)
public:
    std::string label;
    int order = 0;
    unsigned stages = 0;
    CallLog calls;
    std::optional<float> sizeResult;
    std::optional<eng::Vector3> positionResult;

    void Register(Lensrig2D& rig, unsigned which) {
        if ((which & kPreMove) != 0) rig.AddPreMoveStep(this);
        if ((which & kSizeDelta) != 0) rig.AddSizeDeltaStep(this);
        if ((which & kSizeOverride) != 0) rig.AddSizeOverrideStep(this);
        if ((which & kPositionDelta) != 0) rig.AddPositionDeltaStep(this);
        if ((which & kPositionOverride) != 0) rig.AddPositionOverrideStep(this);
        if ((which & kPostMove) != 0) rig.AddPostMoveStep(this);
    }

    void PreMove(float) override { Record("pre-move"); }
    int PreMoveOrder() const override { return order; }
    float AdjustSizeDelta(float, float sizeDelta) override {
        Record("size-delta");
        return sizeDelta;
    }
    int SizeDeltaOrder() const override { return order; }
    float OverrideSize(float, float size) override {
        Record("size-override");
        return sizeResult.value_or(size);
    }
    int SizeOverrideOrder() const override { return order; }
    eng::Vector3 AdjustPositionDelta(float, eng::Vector3 delta) override {
        Record("position-delta");
        return delta;
    }
    int PositionDeltaOrder() const override { return order; }
    eng::Vector3 OverridePosition(float, eng::Vector3 position) override {
        Record("position-override");
        return positionResult.value_or(position);
    }
    int PositionOverrideOrder() const override { return order; }
    void PostMove(float) override { Record("post-move"); }
    int PostMoveOrder() const override { return order; }

protected:
    void Awake() override {
        if (stages != 0) Register(*Lensrig2D::Instance(), stages);
    }

private:
    void Record(const char* stage) {
        if (calls == nullptr) return;
        const eng::Ref<Lensrig2D> rig = Lensrig2D::Instance();
        calls->push_back({label, stage, rig->TargetsCenter().x, rig->LocalPosition().x});
    }
};

class RigTest : public ::testing::Test {
protected:
    RigTest() { world.SetDeltaTime(0.02); }

    /// The common rig; `configure` runs before it wakes.
    eng::Ref<Lensrig2D> SpawnRig(const std::function<void(eng::GameObject&, Lensrig2D&)>& configure = {}) {
        eng::Ref<Lensrig2D> rig;
        world.Spawn("Rig", [&](eng::GameObject& go) {
            go.transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
            const eng::Ref<eng::Camera> camera = go.AddComponent<eng::Camera>();
            camera->SetOrthographic(true);
            camera->SetOrthographicSize(5.0f);
            rig = go.AddComponent<Lensrig2D>();
            if (configure) configure(go, *rig);
        });
        return rig;
    }

    eng::Ref<eng::Transform> SpawnTarget(const eng::Vector3& position) {
        return world.Spawn("Target", [&](eng::GameObject& go) { go.transform()->SetPosition(position); })
            ->transform();
    }

    eng::Ref<RecordingStep> SpawnStep(const std::string& label, int order, unsigned stages,
                                      const CallLog& calls) {
        eng::Ref<RecordingStep> step;
        world.Spawn(label, [&](eng::GameObject& go) {
            step = go.AddComponent<RecordingStep>();
            step->label = label;
            step->order = order;
            step->stages = stages;
            step->calls = calls;
        });
        return step;
    }

    static std::vector<std::string> Labels(const std::vector<StepCall>& calls) {
        std::vector<std::string> labels;
        for (const StepCall& call : calls) labels.push_back(call.label);
        return labels;
    }

    eng::test::TestWorld world;
};

}  // namespace camera::test
