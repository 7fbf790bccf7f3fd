/*
 * Checks a mesh collider's settings without running a step: when it reads its mesh, how the convex
 * and trigger settings limit each other, and what a copy carries over. Each test gets its own
 * world and a new collider without a mesh, so the read count starts at zero.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptableObject.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/PhysicMaterial.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

class MeshColliderTest : public ::testing::Test {
protected:
    MeshColliderTest() {
        collider = world.Spawn("Wall", [](GameObject& go) { go.AddComponent<MeshCollider>(); })
                       ->GetComponent<MeshCollider>();
    }
    TestWorld world;
    Ref<MeshCollider> collider;
};

TEST_F(MeshColliderTest, AssigningTheMeshOrTheConvexSettingReadsTheMeshAgain) {
    const Ref<Mesh> mesh = Mesh::Create();
    collider->SetConvex(true);
    EXPECT_EQ(collider->meshReadCount(), 0) << "nothing to read yet";
    collider->SetSharedMesh(mesh);
    collider->SetSharedMesh(mesh);
    EXPECT_EQ(collider->meshReadCount(), 2) << "the same mesh again is read again";
    EXPECT_TRUE(collider->sharedMesh() == mesh);
    // Writing the value it already has still reads the mesh, taking the count from 2 to 3.
    collider->SetConvex(collider->convex());
    EXPECT_EQ(collider->meshReadCount(), 3);
    // Clearing the mesh leaves nothing to read, so the count stays.
    collider->SetSharedMesh({});
    EXPECT_EQ(collider->sharedMesh(), nullptr);
    EXPECT_EQ(collider->meshReadCount(), 3);

    collider->SetSharedMesh(mesh);
    Object::DestroyImmediate(mesh);
    EXPECT_EQ(collider->sharedMesh(), nullptr);
    collider->SetConvex(true);
    // The fourth read came from assigning the mesh again, before it was destroyed.
    EXPECT_EQ(collider->meshReadCount(), 4) << "a destroyed mesh is not read";
}

TEST_F(MeshColliderTest, OnlyAConvexColliderIsATrigger) {
    // Each refused setting logs one error and leaves the old value in place.
    world.log().Expect(LogType::Error, "cannot be a trigger", 1);
    world.log().Expect(LogType::Error, "must stay convex", 1);
    collider->SetIsTrigger(true);
    EXPECT_FALSE(collider->isTrigger());
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
    EXPECT_TRUE(collider->isTrigger());
    collider->SetConvex(false);
    EXPECT_TRUE(collider->convex());
    // The trigger setting has to go first; only then can convex be dropped.
    collider->SetIsTrigger(false);
    collider->SetConvex(false);
    EXPECT_FALSE(collider->convex());
}

TEST_F(MeshColliderTest, CopiesKeepTheMeshSettingsAndMaterial) {
    const Ref<Mesh> mesh = Mesh::Create();
    const Ref<PhysicMaterial> material = ScriptableObject::CreateInstance<PhysicMaterial>();
    collider->SetSharedMesh(mesh);
    collider->SetConvex(true);
    collider->SetIsTrigger(true);
    collider->SetSharedMaterial(material);
    const Ref<MeshCollider> copy = Instantiate(collider);
    ASSERT_NE(copy, nullptr);
    // The copy refers to the same mesh, not to a duplicate of it.
    EXPECT_TRUE(copy->sharedMesh() == mesh);
    EXPECT_TRUE(copy->convex());
    EXPECT_TRUE(copy->isTrigger());
    EXPECT_TRUE(copy->sharedMaterial() == material);
}

}  // namespace
}  // namespace eng::test
