/*
 * Steps the engine one frame at a time to pin down when scene loads, unloads and prefab builds
 * take effect. Probe components write their lifecycle messages, stamped with the frame number,
 * into a shared trace, which the fixture empties once scene A is up, so a test sees what its own
 * steps cause. A load or unload is a request: the tests make it, call Step, then check the
 * outcome. Errors provoked on purpose are announced to the log before the call that raises them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneRegistry.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Entries read label.message@frame, such as "a1.Update@2", so one string comparison covers the
// object, the order and the frame.
class SceneProbe : public MonoBehaviour {
    ENG_COMPONENT(SceneProbe, MonoBehaviour)
public:
    std::string label;
    ENG_FIELDS(label)
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        // The flag is cleared before the request, so a probe that goes on updating asks for the
        // scene once and not in each frame.
        if (loadOnUpdate) {
            loadOnUpdate = false;
            SceneManager::LoadScene("B");
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool loadOnUpdate = false;

private:
    void Note(const std::string& what) {
        Trace().push_back(label + "." + what + "@" + std::to_string(Time::frameCount()));
    }
};

// Waits on an operation, and ticks every frame until stopped.
class Waiter : public MonoBehaviour {
    ENG_COMPONENT(Waiter, MonoBehaviour)
public:
    // Must be set before Begin, because Wait yields whatever is stored here when it runs.
    std::shared_ptr<AsyncOperationBase> operation;
    // Stays 0 until Wait gets past its yield, then holds the frame in which that happened.
    int resumedAt = 0;
    int ticks = 0;
    void Begin() {
        StartCoroutine(Wait());
        StartCoroutine(Tick());
    }

private:
    Routine Wait() {
        co_yield operation;
        resumedAt = Time::frameCount();
    }
    Routine Tick() {
        for (;;) {
            ++ticks;
            // Hands control back until the next frame; without this yield the loop would never
            // return.
            co_yield nullptr;
        }
    }
};

// A scene with two probes labelled after it.
SceneBuilder ProbeScene(const std::string& name) {
    // The name is captured by value because the builder runs during a later load, after the
    // argument of ProbeScene is gone.
    return [name](Scene) {
        for (const char* suffix : {"1", "2"}) {
            auto object = GameObject::Create(name + suffix);
            // The label is set after AddComponent has returned, yet the trace expects "b1.Awake@3"
            // with its label. Waking therefore has to wait until the builder has filled the scene.
            object->AddComponent<SceneProbe>()->label = name + suffix;
        }
    };
}

class SceneLoading : public CoreTest {
protected:
    // Scenes get their build index in the order they are added: A is 0 and B is 1. The Step that
    // brings up A is frame 1, so the first Step inside a test is frame 2.
    SceneLoading() {
        Trace().clear();
        engine->Install<SceneManager>();
        SceneRegistry::Add("A", ProbeScene("a"));
        SceneRegistry::Add("B", ProbeScene("b"));
        SceneManager::LoadScene("A");
        engine->Step();
        Trace().clear();
    }
    // Empties the trace as it reads it, so the next expectation covers just the steps taken since
    // this call.
    Strings TakeTrace() {
        Strings t = Trace();
        Trace().clear();
        return t;
    }
};

TEST_F(SceneLoading, ALoadFinishesTheFrameThenSwapsTheScenesInOrder) {
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    auto a1 = GameObject::Find("a1")->GetComponent<SceneProbe>();
    a1->loadOnUpdate = true;
    int loadedAt = 0;
    SceneManager::sceneLoaded() += [&](Scene scene, LoadSceneMode mode) {
        EXPECT_EQ(scene.name(), "B");
        EXPECT_EQ(mode, LoadSceneMode::Single);
        Trace().push_back("sceneLoaded@" + std::to_string(Time::frameCount()));
        loadedAt = Time::frameCount();
    };
    // The request comes from inside a1's Update, and a2 still gets its Update in that frame: a
    // load never cuts a running frame short.
    engine->Step();  // frame 2: the request
    EXPECT_EQ(TakeTrace(), (Strings{"a1.Update@2", "a2.Update@2"}));
    engine->Step();  // frame 3: the switch
    // The old scene is disabled as a whole before its first OnDestroy. Each new object then gets
    // Awake and OnEnable together, sceneLoaded fires before the first Start, and Start and Update
    // still fit into frame 3.
    EXPECT_EQ(TakeTrace(),
              (Strings{"a1.OnDisable@3", "a2.OnDisable@3", "a1.OnDestroy@3", "a2.OnDestroy@3", "b1.Awake@3",
                       "b1.OnEnable@3", "b2.Awake@3", "b2.OnEnable@3", "sceneLoaded@3", "b1.Start@3",
                       "b2.Start@3", "b1.Update@3", "b2.Update@3"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
    EXPECT_EQ(GameObject::Find("a1"), nullptr);
    EXPECT_EQ(loadedAt, 3);
    EXPECT_EQ(Time::timeSinceLevelLoad(), 0.0f);  // restarted by the load in this frame
    engine->Step();
    // One step lasts 1/64 s, a power of two that a float holds exactly.
    EXPECT_FLOAT_EQ(Time::timeSinceLevelLoad(), 1.0f / 64);
}

TEST_F(SceneLoading, TheLastRequestWinsAndUnknownScenesChangeNothing) {
    SceneRegistry::Add("C", ProbeScene("c"));
    SceneManager::LoadScene("B");
    // C is the third scene added, so index 2 names it and this request replaces the one for B. The
    // unknown name that follows logs an error and leaves C pending.
    SceneManager::LoadScene(2);
    log.Expect(LogType::Error, "Nope");
    SceneManager::LoadScene("Nope");
    engine->Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "C");
    EXPECT_EQ(GameObject::Find("b1"), nullptr);
    log.Expect(LogType::Error, "twice");
    // A name already in use is refused with an error and a false result.
    EXPECT_FALSE(SceneRegistry::Add("C", ProbeScene("x")));
}

TEST_F(SceneLoading, KeptObjectsSurviveSingleLoads) {
    auto kept = GameObject::Create("Kept");
    Object::DontDestroyOnLoad(kept);
    // A destroy requested for a kept object in the frame of the load still happens.
    auto doomed = GameObject::Create("Doomed");
    Object::DontDestroyOnLoad(doomed);
    Object::Destroy(doomed);
    SceneManager::LoadScene("B");
    engine->Step();
    EXPECT_TRUE(kept);
    EXPECT_EQ(GameObject::Find("Kept"), kept);
    EXPECT_EQ(kept->scene().name(), "DontDestroyOnLoad");
    EXPECT_EQ(kept->scene().buildIndex(), -1);
    EXPECT_FALSE(doomed);
}

TEST_F(SceneLoading, AnAsyncLoadHoldsAtNineTenthsUntilActivationIsAllowed) {
    // Scripts the progress that the load reports, one value for each Step.
    SceneManager::ScriptProgress({0.3f, 0.6f, 0.9f});
    auto operation = SceneManager::LoadSceneAsync("B");
    ASSERT_NE(operation, nullptr);
    operation->SetAllowSceneActivation(false);
    int completions = 0;
    operation->completed += [&](AsyncOperation&) { ++completions; };
    std::vector<float> progress;
    for (int i = 0; i < 3; ++i) {
        engine->Step();
        progress.push_back(operation->progress());
    }
    EXPECT_EQ(progress, (std::vector<float>{0.3f, 0.6f, 0.9f}));
    // The script is used up by now, so these frames show that the load holds for as long as
    // activation is withheld.
    for (int i = 0; i < 100; ++i) engine->Step();
    EXPECT_FLOAT_EQ(operation->progress(), 0.9f);
    EXPECT_FALSE(operation->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");

    // A routine waiting on the load, kept across it; another ticking on the old scene.
    auto keeper = GameObject::Create("Keeper");
    Object::DontDestroyOnLoad(keeper);
    auto waiter = keeper->AddComponent<Waiter>();
    waiter->operation = operation;
    waiter->Begin();
    auto old = GameObject::Find("a1")->AddComponent<Waiter>();
    old->operation = operation;
    old->Begin();
    engine->Step();
    // Copied now because the switch destroys the component together with scene A. The check at the
    // end that it is above 0 proves the routine was really running.
    const int oldTicks = old->ticks;

    operation->SetAllowSceneActivation(true);
    // Allowing activation does not switch scenes by itself; that happens in the next Step.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    engine->Step();
    EXPECT_EQ(waiter->resumedAt, Time::frameCount());
    // A Ref compares equal to null once its object is destroyed, even though the variable was
    // never reset.
    EXPECT_TRUE(old == nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "B");
    EXPECT_TRUE(operation->isDone());
    EXPECT_FLOAT_EQ(operation->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    engine->Step();
    EXPECT_EQ(completions, 1);
    EXPECT_GT(oldTicks, 0);

    log.Expect(LogType::Error, "Nope");
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
}

TEST_F(SceneLoading, AnAdditiveLoadKeepsTheActiveScene) {
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    engine->Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "A");
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_TRUE(GameObject::Find("a1"));
    EXPECT_TRUE(GameObject::Find("b1"));
    EXPECT_EQ(GameObject::Find("b1")->scene().name(), "B");

    // A is still the active scene here, and it may be unloaded because B remains. After that B is
    // the last one, so its own unload is refused with an error and a null result.
    auto unload = SceneManager::UnloadSceneAsync("A");
    ASSERT_NE(unload, nullptr);
    engine->Step();
    EXPECT_TRUE(unload->isDone());
    EXPECT_EQ(GameObject::Find("a1"), nullptr);
    log.Expect(LogType::Error, "last loaded scene");
    EXPECT_EQ(SceneManager::UnloadSceneAsync("B"), nullptr);
}

TEST_F(SceneLoading, PrefabsAreBuiltOnceOnFirstUse) {
    int builds = 0;
    PrefabRegistry::Add("Coin", [&](GameObject& root) {
        ++builds;
        root.AddComponent<SceneProbe>()->label = "coin";
    });
    EXPECT_EQ(builds, 0);
    auto prefab = PrefabRegistry::Get("Coin");
    ASSERT_TRUE(prefab);
    EXPECT_TRUE(prefab->isAsset());
    // The second Get must return the object built by the first, which the build count of 1
    // confirms.
    EXPECT_EQ(PrefabRegistry::Get("Coin"), prefab);
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(Trace().empty());  // a prefab never wakes
    log.Expect(LogType::Error, "Nope");
    EXPECT_EQ(PrefabRegistry::Get("Nope"), nullptr);
}

}  // namespace
}  // namespace eng::test
