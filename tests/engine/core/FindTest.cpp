/*
 * Compares the ways of looking up objects and components: engine-wide finds, which answer in
 * creation order, and hierarchy queries, which start at one object and walk down or up. Small
 * component types, one interface and one data asset give the queries something to accept and
 * something to skip. Objects are mostly built through With, queries return refs, and NamesOf turns
 * these into names so that content and order are compared as strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Has no tie to Object, so a query by this type must match through a cast and can return
// components and assets alike.
class IScored {
public:
    virtual ~IScored() = default;
    virtual int Score() const = 0;
};

class Enemy : public MonoBehaviour, public IScored {
    ENG_COMPONENT(Enemy, MonoBehaviour)
public:
    int Score() const override { return 1; }
};

class Boss : public Enemy {
    ENG_COMPONENT(Boss, Enemy)
};

class Crate : public MonoBehaviour {
    ENG_COMPONENT(Crate, MonoBehaviour)
};

class Bounty : public ScriptableObject, public IScored {
    ENG_ASSET(Bounty, ScriptableObject)
public:
    int Score() const override { return 5; }
};

// T may be an interface without name(), so each ref is cast back to its Object first. The refs
// must be set, since the result is used without a check.
template <class T>
Strings NamesOf(const std::vector<Ref<T>>& found) {
    Strings names;
    for (const Ref<T>& ref : found) names.push_back(detail::CastToObject(ref.Get())->name());
    return names;
}

template <class C>
Ref<GameObject> With(const std::string& name) {
    auto object = GameObject::Create(name);
    object->AddComponent<C>();
    return object;
}

using Finds = CoreTest;

TEST_F(Finds, ObjectsOfTypeAreTheActiveOnesOfEveryKindInCreationOrder) {
    With<Enemy>("a");
    auto child = With<Boss>("b child");  // created before its parent: creation order, not hierarchy
    auto parent = With<Enemy>("c parent");
    child->transform()->SetParent(parent->transform());
    With<Enemy>("d disabled")->GetComponent<Enemy>()->SetEnabled(false);
    With<Enemy>("inactive")->SetActive(false);
    auto underInactive = With<Enemy>("under inactive");
    auto off = GameObject::Create("off");
    off->SetActive(false);
    underInactive->transform()->SetParent(off->transform());
    GameObject* prefab = engine->CreateGameObject("prefab", /*asset=*/true);
    prefab->AddComponent<Enemy>();
    auto bounty = ScriptableObject::CreateInstance<Bounty>();
    bounty->SetName("bounty");
    auto pending = With<Enemy>("e pending");
    Object::Destroy(pending);
    auto kept = With<Boss>("f kept");
    Object::DontDestroyOnLoad(kept);
    With<Crate>("crate");

    // Bounty stands between d disabled and e pending in the interface row because it was created
    // between them: components and assets share one creation order. Disabled components and
    // objects awaiting destruction are still found, while inactive objects and the prefab are not.
    const struct {
        const char* query;
        std::function<Strings()> find;
        Strings expected;
    } rows[] = {
        {"Enemy",
         [] { return NamesOf(Object::FindObjectsOfType<Enemy>()); },
         {"a", "b child", "c parent", "d disabled", "e pending", "f kept"}},
        {"Boss", [] { return NamesOf(Object::FindObjectsOfType<Boss>()); }, {"b child", "f kept"}},
        {"interface",
         [] { return NamesOf(Object::FindObjectsOfType<IScored>()); },
         {"a", "b child", "c parent", "d disabled", "bounty", "e pending", "f kept"}},
        {"data asset", [] { return NamesOf(Object::FindObjectsOfType<Bounty>()); }, {"bounty"}},
        {"GameObject",
         [] { return NamesOf(Object::FindObjectsOfType<GameObject>()); },
         {"a", "b child", "c parent", "d disabled", "e pending", "f kept", "crate"}},
        {"first Boss", [] { return NamesOf(std::vector{Object::FindObjectOfType<Boss>()}); }, {"b child"}},
        {"first interface", [] { return NamesOf(std::vector{Object::FindObjectOfType<IScored>()}); }, {"a"}},
    };
    for (const auto& row : rows) EXPECT_EQ(row.find(), row.expected) << row.query;

    // Activation brings an object back in its creation place; the pending one goes at the frame's end.
    off->SetActive(true);
    // Running this one phase carries out the pending destruction without a whole frame, so e
    // pending drops out, while under inactive appears at its own creation place after d disabled.
    engine->RunEndOfFramePhase();
    EXPECT_EQ(NamesOf(Object::FindObjectsOfType<Enemy>()),
              (Strings{"a", "b child", "c parent", "d disabled", "under inactive", "f kept"}));
    Object::DestroyImmediate(GameObject::Find("crate"));
    EXPECT_FALSE(Object::FindObjectOfType<Crate>().IsSet());
}

// Root(Enemy) -> A(Enemy) -> A1(Enemy); Root -> B (inactive, Enemy disabled) -> B1(Enemy); Root -> C(Boss).
// Created in another order than the hierarchy's, so pre-order and creation order differ.
class Queries : public CoreTest {
protected:
    // Creation order is C, B1, A1, Root, A, B. Siblings end up in the order they are attached, so
    // under Root the walk meets A, B, C.
    Queries() {
        c = With<Boss>("C");
        b1 = With<Enemy>("B1");
        a1 = With<Enemy>("A1");
        root = With<Enemy>("Root");
        a = With<Enemy>("A");
        b = With<Enemy>("B");
        for (auto [child, parent] : {std::pair{a, root}, {b, root}, {c, root}, {a1, a}, {b1, b}}) {
            child->transform()->SetParent(parent->transform());
        }
        // B is disabled and inactive at once, so a query that finds it has ignored both states; B1
        // is inactive through its parent alone.
        b->GetComponent<Enemy>()->SetEnabled(false);
        b->SetActive(false);
    }
    Ref<GameObject> root, a, a1, b, b1, c;
};

