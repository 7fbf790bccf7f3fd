#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/EngineHost.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Gizmos.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/render/effects/RecordingShader.h"
#include "engine/testing/LogCapture.h"

namespace eng {
class Renderer;
class VirtualAudioDevice;
}  // namespace eng

namespace eng::test {

class InputDriver;

/// The standard test fixture: a headless engine owned by the test, stepped at a chosen dt (1/64 s by
/// default) on the test clock.
///
/// Set-up and teardown reset static state and seed Random with 1, so tests are deterministic and
/// independent. Each world has a fresh temporary data root (removed at teardown). An error, assertion
/// or exception logged while the world exists fails the owning test at teardown unless the test
/// claimed it with `log().Expect(type, text)`.
class TestWorld {
public:
    static constexpr double kDefaultDeltaTime = 1.0 / 64.0;

    TestWorld();
    ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    Engine& engine() { return _host->engine(); }
    LogCapture& log() { return _log; }

    // Frames.
    void Step();
    void Step(int frames);
    void Step(int frames, double dt);
    /// Steps at the world's dt until at least `seconds` of unscaled time have passed.
    void StepSeconds(double seconds);
    /// Steps until `condition` holds, checking it before the first frame and after each one. When it
    /// still fails after `maxFrames` frames the test fails; returns whether it held.
    bool StepUntil(const std::function<bool()>& condition, int maxFrames);
    double deltaTime() const { return _dt; }
    /// The dt of Step() and Step(n) from now on.
    void SetDeltaTime(double dt);

    // Clocks.
    void LockPhysicsToFrames(bool locked);
    void SetTimeScale(float scale);
    /// Moves realtimeSinceStartup on at once (also from inside a callback); other clocks stay.
    void AdvanceRealTime(double seconds);

    /// A new root object: created inactive, `build` runs on it, then it is activated so its components
    /// wake with their fields already set. To keep it inactive, deactivate the returned object.
    Ref<GameObject> Spawn(std::string name, const std::function<void(GameObject&)>& build = {});

    /// Rasterises every frame into the back buffer from now on; a world only culls until then (cameras,
    /// callbacks and visibility messages run either way). A Restart keeps the choice.
    void EnableRasterisation();
    /// The last composited frame as a PNG file (see ScreenCapture); false, with an error logged, when it
    /// cannot be written.
    bool Capture(const std::string& path);
    /// Decides a renderer's visibility instead of the cameras (none: the cameras decide again).
    void ForceVisibility(Ref<Renderer> renderer, std::optional<bool> visible);
    /// The audio output of this world: a virtual device that tests read and whose clock they set.
    VirtualAudioDevice& audio();
    /// Every blit pass the recording shader ran, in order.
    const std::vector<ShaderRecord>& shaderLog() const { return RecordingShader::log(); }
    /// Scripted input: attach a script, or press, release and move controls from code.
    InputDriver& input();

    /// Work of a module that does not exist yet (or a recording fake of one) in a phase.
    void AddSystem(Phase phase, std::string name, std::function<void()> fn,
                   Engine::SystemOrder order = Engine::SystemOrder::After);

    // Application services.
    void SetPlaying(bool playing);
    /// Seen from the next frame on.
    void SetScreen(int width, int height);
    void SetScreen(int width, int height, const Rect& safeArea);
    /// Reported as a backend would: the components hear of it in the next frame.
    void ReportPause(bool paused);
    void ReportFocus(bool focused);
    const std::vector<bool>& pauseReports() const { return _pauseReports; }
    const std::vector<bool>& focusReports() const { return _focusReports; }
    const std::vector<std::string>& openedUrls() const;
    const std::vector<DebugLine>& debugLines() const;
    /// Runs a gizmo pass and returns what it recorded.
    const std::vector<GizmoRecord>& DrawGizmos();

    // Scenes.
    /// Requests the scene and steps until it is the active scene (the test fails after 10 frames).
    void LoadScene(const std::string& name);
    /// The progress an asynchronous load of that scene reports frame by frame.
    void ScriptSceneLoad(std::string name, std::vector<float> progress);
    /// A new engine on the same data root, as on a relaunch: stored files survive, while static state is
    /// reset (registrations made by the test must be made again).
    void Restart();

    /// This world's data root; persistentDataPath() is inside it.
    const std::string& dataRoot() const { return _dataRoot; }

private:
    // Resets static state, seeds Random and makes the data root; runs before the engine exists.
    static std::string PrepareRun();

    // Declaration order is construction order: the log, then the run's state, then the engine.
    LogCapture _log;
    std::string _dataRoot;
    std::optional<EngineHost> _host;
    std::unique_ptr<InputDriver> _input;  // after the host: it goes first
    double _dt = kDefaultDeltaTime;
    std::vector<bool> _pauseReports;
    std::vector<bool> _focusReports;
};

}  // namespace eng::test
