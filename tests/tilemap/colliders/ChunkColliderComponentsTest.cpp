#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsMaterial2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/physics3d/MeshCollider.h"
#include "engine/physics3d/PhysicMaterial.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/tilemap/colliders/ColliderFixture.h"
#include "tilemap/TilemapConstants.h"

namespace tilemap::test {
namespace {

TEST_F(ColliderTest, CollidersAreReusedInOrderAndLeftoversDestroyed) {
    Put(0, 0, kFull);
    Put(5, 0, kFull);
    Rebuild();
    TilemapChunk& chunk = Chunk(0, 0);
    const auto before = chunk.GetComponents<eng::EdgeCollider2D>();
    ASSERT_EQ(before.size(), 2u);

    // The surviving square moves into the first collider; the second goes at once.
    tilemap->Erase(0, 0);
    Rebuild();
    const auto after = chunk.GetComponents<eng::EdgeCollider2D>();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0] == before[0]);
    EXPECT_EQ(before[1], nullptr);
    EXPECT_EQ(PathsText(EdgePaths(chunk)), "(5,0) (5,1) (6,1) (6,0) (5,0)");

    // A path the simplification reduces below two points takes no collider and leaves no gap: the
    // square after it still lands in the first collider, and nothing keeps the old outline.
    Put(0, 0, kFull);
    Rebuild();
    ASSERT_EQ(chunk.GetComponents<eng::EdgeCollider2D>().size(), 2u);
    Put(0, 0, kFlat);
    Rebuild();
    EXPECT_EQ(PathsText(EdgePaths(chunk)), "(5,0) (5,1) (6,1) (6,0) (5,0)");

    // With only the degenerate outline left the chunk ends with no collider, yet it has a shape.
    tilemap->Erase(5, 0);
    chunk.needsRebuildColliders = true;
    EXPECT_TRUE(chunk.UpdateColliders());
    EXPECT_TRUE(chunk.GetComponents<eng::Collider2D>().empty());
}

TEST_F(ColliderTest, SwitchingKindsReplacesTheStaleColliders) {
    Put(0, 0, kFull);
    Put(5, 0, kFull);
    Rebuild();
    TilemapChunk& chunk = Chunk(0, 0);

    tilemap->collider2DType = Collider2DType::PolygonCollider2D;
    RefreshColliders();
    EXPECT_TRUE(chunk.GetComponents<eng::EdgeCollider2D>().empty());
    EXPECT_EQ(chunk.GetComponents<eng::PolygonCollider2D>().size(), 2u);

    tilemap->collider2DType = Collider2DType::EdgeCollider2D;
    RefreshColliders();
    EXPECT_TRUE(chunk.GetComponents<eng::PolygonCollider2D>().empty());
    EXPECT_EQ(chunk.GetComponents<eng::EdgeCollider2D>().size(), 2u);

    // To 3D: the 2D colliders go at the rebuild, a mesh collider comes.
    tilemap->colliderType = ColliderType::Collider3D;
    RefreshColliders();
    EXPECT_TRUE(chunk.GetComponents<eng::Collider2D>().empty());
    const eng::Ref<eng::MeshCollider> meshCollider = chunk.GetComponent<eng::MeshCollider>();
    ASSERT_NE(meshCollider, nullptr);
    const eng::Ref<eng::Mesh> colliderMesh = meshCollider->sharedMesh();

    // To none: the mesh collider goes at once, without a rebuild; its generated mesh stays with the
    // chunk and is freed with it.
    tilemap->colliderType = ColliderType::None;
    Rebuild();
    EXPECT_EQ(meshCollider, nullptr);
    EXPECT_NE(colliderMesh, nullptr);
    eng::Object::DestroyImmediate(chunk.gameObject());
    EXPECT_EQ(colliderMesh, nullptr);
}

TEST_F(ColliderTest, LeavingTwoDimensionsDestroysTheTwoDimensionalCollidersAtTheNextRebuild) {
    Put(0, 0, kFull);
    Rebuild();
    TilemapChunk& chunk = Chunk(0, 0);
    tilemap->colliderType = ColliderType::None;
    Rebuild();
    EXPECT_EQ(chunk.GetComponents<eng::Collider2D>().size(), 1u) << "nothing asked for a rebuild";
    chunk.InvalidateColliders();
    EXPECT_FALSE(chunk.UpdateColliders());
    EXPECT_TRUE(chunk.GetComponents<eng::Collider2D>().empty());
    EXPECT_FALSE(chunk.hasColliders2D);
}