TEST_F(Queries, ChildrenAreSelfThenPreOrderAndSkipInactiveBranchesUnlessAsked) {
    // A walk down visits an object, then its whole subtree, before the next sibling: Root, A, A1,
    // B, B1, C with inactive ones included. A walk up goes nearest first. The last row runs the
    // engine-wide find on the same objects and gets C, A1, Root, A instead.
    const struct {
        const char* query;
        std::function<Strings()> find;
        Strings expected;
    } rows[] = {
        {"children",
         [&] { return NamesOf(root->GetComponentsInChildren<Enemy>()); },
         {"Root", "A", "A1", "C"}},
        {"children, inactive too",
         [&] { return NamesOf(root->GetComponentsInChildren<Enemy>(true)); },
         {"Root", "A", "A1", "B", "B1", "C"}},
        {"children by interface",
         [&] { return NamesOf(root->GetComponentsInChildren<IScored>()); },
         {"Root", "A", "A1", "C"}},
        {"children of a subclass", [&] { return NamesOf(root->GetComponentsInChildren<Boss>()); }, {"C"}},
        {"first child match below an inactive start",
         [&] { return NamesOf(std::vector{b->GetComponentInChildren<Enemy>(true)}); },
         {"B"}},
        {"parents", [&] { return NamesOf(a1->GetComponentsInParent<Enemy>()); }, {"A1", "A", "Root"}},
        {"parents by interface",
         [&] { return NamesOf(a1->GetComponentsInParent<IScored>()); },
         {"A1", "A", "Root"}},
        {"parents from an inactive object",
         [&] { return NamesOf(b1->GetComponentsInParent<Enemy>(true)); },
         {"B1", "B", "Root"}},
        {"finds", [] { return NamesOf(Object::FindObjectsOfType<Enemy>()); }, {"C", "A1", "Root", "A"}},
    };
    for (const auto& row : rows) EXPECT_EQ(row.find(), row.expected) << row.query;
    EXPECT_EQ(b->GetComponentInChildren<Enemy>(), nullptr);  // inactive itself
}

TEST_F(Queries, GetComponentFindsTheFirstMatchEvenDisabledOnAnInactiveObject) {
    // Index 0 is taken before With adds its component, so the Enemy sits at index 1.
    EXPECT_EQ(b->GetComponent<Enemy>().Get(), b->components()[1]);
    EXPECT_FALSE(b->GetComponent<Enemy>()->enabled());

    auto mixed = GameObject::Create("mixed");
    mixed->AddComponent<Crate>();
    // Boss is an Enemy and was added earlier, so it wins over the exact type: the order of adding
    // decides.
    auto boss = mixed->AddComponent<Boss>();
    auto enemy = mixed->AddComponent<Enemy>();
    EXPECT_EQ(mixed->GetComponent<Enemy>(), boss);
    EXPECT_EQ(mixed->GetComponents<Enemy>(), (std::vector<Ref<Enemy>>{boss, enemy}));
    Ref<IScored> scored = mixed->GetComponent<IScored>();
    ASSERT_TRUE(scored);
    EXPECT_TRUE(scored.SameObject(boss));
}

TEST_F(Finds, StayInCreationOrderThroughManyDestructions) {
    std::vector<Ref<GameObject>> objects;
    for (int i = 0; i < 300; ++i) objects.push_back(With<Enemy>(std::to_string(i)));
    Strings survivors;
    // A third of the objects stay (0, 3, up to 297), a third are destroyed whole and a third lose
    // just their Enemy. Removal that filled a gap with the last entry would break the order
    // checked here.
    for (int i = 0; i < 300; ++i) {
        if (i % 3 == 0) {
            survivors.push_back(std::to_string(i));
        } else if (i % 3 == 1) {
            Object::DestroyImmediate(objects[static_cast<std::size_t>(i)]);
        } else {
            Object::DestroyImmediate(objects[static_cast<std::size_t>(i)]->GetComponent<Enemy>());
        }
    }
    EXPECT_EQ(NamesOf(Object::FindObjectsOfType<Enemy>()), survivors);
    engine->Step();
    With<Enemy>("late");
    survivors.push_back("late");
    EXPECT_EQ(NamesOf(Object::FindObjectsOfType<Enemy>()), survivors);
    EXPECT_EQ(Object::FindObjectOfType<Enemy>(), objects[0]->GetComponent<Enemy>());
}

TEST_F(Finds, GameObjectFindTakesTheFirstActiveObjectInCreationOrder) {
    // The asset and the inactive object share the name and were created earlier, so the search has
    // to pass over both.
    engine->CreateGameObject("Enemy", /*asset=*/true);
    GameObject::Create("Enemy")->SetActive(false);
    auto first = GameObject::Create("Enemy");
    auto second = GameObject::Create("Enemy");
    // Moving the later one to the front of the hierarchy changes nothing.
    first->transform()->SetParent(second->transform());
    EXPECT_EQ(GameObject::Find("Enemy"), first);
    // Matching is case-sensitive, and no match gives null.
    EXPECT_EQ(GameObject::Find("enemy"), nullptr);
    EXPECT_EQ(GameObject::Find("Nope"), nullptr);
}

}  // namespace
}  // namespace eng::test
