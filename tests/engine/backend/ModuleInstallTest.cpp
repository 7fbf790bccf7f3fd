/*
 * Checks that installing an engine module is idempotent, that EngineHost installs each module
 * listed here, and that a module installed late picks up components already enabled. Modules()
 * lists the module types as rows of closures, so one loop can install and look up types that
 * otherwise need a template call each. Sameness is judged by the module's address and by the
 * engine's list of system names, which must not change on a second install.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/Audio.h"
#include "engine/backend/EngineHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/input/InputSystem.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/tween/Tweens.h"
#include "engine/testing/LogCapture.h"
#include "engine/ui/UISystems.h"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

// Hides the module's type behind its EngineModule base. `install` returns the engine's instance
// and `find` returns null until there is one.
struct ModuleRow {
    const char* name;
    std::function<EngineModule&(Engine&)> install;
    std::function<EngineModule*(const Engine&)> find;
};

// The arguments are captured by copy because the rows live on after this call.
// Row<RenderSystem>("rendering", RenderingMode::CullOnly), for example, makes a closure that calls
// Install<RenderSystem>(RenderingMode::CullOnly) on whichever engine it is given.
template <class M, class... A>
ModuleRow Row(const char* name, A... args) {
    return {name, [=](Engine& engine) -> EngineModule& { return engine.Install<M>(args...); },
            [](const Engine& engine) -> EngineModule* { return engine.Find<M>(); }};
}

// Every module EngineHost installs.
const std::vector<ModuleRow>& Modules() {
    // Built on first use and then shared by the tests. A module added to the host is covered by
    // them only once it has a row here.
    static const std::vector<ModuleRow> rows = {
        Row<SceneManager>("scenes"),
        Row<Resources>("resources"),
        Row<Physics2D>("2D physics"),
        Row<UISystems>("interface"),
        Row<InputSystem>("input"),
        Row<Tweens>("tweens"),
        Row<Animation>("animation"),
        Row<Audio>("audio"),
        Row<RenderSystem>("rendering", RenderingMode::CullOnly),
    };
    return rows;
}

// Engines of these tests start from and leave reset static state; nothing may be logged.
class ModuleInstall : public ::testing::Test {
protected:
    ModuleInstall() { ResetStaticState(); }
    ~ModuleInstall() override { ResetStaticState(); }
    void TearDown() override {
        for (const LogEntry& entry : log.Unexpected())
            ADD_FAILURE() << "unexpected log entry: " << entry.text;
    }

    test::LogCapture log;
};

TEST_F(ModuleInstall, EveryModuleInstalledTwiceIsOneInstanceWithOneSetOfSystems) {
    for (const ModuleRow& row : Modules()) {
        SCOPED_TRACE(row.name);
        // The previous row's engine was destroyed at the end of its pass; what it left in static
        // state must not reach the next one.
        ResetStaticState();
        Engine engine;
        EXPECT_EQ(row.find(engine), nullptr);
        EngineModule& first = row.install(engine);
        const Strings systems = engine.systemNames();
        EXPECT_FALSE(systems.empty());
        EXPECT_EQ(&row.install(engine), &first);
        EXPECT_EQ(row.find(engine), &first);
        EXPECT_EQ(engine.systemNames(), systems);
        // Runs the installed systems once, so that anything they log about a bad setup fails the
        // test in TearDown.
        engine.Step();
    }
}

TEST_F(ModuleInstall, TheHostInstallsEveryModuleOnce) {
    EngineHost::Settings settings;
    settings.display = DisplayMode::Headless;
    EngineHost host(settings);
    Engine& engine = host.engine();
    const Strings systems = engine.systemNames();
    for (const ModuleRow& row : Modules()) {
        SCOPED_TRACE(row.name);
        EngineModule* installed = row.find(engine);
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(&row.install(engine), installed);
    }
    EXPECT_EQ(engine.systemNames(), systems);
    // The pointer's mouse messages come after the interface's events, both before Update.
    const auto events = std::find(systems.begin(), systems.end(), "ui.events");
    const auto mouse = std::find(systems.begin(), systems.end(), "input.mouse");
    // This also covers a missing "ui.events": find then gives end(), which is not less than any
    // position. A missing "input.mouse" would satisfy this line, so the next one rules it out.
    EXPECT_LT(events, mouse);
    EXPECT_NE(mouse, systems.end());
}

// The components exist before their modules do, so the modules must look for them on install. Each
// kind has one enabled and one disabled instance, both left where they were created; a count of 2
// would mean the disabled one was taken in, and 0 that nothing was.
TEST_F(ModuleInstall, ModulesInstalledLateTakeInWhatIsEnabledAlready) {
    Engine engine;
    Ref<GameObject> seen = GameObject::Create("Seen");
    seen->AddComponent<BoxCollider2D>();
    seen->AddComponent<SpriteRenderer>();
    seen->AddComponent<Camera>();
    Ref<GameObject> hidden = GameObject::Create("Hidden");
    hidden->AddComponent<BoxCollider2D>()->SetEnabled(false);
    hidden->AddComponent<SpriteRenderer>()->SetEnabled(false);
    hidden->AddComponent<Camera>()->SetEnabled(false);

    engine.Install<Physics2D>();
    engine.Install<RenderSystem>(RenderingMode::CullOnly);
    EXPECT_EQ(Physics2D::OverlapPointAll({0.0f, 0.0f}).size(), 1u);
    EXPECT_EQ(RenderSystem::activeRenderers().size(), 1u);
    EXPECT_EQ(Camera::allCamerasCount(), 1);
}

}  // namespace
}  // namespace eng