TEST_F(ColliderTest, CollidersTakeTheTilemapsSettingsAndTheChunkItsLayerAndTag) {
    const eng::Ref<eng::PhysicsMaterial2D> material =
        eng::ScriptableObject::CreateInstance<eng::PhysicsMaterial2D>();
    tilemap->isTrigger = true;
    tilemap->physicMaterial2D = material;
    object->SetLayer(9);
    object->SetTag("Player");
    Put(0, 0, kFull);
    Put(5, 0, kFull);
    TilemapChunk& chunk = Chunk(0, 0);
    Rebuild();
    ASSERT_EQ(chunk.GetComponents<eng::EdgeCollider2D>().size(), 2u);
    chunk.GetComponents<eng::EdgeCollider2D>()[1]->SetEnabled(false);
    chunk.InvalidateColliders();
    Rebuild();
    for (const auto& collider : chunk.GetComponents<eng::EdgeCollider2D>()) {
        EXPECT_TRUE(collider->enabled());
        EXPECT_TRUE(collider->isTrigger());
        EXPECT_TRUE(collider->sharedMaterial() == material);
    }
    EXPECT_EQ(chunk.gameObject()->layer(), 9);
    EXPECT_EQ(chunk.gameObject()->tag(), "Player");
}

TEST_F(ColliderTest, WithoutATilesetTheBuildReportsFalseAndChangesNothing) {
    Put(0, 0, kFull);
    Rebuild();
    TilemapChunk& chunk = Chunk(0, 0);
    const auto colliders = chunk.GetComponents<eng::EdgeCollider2D>();
    tilemap->tileset = {};
    chunk.InvalidateColliders();
    EXPECT_FALSE(chunk.UpdateColliders());
    EXPECT_FALSE(chunk.needsRebuildColliders);
    EXPECT_EQ(chunk.GetComponents<eng::EdgeCollider2D>(), colliders);
    EXPECT_EQ(PathsText(EdgePaths(chunk)), "(0,0) (0,1) (1,1) (1,0) (0,0)");
    EXPECT_FALSE(chunk.FillColliderMeshData());

    // In 3D the collider mesh keeps its walls rather than taking another chunk's.
    tilemap->tileset = tileset;
    tilemap->colliderType = ColliderType::Collider3D;
    Put(70, 0, kFull);
    Put(71, 0, kFull);
    Rebuild();
    const eng::Ref<eng::Mesh> mesh = chunk.meshCollider->sharedMesh();
    EXPECT_EQ(mesh->vertexCount(), 16);
    tilemap->tileset = {};
    chunk.InvalidateColliders();
    EXPECT_FALSE(chunk.UpdateColliders());
    EXPECT_EQ(mesh->vertexCount(), 16);
}

TEST_F(ColliderTest, MeshColliderGetsItsOwnMeshAndTurnsConvexBeforeBecomingATrigger) {
    const eng::Ref<eng::PhysicMaterial> material =
        eng::ScriptableObject::CreateInstance<eng::PhysicMaterial>();
    tilemap->colliderType = ColliderType::Collider3D;
    tilemap->isTrigger = true;
    tilemap->physicMaterial = material;
    Put(0, 0, kFull);
    TilemapChunk& chunk = Chunk(0, 0);
    // A collider that shares the render mesh must not write into it.
    const eng::Ref<eng::Mesh> renderMesh = eng::Mesh::Create();
    chunk.meshFilter->SetSharedMesh(renderMesh);
    const eng::Ref<eng::MeshCollider> collider = chunk.gameObject()->AddComponent<eng::MeshCollider>();
    collider->SetSharedMesh(renderMesh);
    Rebuild();

    EXPECT_TRUE(chunk.meshCollider == collider);
    EXPECT_TRUE(collider->convex());
    EXPECT_TRUE(collider->isTrigger());
    EXPECT_TRUE(collider->sharedMaterial() == material);
    const eng::Ref<eng::Mesh> mesh = collider->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh == renderMesh);
    EXPECT_EQ(renderMesh->vertexCount(), 0);
    EXPECT_EQ(mesh->hideFlags(), eng::HideFlags::DontSave);
    EXPECT_EQ(mesh->name(), "Level" + std::string(TilemapConstants::kChunkColliderMeshSuffix));
    EXPECT_EQ(mesh->vertexCount(), 16);

    // Each rebuild assigns the mesh again, so the collider reads the new walls; a plain update keeps
    // the mesh and the walls.
    const int reads = collider->meshReadCount();
    Put(1, 0, kFull);
    Rebuild();
    EXPECT_GT(collider->meshReadCount(), reads);
    EXPECT_TRUE(collider->sharedMesh() == mesh);
    EXPECT_EQ(mesh->vertexCount(), 24);

    // Back from trigger: the trigger goes first, then convex, without an error.
    tilemap->isTrigger = false;
    Rebuild();
    EXPECT_FALSE(collider->isTrigger());
    EXPECT_FALSE(collider->convex());

    // The convex setting is re-applied so the collider reads its mesh again.
    const int beforeRefresh = collider->meshReadCount();
    chunk.RefreshMeshCollider();
    EXPECT_EQ(collider->meshReadCount(), beforeRefresh + 1);

    // The generated mesh dies with the chunk; the render mesh, not generated, stays.
    eng::Object::DestroyImmediate(chunk.gameObject());
    EXPECT_EQ(mesh, nullptr);
    EXPECT_NE(renderMesh, nullptr);
}

