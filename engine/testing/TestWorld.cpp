/*
 * Builds a headless engine for a test, steps it frame by frame and checks its log at teardown.
 * Construction resets static state and makes a temporary data root before the engine starts;
 * teardown undoes this in reverse and turns bad log entries into test failures. The stepping calls
 * drive the engine with the world's dt or one given by the caller. The remaining calls mostly
 * forward to engine services, many of them static, which is why each run begins and ends with a
 * reset.
 */
#include "engine/testing/TestWorld.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/audio/device/VirtualAudioDevice.h"
#include "engine/core/Application.h"
#include "engine/core/DataPaths.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenCapture.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/WebTesting.h"

namespace eng::test {

namespace {

namespace fs = std::filesystem;

// Sums of float steps rarely land exactly on a decimal amount of time.
constexpr double kTimeTolerance = 1e-9;

// Runs before an engine is made and after one is destroyed, never while the world's engine is
// alive.
void ResetRun() {
    ResetStaticState();
    Random::InitState(1);
}

// Never a window; rendering as asked (culling only unless the test rasterises).
EngineHost::Settings HostSettings(RenderingMode rendering) {
    EngineHost::Settings settings;
    settings.display = DisplayMode::Headless;
    settings.rendering = rendering;
    return settings;
}

void RemoveTree(const std::string& root) {
    // A test may leave folders closed to its owner: open everything before removing it.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
        // The iterator yields a folder before entering it, so opening it here lets the next
        // increment descend. Links are skipped because changing permissions follows them and could
        // alter a folder outside the tree.
        if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(root, ignored);
}

}  // namespace

std::string TestWorld::PrepareRun() {
    ResetRun();
    std::string pattern = (fs::temp_directory_path() / "testworld-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so from here on pattern is
    // the real path of the new folder.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("TestWorld: cannot make a data root");
    DataPaths::SetRoot(pattern);
    fs::create_directories(DataPaths::persistentDataPath());
    return pattern;
}

namespace {

// Tests never leave the machine: requests go to a recording transport unless a test swaps it.
void UseRecordingWeb(Engine& engine) {
    // An engine without the web module is left as it is.
    if (WebRequests* web = engine.Find<WebRequests>())
        web->SetTransport(std::make_unique<RecordingWebTransport>());
}

}  // namespace

TestWorld::TestWorld() : _dataRoot(PrepareRun()) {
    _host.emplace(HostSettings(RenderingMode::CullOnly));
    UseRecordingWeb(engine());
}

// The input driver goes before the engine it was installed on. The engine is destroyed before the
// log is checked, so errors logged during its shutdown count too, and the data root is removed
// last.
TestWorld::~TestWorld() {
    _input.reset();
    _host.reset();
    EXPECT_TRUE(_log.Verify());
    for (const LogEntry& entry : _log.Unexpected()) {
        ADD_FAILURE() << "unexpected " << LogTypeName(entry.type) << " logged: " << entry.text;
    }
    ResetRun();
    RemoveTree(_dataRoot);
}

void TestWorld::LoadScene(const std::string& name) {
    SceneManager::LoadScene(name);
    // Loading may take several frames, so this steps until the active scene's name matches and
    // fails the test after 10.
    StepUntil([&] { return SceneManager::GetActiveScene().name() == name; }, 10);
}

void TestWorld::ScriptSceneLoad(std::string name, std::vector<float> progress) {
    SceneManager::ScriptProgress(std::move(progress), std::move(name));
}

void TestWorld::Restart() {
    // Read before the host goes and static state is reset, so that the new engine can start in the
    // same mode. The log, its expectations and the world's dt carry over, since they are members
    // that this leaves alone.
    const RenderingMode rendering = RenderSystem::mode();
    _input.reset();
    _host.reset();
    ResetRun();
    // Has to follow the reset and precede the new host, so that the engine starts on the old data
    // root.
    DataPaths::SetRoot(_dataRoot);
    _host.emplace(HostSettings(rendering));
    UseRecordingWeb(engine());
}

void TestWorld::EnableRasterisation() { RenderSystem::SetMode(RenderingMode::Full); }

void TestWorld::Step() { engine().Step(_dt); }

void TestWorld::Step(int frames) { Step(frames, _dt); }

void TestWorld::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine().Step(dt);
}

void TestWorld::StepSeconds(double seconds) {
    const Clocks& clocks = engine().clocks();
    // Ten steps of 0.1 add up to 0.9999999999999999, so without the tolerance a wait of 1.0 could
    // take an eleventh frame. When the time is no multiple of dt the last frame overshoots: 0.1
    // seconds at 1/64 takes 7 frames.
    const double end = clocks.unscaledTime + seconds - kTimeTolerance;
    while (clocks.unscaledTime < end) engine().Step(_dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    // A condition that already holds costs no frame. With maxFrames at zero this is the only
    // check.
    if (condition()) return true;
    for (int i = 0; i < maxFrames; ++i) {
        engine().Step(_dt);
        if (condition()) return true;
    }
    ADD_FAILURE() << "StepUntil: the condition still fails after " << maxFrames << " frames";
    return false;
}

void TestWorld::SetDeltaTime(double dt) {
    // Written as a negated comparison so that NaN is refused as well; a refused value leaves the
    // old dt in place.
    if (!(dt >= 0.0)) {
        ADD_FAILURE() << "TestWorld::SetDeltaTime: dt must be zero or more, got " << dt;
        return;
    }
    _dt = dt;
}

void TestWorld::LockPhysicsToFrames(bool locked) { engine().clocks().lockPhysicsToFrames = locked; }

void TestWorld::SetTimeScale(float scale) { Time::SetTimeScale(scale); }

void TestWorld::AdvanceRealTime(double seconds) {
    // NaN fails this test too, and the clock is then left untouched.
    if (!(seconds >= 0.0)) {
        ADD_FAILURE() << "TestWorld::AdvanceRealTime: real time only moves forward, got " << seconds;
        return;
    }
    engine().clocks().realAdvanced += seconds;
}

Ref<GameObject> TestWorld::Spawn(std::string name, const std::function<void(GameObject&)>& build) {
    Ref<GameObject> object = GameObject::Create(std::move(name));
    // Must come before build, so that components added there do not wake until the activation
    // below.
    object->SetActive(false);
    if (build) build(*object);
    object->SetActive(true);
    return object;
}

void TestWorld::AddSystem(Phase phase, std::string name, std::function<void()> fn,
                          Engine::SystemOrder order) {
    engine().AddSystem(phase, std::move(name), std::move(fn), order);
}

void TestWorld::SetPlaying(bool playing) { Application::SetPlaying(playing); }

void TestWorld::SetScreen(int width, int height) { Screen::SetSize(width, height); }

void TestWorld::SetScreen(int width, int height, const Rect& safeArea) {
    Screen::SetSize(width, height, safeArea);
}

void TestWorld::ReportPause(bool paused) {
    // The world keeps its own list of reports, so a test can read them without waiting for the
    // frame in which components hear of them.
    _pauseReports.push_back(paused);
    engine().ReportPause(paused);
}

void TestWorld::ReportFocus(bool focused) {
    _focusReports.push_back(focused);
    engine().ReportFocus(focused);
}

const std::vector<std::string>& TestWorld::openedUrls() const { return Application::openedUrls(); }

const std::vector<DebugLine>& TestWorld::debugLines() const { return DebugDraw::Lines(); }

const std::vector<GizmoRecord>& TestWorld::DrawGizmos() {
    // The pass has to run first, so that the returned records include it.
    engine().DrawGizmos();
    return Gizmos::Recorded();
}

bool TestWorld::Capture(const std::string& path) { return ScreenCapture::CaptureScreenshot(path); }

void TestWorld::ForceVisibility(Ref<Renderer> renderer, std::optional<bool> visible) {
    RenderSystem::ForceVisibility(renderer, visible);
}

InputDriver& TestWorld::input() {
    // Created on first use, so a world that never asks for input does not install it here. Restart
    // destroys the driver, so a reference from before it must not be used; call this again.
    if (!_input) _input = std::make_unique<InputDriver>(*this);
    return *_input;
}

VirtualAudioDevice& TestWorld::audio() { return Audio::virtualDevice(engine()); }

}  // namespace eng::test
