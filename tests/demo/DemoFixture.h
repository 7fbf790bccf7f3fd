#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "demo/RegisterAll.h"
#include "engine/core/DataPaths.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"

namespace demo::test {

/// A fresh folder under the system's temporary folder, named `<prefix>-XXXXXX`; the caller removes it.
inline std::string MakeTemporaryFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

/// A headless game world set up as the game sets itself up: dt 1/64, seed 1, the game registered, on a
/// temporary data root of its own that outlives the world, so a test can save in one world and read in
/// a fresh one (NewWorld) as after a relaunch.
class DemoFixture : public ::testing::Test {
public:
    static constexpr double kDeltaTime = 1.0 / 64.0;
    static constexpr int kSeed = 1;

    DemoFixture() : _dataRoot(MakeRoot()) { NewWorld(); }

    ~DemoFixture() override {
        _world.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dataRoot, ignored);
    }

    eng::test::TestWorld& world() { return *_world; }
    const std::string& dataRoot() const { return _dataRoot; }

    /// Ends the current world (its log checks run) and starts a fresh one on the same data root.
    void NewWorld() {
        _world.reset();
        _world.emplace();
        _world->SetDeltaTime(kDeltaTime);
        eng::Random::InitState(kSeed);
        eng::DataPaths::SetRoot(_dataRoot);
        std::filesystem::create_directories(eng::DataPaths::persistentDataPath());
        demo::RegisterAll();
    }

    /// Steps whole frames covering `seconds` of game time.
    void StepSeconds(double seconds) { world().Step(static_cast<int>(seconds / kDeltaTime + 0.5)); }

private:
    static std::string MakeRoot() { return MakeTemporaryFolder("demo-data"); }

    std::string _dataRoot;
    std::optional<eng::test::TestWorld> _world;
};

}  // namespace demo::test
