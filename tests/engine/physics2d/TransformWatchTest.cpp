// The table of what sits on which transform: a transform's number finds its entry in the table that gave
// it and nowhere else, and entries are freed, reused and handed on.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/internal/Proxy2D.h"
#include "engine/physics2d/internal/TransformWatch2D.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

using detail::TransformWatch2D;

class TransformWatchTest : public ::testing::Test {
protected:
    Transform& Make(const char* name) {
        return *world.Spawn(name, [](GameObject&) {})->transform().Get();
    }
    // What sits on a transform: the table only lists it.
    detail::ColliderProxy2D* Sitter() { return &_sitter; }

    TestWorld world;

private:
    detail::ColliderProxy2D _sitter;
};

TEST_F(TransformWatchTest, ANumberFindsOnlyTheEntryOfItsOwnTableAndTransform) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    TransformWatch2D mine;
    TransformWatch2D other;
    mine.Watch(a).colliders.push_back(Sitter());
    EXPECT_EQ(mine.Find(a)->transform, &a);
    EXPECT_EQ(mine.Find(b), nullptr);
    EXPECT_EQ(other.Find(a), nullptr);  // a number this table never gave
    // The other table numbers b alike: each finds only its own.
    other.Watch(b).colliders.push_back(Sitter());
    EXPECT_EQ(a.listenerSlot(), b.listenerSlot());
    EXPECT_EQ(mine.Find(b), nullptr);
    EXPECT_EQ(other.Find(a), nullptr);
    EXPECT_EQ(&mine.Watch(a), mine.Find(a));  // watching again gives the same entry
}

TEST_F(TransformWatchTest, EmptyEntriesAreFreedReusedAndHandedOn) {
    Transform& a = Make("a");
    Transform& b = Make("b");
    Transform& c = Make("c");
    TransformWatch2D table;
    TransformWatch2D::Entry& entry = table.Watch(a);
    entry.colliders.push_back(Sitter());
    table.Unwatch(entry);  // something still sits on it
    EXPECT_NE(table.Find(a), nullptr);
    EXPECT_FALSE(table.empty());

    entry.colliders.clear();
    const std::uint32_t slot = a.listenerSlot();
    table.Unwatch(entry);
    EXPECT_EQ(table.Find(a), nullptr);
    EXPECT_EQ(a.listenerSlot(), 0u);
    EXPECT_TRUE(table.empty());
    table.Watch(b).colliders.push_back(Sitter());
    EXPECT_EQ(b.listenerSlot(), slot);

    // A replaced transform's entry goes to its successor.
    table.HandOver(b, c);
    EXPECT_EQ(table.Find(b), nullptr);
    EXPECT_EQ(b.listenerSlot(), 0u);
    ASSERT_NE(table.Find(c), nullptr);
    EXPECT_EQ(table.Find(c)->colliders.size(), 1u);
    table.HandOver(a, b);  // nothing sat on a: nothing to hand on
    EXPECT_EQ(table.Find(b), nullptr);
}

}  // namespace
}  // namespace eng::test