TEST_F(ColliderTest, TheChunkFindsItsMeshColliderAtStartAndRenewsAndReleasesItsMesh) {
    // A chunk saved with a mesh collider, started in the editor under a tilemap now in 2D mode.
    world.SetPlaying(false);
    Put(0, 0, kFull);
    TilemapChunk& chunk = Chunk(0, 0);
    const eng::Ref<eng::MeshCollider> stale = chunk.gameObject()->AddComponent<eng::MeshCollider>();
    world.Step();
    EXPECT_TRUE(chunk.meshCollider == stale);
    Rebuild();
    EXPECT_EQ(stale, nullptr);

    tilemap->colliderType = ColliderType::Collider3D;
    Rebuild();
    const eng::Ref<eng::MeshCollider> collider = chunk.meshCollider;
    ASSERT_NE(collider, nullptr);
    const eng::Ref<eng::Mesh> built = collider->sharedMesh();
    ASSERT_NE(built, nullptr);

    // After a duplicate the collider gets a fresh generated mesh of its own, rebuilt at the next update.
    chunk.OnValidateCommand(TilemapConstants::kDuplicateCommand);
    const eng::Ref<eng::Mesh> fresh = collider->sharedMesh();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh == built);
    EXPECT_FALSE(fresh == chunk.meshFilter->sharedMesh());
    EXPECT_EQ(fresh->hideFlags(), eng::HideFlags::DontSave);
    EXPECT_EQ(fresh->name(), "Level" + std::string(TilemapConstants::kChunkColliderMeshSuffix));
    EXPECT_TRUE(chunk.needsRebuildColliders);
    Rebuild();
    EXPECT_TRUE(collider->sharedMesh() == fresh);
    EXPECT_EQ(fresh->vertexCount(), 16);

    // Released meshes are dropped, not destroyed; the generated one still goes with the chunk.
    chunk.ReleaseMeshes();
    EXPECT_EQ(collider->sharedMesh(), nullptr);
    EXPECT_EQ(chunk.meshFilter->sharedMesh(), nullptr);
    ASSERT_NE(fresh, nullptr);
    eng::Object::DestroyImmediate(chunk.gameObject());
    EXPECT_EQ(fresh, nullptr);
}

// Rebuilds another chunk's colliders when a trigger it touched goes away.
class RebuildOnExit : public eng::MonoBehaviour {
    ENG_COMPONENT(RebuildOnExit, eng::MonoBehaviour)
public:
    eng::Ref<TilemapChunk> other;
    int exits = 0;
    bool nestedResult = true;

protected:
    void OnTriggerExit2D(eng::Ref<eng::Collider2D>) override {
        ++exits;
        nestedResult = other->UpdateColliders();
    }
};

TEST_F(ColliderTest, ABuildAskedForWhileAnotherRunsIsRefused) {
    tilemap->isTrigger = true;
    Put(0, 0, kFull);
    Put(5, 0, kFull);
    Put(60, 0, kFull);
    Rebuild();
    TilemapChunk& first = Chunk(0, 0);
    TilemapChunk& second = Chunk(1, 0);
    const eng::Ref<eng::GameObject> mover = world.Spawn("Mover", [&](eng::GameObject& go) {
        go.transform()->SetPosition(eng::Vector3(5.0f, 0.5f, 0));
        eng::AddKinematicBody2D(go);
        go.AddComponent<eng::BoxCollider2D>()->SetSize({0.5f, 0.5f});
        go.AddComponent<RebuildOnExit>()->other = eng::RefTo(second);
    });
    world.Step(3);

    // Erasing the square under the mover destroys its trigger inside the first chunk's build.
    tilemap->Erase(5, 0);
    second.InvalidateColliders();
    world.log().Expect(eng::LogType::Error, "collider build was requested while another one runs");
    first.UpdateColliders();
    const RebuildOnExit& receiver = *mover->GetComponent<RebuildOnExit>();
    EXPECT_EQ(receiver.exits, 1);
    EXPECT_FALSE(receiver.nestedResult);
    EXPECT_EQ(PathsText(EdgePaths(first)), "(0,0) (0,1) (1,1) (1,0) (0,0)");
    // The refused chunk keeps its request and builds once the first build is over.
    EXPECT_TRUE(second.needsRebuildColliders);
    EXPECT_TRUE(second.UpdateColliders());
    EXPECT_EQ(PathsText(EdgePaths(second)), "(0,0) (0,1) (1,1) (1,0) (0,0)");
}

}  // namespace
}  // namespace tilemap::test
