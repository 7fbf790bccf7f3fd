/*
 * Checks how engine modules are installed, torn down and told about components. Recorder and the
 * small types around it write their destruction into the shared trace, so the order in which the
 * engine comes down can be read back as a list of strings. ProbeWatcher instead collects instance
 * ids as components become enabled, first through the join in its constructor and then as an
 * observer. A test installs modules into the fixture's engine, steps or resets it, and compares
 * what was collected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineObserver.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// A module that counts its frames and, when torn down, traces what it can still see.
template <char Name>
class Recorder final : public EngineModule {
public:
    // The registered system captures this, so the module must live as long as the engine may run
    // the update phase. The letter in the system's name lets a test count how often a module of
    // one type registered itself.
    explicit Recorder(Engine& engine, std::string label = {}, Ref<GameObject> probe = {})
        : label(std::move(label)), _engine(engine), _probe(probe) {
        engine.AddSystem(Phase::Update, std::string("recorder ") + Name, [this] { ++frames; });
    }
    // Looks up all three recorder types while the engine is being taken down, its own included, so
    // the line shows which modules are still reachable at that moment. A module no longer finds
    // itself here: B reports A alone.
    ~Recorder() override {
        std::string line(1, Name);
        line += _probe.IsAlive() ? " with objects, sees" : " without objects, sees";
        if (_engine.Find<Recorder<'A'>>() != nullptr) line += " A";
        if (_engine.Find<Recorder<'B'>>() != nullptr) line += " B";
        if (_engine.Find<Recorder<'C'>>() != nullptr) line += " C";
        Trace().push_back(line);
    }

    std::string label;
    int frames = 0;

private:
    Engine& _engine;
    Ref<GameObject> _probe;
};

class Remnant : public MonoBehaviour {
    ENG_COMPONENT(Remnant, MonoBehaviour)
public:
    ~Remnant() override { Trace().push_back("object"); }
};

// Forever never finishes, so its local guard is destroyed when the engine drops the suspended
// coroutine frame. That makes the routine's end visible in the trace.
struct FrameGuard {
    ~FrameGuard() { Trace().push_back("routine"); }
};

Routine Forever() {
    FrameGuard guard;
    while (true) co_yield nullptr;
}

class Probe : public MonoBehaviour {
    ENG_COMPONENT(Probe, MonoBehaviour)
};

class SubProbe : public Probe {
    ENG_COMPONENT(SubProbe, Probe)
};

class Bystander : public MonoBehaviour {
    ENG_COMPONENT(Bystander, MonoBehaviour)
};

// A module watching probes: it joins those already enabled, then follows the notices.
class ProbeWatcher final : public EngineModule, public EngineObserver {
public:
    // The join calls back into OnComponentEnabled, so told already holds the earlier probes when
    // Install returns. Components enabled later arrive through the observer registration.
    explicit ProbeWatcher(Engine& engine) {
        engine.AddObserver(this);
        engine.JoinEnabledComponents(*this, {&Probe::StaticType()});
    }
    void OnComponentEnabled(Component& component) override {
        if (component.GetType().IsSubclassOf(Probe::StaticType())) told.push_back(component.GetInstanceID());
    }

    std::vector<int> told;  // instance ids, in the order told
};

using EngineModules = CoreTest;

TEST_F(EngineModules, InstallingTwiceGivesTheFirstInstanceAndAddsNoWork) {
    EXPECT_EQ(engine->Find<Recorder<'A'>>(), nullptr);
    Recorder<'A'>& first = engine->Install<Recorder<'A'>>("first");
    // The list of names is kept from before the second install, so an extra system under any name
    // would show up in the comparison below.
    const Strings systems = engine->systemNames();
    EXPECT_EQ(std::count(systems.begin(), systems.end(), "recorder A"), 1);

    Recorder<'A'>& second = engine->Install<Recorder<'A'>>("second");
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(first.label, "first") << "a later install's arguments are ignored";
    EXPECT_EQ(engine->Find<Recorder<'A'>>(), &first);
    EXPECT_EQ(engine->systemNames(), systems);
    EXPECT_EQ(engine->Find<Recorder<'B'>>(), nullptr) << "another type is another module";
    engine->Step();
    EXPECT_EQ(first.frames, 1);
}

TEST_F(EngineModules, TearDownNewestFirstAfterTheRoutinesAndBeforeTheObjects) {
    Trace().clear();
    Ref<GameObject> probe = GameObject::Create("Probe");
    probe->AddComponent<Remnant>()->StartCoroutine(Forever());
    engine->Install<Recorder<'A'>>("", probe);
    engine->Install<Recorder<'B'>>("", probe);
    engine->Install<Recorder<'C'>>("", probe);
    engine->Step();
    ASSERT_TRUE(Trace().empty());
    engine.reset();
    // Each module still finds the ones installed before it, and every object still stands.
    EXPECT_EQ(Trace(), (Strings{"routine", "C with objects, sees A B", "B with objects, sees A",
                                "A with objects, sees", "object"}));
}

TEST_F(EngineModules, JoiningTakesExactlyTheComponentsWhoseEnableWasNotified) {
    struct Row {
        const char* label;
        std::function<Ref<Component>()> make;
        bool joins;
    };
    const int building = engine->CreateScene("Building", -1);
    // The last row must stay last: it opens a scene build that remains open until EndSceneBuild,
    // and the code after the loop takes made.back() to be the component waiting for that scene.
    const std::vector<Row> rows = {
        {"enabled", [] { return Ref<Component>(GameObject::Create("A")->AddComponent<Probe>()); }, true},
        {"subclass", [] { return Ref<Component>(GameObject::Create("B")->AddComponent<SubProbe>()); }, true},
        {"other type", [] { return Ref<Component>(GameObject::Create("C")->AddComponent<Bystander>()); },
         false},
        {"disabled",
         [] {
             auto probe = GameObject::Create("D")->AddComponent<Probe>();
             probe->SetEnabled(false);
             return Ref<Component>(probe);
         },
         false},
        {"inactive object",
         [] {
             auto object = GameObject::Create("E");
             object->SetActive(false);
             return Ref<Component>(object->AddComponent<Probe>());
         },
         false},
        {"inactive parent",
         [] {
             auto parent = GameObject::Create("F");
             auto child = GameObject::Create("G");
             child->transform()->SetParent(parent->transform());
             parent->SetActive(false);
             return Ref<Component>(child->AddComponent<Probe>());
         },
         false},
        {"prefab asset",
         [this] {
             GameObject* asset = engine->CreateGameObject("H", /*asset=*/true);
             return Ref<Component>(Ref<GameObject>(asset)->AddComponent<Probe>());
         },
         false},
        {"pending destruction",
         [] {
             // Destroy waits for the end of a frame, so the probe is still enabled when the
             // watcher joins.
             auto object = GameObject::Create("I");
             auto probe = object->AddComponent<Probe>();
             Object::Destroy(object);
             return Ref<Component>(probe);
         },
         true},
        {"not awake yet (scene being built)",
         [this, building] {
             engine->BeginSceneBuild(building);
             return Ref<Component>(GameObject::Create("J")->AddComponent<Probe>());
         },
         false},
    };
    std::vector<Ref<Component>> made;
    std::vector<int> expected;
    for (const Row& row : rows) {
        made.push_back(row.make());
        if (row.joins) expected.push_back(made.back().id());
    }
    const ProbeWatcher& watcher = engine->Install<ProbeWatcher>();
    EXPECT_EQ(watcher.told, expected) << "in creation order";
    // made and rows share their indices, so a mismatch is reported under the row's label rather
    // than as two differing id lists.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool told =
            std::find(watcher.told.begin(), watcher.told.end(), made[i].id()) != watcher.told.end();
        EXPECT_EQ(told, rows[i].joins) << rows[i].label;
    }

    // The one waiting for its scene is told when it wakes, once.
    engine->EndSceneBuild();
    // The join gave three ids (enabled, subclass, pending destruction); waking adds the fourth,
    // and the step after it must not report any of them again.
    expected.push_back(made.back().id());
    EXPECT_EQ(watcher.told, expected);
    engine->Step();
    EXPECT_EQ(watcher.told, expected);
}

}  // namespace
}  // namespace eng::test
