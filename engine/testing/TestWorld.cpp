#include "engine/testing/TestWorld.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "engine/core/Application.h"
#include "engine/core/DataPaths.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/scene/SceneManager.h"

namespace eng::test {

namespace {

namespace fs = std::filesystem;

// Sums of float steps rarely land exactly on a decimal amount of time.
constexpr double kTimeTolerance = 1e-9;

void ResetRun() {
    ResetStaticState();
    Random::InitState(1);
}

void RemoveTree(const std::string& root) {
    // A test may leave folders closed to its owner: open everything before removing it.
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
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
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("TestWorld: cannot make a data root");
    DataPaths::SetRoot(pattern);
    fs::create_directories(DataPaths::persistentDataPath());
    return pattern;
}

TestWorld::TestWorld() : _dataRoot(PrepareRun()) { _host.emplace(); }

TestWorld::~TestWorld() {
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
    StepUntil([&] { return SceneManager::GetActiveScene().name() == name; }, 10);
}

void TestWorld::ScriptSceneLoad(std::string name, std::vector<float> progress) {
    SceneManager::ScriptProgress(std::move(progress), std::move(name));
}

void TestWorld::Restart() {
    _host.reset();
    ResetRun();
    DataPaths::SetRoot(_dataRoot);
    _host.emplace();
}

void TestWorld::Step() { engine().Step(_dt); }

void TestWorld::Step(int frames) { Step(frames, _dt); }

void TestWorld::Step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine().Step(dt);
}

void TestWorld::StepSeconds(double seconds) {
    const Clocks& clocks = engine().clocks();
    const double end = clocks.unscaledTime + seconds - kTimeTolerance;
    while (clocks.unscaledTime < end) engine().Step(_dt);
}

bool TestWorld::StepUntil(const std::function<bool()>& condition, int maxFrames) {
    if (condition()) return true;
    for (int i = 0; i < maxFrames; ++i) {
        engine().Step(_dt);
        if (condition()) return true;
    }
    ADD_FAILURE() << "StepUntil: the condition still fails after " << maxFrames << " frames";
    return false;
}

void TestWorld::SetDeltaTime(double dt) {
    if (!(dt >= 0.0)) {
        ADD_FAILURE() << "TestWorld::SetDeltaTime: dt must be zero or more, got " << dt;
        return;
    }
    _dt = dt;
}

void TestWorld::LockPhysicsToFrames(bool locked) { engine().clocks().lockPhysicsToFrames = locked; }

void TestWorld::SetTimeScale(float scale) { Time::SetTimeScale(scale); }

void TestWorld::AdvanceRealTime(double seconds) {
    if (!(seconds >= 0.0)) {
        ADD_FAILURE() << "TestWorld::AdvanceRealTime: real time only moves forward, got " << seconds;
        return;
    }
    engine().clocks().realAdvanced += seconds;
}

Ref<GameObject> TestWorld::Spawn(std::string name, const std::function<void(GameObject&)>& build) {
    Ref<GameObject> object = GameObject::Create(std::move(name));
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
    engine().DrawGizmos();
    return Gizmos::Recorded();
}

}  // namespace eng::test
