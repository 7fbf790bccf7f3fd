/*
 * Checks how resources are registered, made, cached and dropped. A factory is registered under a
 * path, runs at the first load, and its asset is returned by later loads until it is unloaded. The
 * tests tell assets apart by price and count factory runs to see when one was made. Asynchronous
 * loads finish only as the engine steps, so those tests step it between the request and the
 * checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

class ItemAsset : public ScriptableObject {
    ENG_ASSET(ItemAsset, ScriptableObject)
public:
    int price = 0;
};

// Shares no asset base with ItemAsset beyond ScriptableObject, so it serves for the cast that must
// fail and for the asset that LoadAll must filter out.
class SoundAsset : public ScriptableObject {
    ENG_ASSET(SoundAsset, ScriptableObject)
};

// Starts a load from a coroutine and notes the frame in which it continues. The path must be
// registered before Begin, since the routine reads the price straight from the loaded asset.
class Loader : public MonoBehaviour {
    ENG_COMPONENT(Loader, MonoBehaviour)
public:
    int resumedAt = 0;
    int price = 0;
    void Begin() { StartCoroutine(Load()); }

private:
    Routine Load() {
        auto request = Resources::LoadAsync("Items/Sword");
        // The wait takes the base type, hence the conversion; the local request is kept to read
        // the asset from it after the wait.
        co_yield std::shared_ptr<AsyncOperationBase>(request);
        resumedAt = Time::frameCount();
        price = RefCast<ItemAsset>(request->asset())->price;
    }
};

// Returns a factory that makes a new item on each run. The counter is held as a pointer, so it has
// to outlive any load that may run the factory; null means no counting.
Resources::Factory Item(int price, int* made = nullptr) {
    return [price, made] {
        if (made != nullptr) ++*made;
        auto item = ScriptableObject::CreateInstance<ItemAsset>();
        item->price = price;
        return Ref<Object>(item);
    };
}

class ResourcesTest : public CoreTest {
protected:
    // Installed in the constructor, so the service is there before a test body registers anything.
    ResourcesTest() { engine->Install<Resources>(); }
};

TEST_F(ResourcesTest, LoadsMakeOnceAndCache) {
    int made = 0;
    Resources::Register("Items/Sword", Item(10, &made));
    auto first = Resources::Load<ItemAsset>("Items/Sword");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->price, 10);
    // The factory sets no name: the asset is named after the last part of its path.
    EXPECT_EQ(first->name(), "Sword");
    EXPECT_EQ(Resources::Load("Items/Sword"), Ref<Object>(first));
    EXPECT_EQ(made, 1);

    // A path nobody registered gives null and, as the empty log below shows, no message. Asking
    // for the wrong type throws instead.
    EXPECT_EQ(Resources::Load("Items/Nope"), nullptr);
    EXPECT_EQ(Resources::Load("items/sword"), nullptr);  // case-sensitive
    EXPECT_EQ(log.entries().size(), 0u);
    EXPECT_THROW(Resources::Load<SoundAsset>("Items/Sword"), InvalidCastError);

    // Unloading destroys the asset, so the old handle reads null, but the registration stays: the
    // next load runs the factory a second time.
    Resources::UnloadAsset(first);
    EXPECT_TRUE(first == nullptr);
    auto second = Resources::Load<ItemAsset>("Items/Sword");
    EXPECT_TRUE(second);
    EXPECT_EQ(made, 2);
}

// A factory that registers and loads other resources (enough of them to grow the table) still caches
// its own asset under its path.
TEST_F(ResourcesTest, AFactoryMayRegisterAndLoadOtherResources) {
    int made = 0;
    Resources::Register("Items/Shop", [&made] {
        // Runs while the load of the shop is still under way. A reference into the table held
        // across the factory call would dangle once these 64 entries make it grow.
        for (int i = 0; i < 64; ++i) Resources::Register("Items/Gem" + std::to_string(i), Item(i));
        EXPECT_EQ(Resources::Load<ItemAsset>("Items/Gem7")->price, 7);
        ++made;
        auto shop = ScriptableObject::CreateInstance<ItemAsset>();
        shop->price = 99;
        return Ref<Object>(shop);
    });
    const auto shop = Resources::Load<ItemAsset>("Items/Shop");
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->price, 99);
    EXPECT_EQ(shop->name(), "Shop");
    EXPECT_EQ(Resources::Load("Items/Shop"), Ref<Object>(shop));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(Resources::Load<ItemAsset>("Items/Gem63")->price, 63);
}

TEST_F(ResourcesTest, LoadAllTakesTheAssetsOfTheFolderInPathOrder) {
    // Registered out of order to show the sorting. "Itemsx/z" begins with the same letters but
    // lies in another folder, and the sound is in the folder but has the wrong type, so neither 9
    // nor an exception may turn up.
    Resources::Register("Items/c", Item(3));
    Resources::Register("Items/a", Item(1));
    Resources::Register("Itemsx/z", Item(9));
    Resources::Register("Items/b", Item(2));
    Resources::Register("Items/sound",
                        [] { return Ref<Object>(ScriptableObject::CreateInstance<SoundAsset>()); });
    std::vector<int> prices;
    for (const auto& item : Resources::LoadAll<ItemAsset>("Items")) prices.push_back(item->price);
    EXPECT_EQ(prices, (std::vector<int>{1, 2, 3}));
}

TEST_F(ResourcesTest, AnAsyncLoadIsDoneInTheNextFrame) {
    Resources::Register("Items/Sword", Item(10));
    engine->Step();
    auto request = Resources::LoadAsync("Items/Sword");
    // Even a factory that could run at once is not reported as done in the frame of the request,
    // so callers have time to add a completion handler.
    EXPECT_FALSE(request->isDone());
    int completions = 0;
    request->completed += [&](ResourceRequest&) { ++completions; };
    engine->Step();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(RefCast<ItemAsset>(request->asset())->price, 10);
    EXPECT_EQ(completions, 1);
}

TEST_F(ResourcesTest, ARoutineWaitingOnAnAsyncLoadResumesInTheNextFrameWithTheAsset) {
    Resources::Register("Items/Sword", Item(10));
    auto loader = GameObject::Create("L")->AddComponent<Loader>();
    engine->Step();
    const int requestedAt = Time::frameCount();
    loader->Begin();
    engine->Step();
    // The routine continues in the very next frame, neither within Begin nor a frame late.
    EXPECT_EQ(loader->resumedAt, requestedAt + 1);
    EXPECT_EQ(loader->price, 10);
}

TEST_F(ResourcesTest, BuiltinsAndRegistrationsGoWithTheStaticReset) {
    Resources::RegisterBuiltin("Default-Item", Item(5));
    EXPECT_EQ(Resources::GetBuiltinResource<ItemAsset>("Default-Item")->price, 5);
    // Built-in assets are kept apart from the registered paths: the same name is found by one
    // lookup and not by the other. The reset below has to empty both.
    EXPECT_EQ(Resources::Load("Default-Item"), nullptr);
    Resources::Register("Items/Sword", Item(10));
    ResetStaticState();
    EXPECT_EQ(Resources::Load("Items/Sword"), nullptr);
    EXPECT_EQ(Resources::LoadBuiltin("Default-Item"), nullptr);
}

}  // namespace
}  // namespace eng::test
