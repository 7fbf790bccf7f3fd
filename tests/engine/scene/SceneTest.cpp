/*
 * Checks how scenes keep track of their root objects while objects are created, reparented,
 * destroyed, kept across loads or moved into a prefab asset. The tests change the hierarchy
 * through transforms and compare the root names of a scene, in order, with the expected list.
 * Reparenting shows at once, while a destroyed root stays listed until the engine has stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Scene.h"
#include "engine/scene/Prefab.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Has no behaviour of its own; it lets a test hand DontDestroyOnLoad a component instead of a
// GameObject.
class Marker : public MonoBehaviour {
    ENG_COMPONENT(Marker, MonoBehaviour)
};

// The two counters reveal whether the engine still drives the component after its object has
// moved.
class Ticker : public MonoBehaviour {
    ENG_COMPONENT(Ticker, MonoBehaviour)
public:
    int updates = 0;
    int disables = 0;
    void Update() override { ++updates; }
    void OnDisable() override { ++disables; }
};

// Keeps the order of the scene's list, since the tests check the order as well as the members.
Strings RootNames(const Scene& scene) {
    Strings names;
    for (const Ref<GameObject>& root : scene.GetRootGameObjects()) names.push_back(root->name());
    return names;
}

class Scenes : public CoreTest {
protected:
    // Wraps the engine's current handle anew on each call, so it follows the active scene.
    Scene active() const { return Scene(engine->activeScene()); }
};

TEST_F(Scenes, TheDefaultSceneHoldsRootsInCreationOrder) {
    const Scene scene = active();
    EXPECT_TRUE(scene.IsValid());
    EXPECT_TRUE(scene.isLoaded());
    EXPECT_EQ(scene.name(), "Main");
    EXPECT_EQ(scene.rootCount(), 0);

    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    auto c = GameObject::Create("C");
    EXPECT_EQ(RootNames(scene), (Strings{"A", "B", "C"}));
    EXPECT_EQ(b->scene(), scene);

    // Under a parent a root leaves the list and joins the parent's scene; back at the top it comes last.
    a->transform()->SetParent(c->transform());
    EXPECT_EQ(RootNames(scene), (Strings{"B", "C"}));
    EXPECT_EQ(a->scene(), scene);
    a->transform()->SetParent(Ref<Transform>());
    EXPECT_EQ(RootNames(scene), (Strings{"B", "C", "A"}));

    // The vector starts with an entry so that the check can tell replacing from appending:
    // appending would give {a, b, c, a}.
    std::vector<Ref<GameObject>> filled{a};
    scene.GetRootGameObjects(filled);
    EXPECT_EQ(filled, (std::vector<Ref<GameObject>>{b, c, a}));

    Object::Destroy(b);
    EXPECT_EQ(scene.rootCount(), 3) << "a pending root stays until the end of the frame";
    engine->Step();
    EXPECT_EQ(RootNames(scene), (Strings{"C", "A"}));
}

TEST_F(Scenes, DontDestroyOnLoadMovesARootHierarchyIntoTheKeptScene) {
    auto keep = GameObject::Create("Keep");
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(keep->transform());
    auto byComponent = GameObject::Create("ByComponent");
    auto marker = byComponent->AddComponent<Marker>();
    GameObject::Create("Stay");

    Object::DontDestroyOnLoad(keep);
    // Passing a component moves the object that owns it, which is why "ByComponent" turns up among
    // the kept roots.
    Object::DontDestroyOnLoad(marker);
    const Scene kept(engine->keptScene());
    EXPECT_EQ(kept.name(), "DontDestroyOnLoad");
    EXPECT_EQ(RootNames(kept), (Strings{"Keep", "ByComponent"}));
    EXPECT_EQ(RootNames(active()), Strings{"Stay"});
    // The child was never passed in; it changes scene along with its root.
    EXPECT_EQ(child->scene(), kept);
    EXPECT_NE(engine->activeScene(), kept.handle()) << "the active scene does not change";
    EXPECT_EQ(GameObject::Create("New")->scene(), active()) << "new objects still go to the active scene";

    // Again on a kept root: nothing moves, nothing is logged.
    Object::DontDestroyOnLoad(keep);
    EXPECT_EQ(RootNames(kept), (Strings{"Keep", "ByComponent"}));
}

TEST_F(Scenes, DontDestroyOnLoadOnAChildWarnsAndMovesNothing) {
    auto parent = GameObject::Create("Parent");
    auto child = GameObject::Create("Child");
    child->transform()->SetParent(parent->transform());
    auto marker = child->AddComponent<Marker>();

    // A child object and a component on it must behave alike: one warning, with the child object
    // as context even when the component was passed. The log is cleared in each pass so that the
    // counts don't add up.
    for (const Ref<Object>& target : {Ref<Object>(child), Ref<Object>(marker)}) {
        log.Clear();
        Object::DontDestroyOnLoad(target);
        EXPECT_EQ(log.Count(LogType::Warning), 1);
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries().front().context, child->GetInstanceID());
    }
    EXPECT_EQ(child->transform()->parent(), parent->transform());
    EXPECT_EQ(child->scene(), active());
    EXPECT_EQ(RootNames(active()), Strings{"Parent"});
    EXPECT_EQ(Scene(engine->keptScene()).rootCount(), 0);
}

TEST_F(Scenes, ALiveTreeMovedIntoAPrefabBecomesPartOfTheAsset) {
    auto prefab = CreatePrefabAsset("P");
    auto a = GameObject::Create("A");
    auto b = GameObject::Create("B");
    b->transform()->SetParent(a->transform());
    auto ticker = b->AddComponent<Ticker>();
    // One frame in the live scene first, so that the ticker is enabled and has counted one update
    // before the move.
    engine->Step();
    ASSERT_EQ(ticker->updates, 1);

    a->transform()->SetParent(prefab->transform());
    EXPECT_TRUE(a->isAsset());
    EXPECT_TRUE(b->isAsset());
    // OnDisable has already run when SetParent returns, with no Step in between.
    EXPECT_EQ(ticker->disables, 1);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(RootNames(active()), Strings{});
    // Part of an asset now, the ticker must get no further Update, so its count stays at 1.
    engine->Step();
    EXPECT_EQ(ticker->updates, 1);
}

}  // namespace
}  // namespace eng::test
