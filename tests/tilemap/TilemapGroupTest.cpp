/*
 * Checks how a TilemapGroup gathers the tilemaps below it, keeps a selected index into that list,
 * and looks up layers by tile id or brush id. The fixture spawns a group without layers; the layer
 * tests then add three, whose list positions 0, 1 and 2 the expectations rely on. Assignments are
 * followed from the setters to the selection, through the parallel key and value lists used for
 * storing, and into an instantiated copy. Some tests write the group's public lists and fields
 * directly to reach states such as a destroyed layer that is still listed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/ScriptableObject.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "engine/testing/TestWorld.h"
#include "tilemap/GridweaveTilemap.h"
#include "tilemap/TilemapConstants.h"
#include "tilemap/TilemapGroup.h"
#include "tilemap/tileset/TileSelection.h"
#include "tilemap/tileset/Tileset.h"

namespace tilemap::test {
namespace {

/// Counts the message the group forwards to its selected layer.
class LayerGizmoRecorder : public eng::MonoBehaviour {
    ENG_COMPONENT(LayerGizmoRecorder, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnGroupSelectedLayerGizmos)
    int received = 0;
    void OnGroupSelectedLayerGizmos() { ++received; }
};

/// A group object with layers A (a child), B (inactive child) and C (on a grandchild under "Folder").
class TilemapGroupTest : public ::testing::Test {
protected:
    // The tileset starts without tiles, so a test that selects a tile has to add some first.
    TilemapGroupTest() {
        tileset = eng::ScriptableObject::CreateInstance<Tileset>();
        groupObject = world.Spawn("Group", [](eng::GameObject& go) { go.AddComponent<TilemapGroup>(); });
        group = groupObject->GetComponent<TilemapGroup>();
    }
    // The object gets its parent before its tilemap component, so the component arrives on an
    // object that already has its place in the hierarchy. Layers share the fixture's tileset,
    // which is what lets the group answer for that tileset's selection.
    eng::Ref<GridweaveTilemap> AddLayer(const std::string& name, eng::Ref<eng::GameObject> parent) {
        const eng::Ref<eng::GameObject> go = eng::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        const eng::Ref<GridweaveTilemap> map = go->AddComponent<GridweaveTilemap>();
        map->SetTileset(tileset);
        return map;
    }
    // Leaves the layers listed as A, B, C at indices 0, 1, 2, with index 0 selected. Tests that
    // select by index or compare list entries depend on this order.
    void AddThreeLayers() {
        a = AddLayer("A", groupObject);
        b = AddLayer("B", groupObject);
        b->gameObject()->SetActive(false);
        // A grandchild layer arrives with its parent: only the group's own children tell it of changes.
        folder = eng::GameObject::Create("Folder");
        // C is attached while Folder is still outside the group; moving Folder under the group
        // then brings both in with one change of the group's children.
        c = AddLayer("C", folder);
        folder->transform()->SetParent(groupObject->transform());
    }

    eng::test::TestWorld world;
    eng::Ref<Tileset> tileset;
    eng::Ref<eng::GameObject> groupObject, folder;
    eng::Ref<TilemapGroup> group;
    eng::Ref<GridweaveTilemap> a, b, c;
};

TEST_F(TilemapGroupTest, LayersAndSelectionFollowTheHierarchy) {
    world.Step();
    // A refresh that finds no layers has to leave the index at -1, not at 0, because 0 would point
    // into an empty list.
    group->RefreshTilemapList();
    EXPECT_EQ(group->selectedIndex, -1);
    EXPECT_EQ(group->SelectedTilemap(), nullptr);

    AddThreeLayers();
    ASSERT_EQ(group->Tilemaps().size(), 3u) << "children changing refresh the list";
    EXPECT_TRUE(group->Tilemaps()[0].SameObject(a));
    EXPECT_TRUE(group->Tilemaps()[1].SameObject(b)) << "inactive layers count";
    EXPECT_TRUE(group->Tilemaps()[2].SameObject(c)) << "and layers further down";
    EXPECT_EQ(group->selectedIndex, 0) << "the first layer is selected when none was";
    EXPECT_TRUE((*group)[2].SameObject(c));
    EXPECT_THROW((*group)[3], eng::IndexOutOfRangeError);

    // Index 2 is C in the list A, B, C. Once A leaves, the list is B, C and 2 is past its end, so
    // the index is lowered to 1, which happens to be C again.
    group->selectedIndex = 2;
    // A null parent moves A to the top of the scene. The object stays alive, so the later attempt
    // to select it fails for being outside the group, not for being destroyed.
    a->transform()->SetParent(eng::Ref<eng::Transform>());
    ASSERT_EQ(group->Tilemaps().size(), 2u);
    EXPECT_EQ(group->selectedIndex, 1) << "kept inside the shorter list";
    EXPECT_TRUE(group->SelectedTilemap().SameObject(c));

    group->SetSelectedTilemap(a);
    EXPECT_EQ(group->selectedIndex, -1) << "a tilemap outside the group";
    EXPECT_EQ(group->SelectedTilemap(), nullptr);
    group->SetSelectedTilemap(c);
    EXPECT_EQ(group->selectedIndex, 1);
}

TEST_F(TilemapGroupTest, NameIndexerAndForEachSkipDestroyedLayers) {
    AddThreeLayers();
    // Gives two live layers the same name, A at index 0 and C at index 2, so the lookup has to
    // settle on the first in list order.
    c->gameObject()->SetName("A");
    EXPECT_TRUE((*group)["A"].SameObject(a)) << "the first of two layers of that name";
    EXPECT_EQ((*group)["a"], nullptr) << "names compare exactly";

    eng::Object::DestroyImmediate(a->gameObject());
    group->tilemaps = {a, b, c};  // as listed before the destruction reached the list
    // The first entry is a destroyed object and must be passed over without reading its name. B
    // does not match, so the answer is C under its new name.
    EXPECT_TRUE((*group)["A"].SameObject(c));
    std::vector<std::string> visited;
    group->ForEachTilemap([&](GridweaveTilemap& map) { visited.push_back(map.gameObject()->name()); });
    // The second name is C's, renamed above; the destroyed first entry produces no visit.
    EXPECT_EQ(visited, (std::vector<std::string>{"B", "A"}));
    // An empty callback is accepted: the call has to return without throwing even though the list
    // holds live layers.
    group->ForEachTilemap({});
}

TEST_F(TilemapGroupTest, AssignmentsSelectLayersForTilesAndBrushes) {
    AddThreeLayers();
    // Tile ids and brush ids have separate tables, so the two setters do not compete for keys.
    // Changing either marks the assignments dirty, which storing later relies on.
    group->SetTileTilemap(12, b);
    group->SetBrushTilemap(3, c);
    EXPECT_TRUE(group->assignmentsDirty);
    EXPECT_TRUE(group->SelectTilemapForTile(12));
    EXPECT_TRUE(group->SelectedTilemap().SameObject(b));
    // A failed lookup reports false and must not touch the index; resetting it would lose the
    // user's layer whenever an unassigned tile is picked.
    EXPECT_FALSE(group->SelectTilemapForTile(13));
    EXPECT_TRUE(group->SelectedTilemap().SameObject(b)) << "an unassigned tile keeps the selection";
    EXPECT_TRUE(group->SelectTilemapForBrush(3));
    EXPECT_TRUE(group->SelectedTilemap().SameObject(c));
    EXPECT_FALSE(group->SelectTilemapForBrush(4));
    group->RemoveTileTilemap(12);
    EXPECT_FALSE(group->SelectTilemapForTile(12));
    // Brush 3 was still assigned after the removal of tile 12, so the failing lookup below shows
    // that clearing reaches the brush table too.
    group->ClearTilemapAssignments();
    EXPECT_FALSE(group->SelectTilemapForBrush(3));
}

TEST_F(TilemapGroupTest, AssignmentsFromTheTilesetSelection) {
    AddThreeLayers();
    group->SetSelectedTilemap(b);
    tileset->SetSelectedTileId(5);
    ASSERT_EQ(tileset->SelectedTileId(), static_cast<int>(TileData::kNoTile))
        << "no tile 5 in an empty tileset";
    // Eight tiles make the ids 0 to 7 valid, so the same selection of tile 5 that was refused
    // above is now accepted.
    tileset->tiles.resize(8);
    tileset->SetSelectedTileId(5);
    group->AssignSelectedTilemapToTilesetSelection();
    EXPECT_TRUE(group->tileTilemaps.Find(5) != nullptr && group->tileTilemaps.Find(5)->SameObject(b));
    EXPECT_TRUE(group->GetTilemapForTilesetSelection().SameObject(b));

    tileset->SetSelectedBrushId(2);  // drops the tile selection
    // Tile 5 is still assigned to B, but the brush is what is selected now and brush 2 has no
    // entry yet.
    EXPECT_EQ(group->GetTilemapForTilesetSelection(), nullptr);
    group->AssignSelectedTilemapToTilesetSelection();
    EXPECT_TRUE(group->brushTilemaps.Find(2) != nullptr);
    EXPECT_TRUE(group->GetTilemapForTilesetSelection().SameObject(b));
    group->UnassignTilesetSelection();
    EXPECT_EQ(group->brushTilemaps.Find(2), nullptr);
    EXPECT_NE(group->tileTilemaps.Find(5), nullptr) << "only the selected brush's assignment goes";

    // A block selection: its first word decides.
    const auto select = [&](std::vector<std::uint32_t> words) {
        tileset->SetTileSelection(
            std::make_shared<TileSelection>(std::make_shared<TileSelection::WordList>(std::move(words)), 1));
    };
    // Tile 6 has no assignment, so the answer B can only come from tile 5 in first place.
    select({TileData::Compose(5, 0, {}), TileData::Compose(6, 0, {})});
    EXPECT_TRUE(group->GetTilemapForTilesetSelection().SameObject(b));
    group->AssignSelectedTilemapToTilesetSelection();
    EXPECT_EQ(group->brushTilemaps.Count(), 0) << "a block selection assigns nothing";
    select({TileData::Compose(0xFFFF, 0, {})});
    EXPECT_EQ(group->GetTilemapForTilesetSelection(), nullptr);
    select({TileData::kEmpty});
    EXPECT_EQ(group->GetTilemapForTilesetSelection(), nullptr);
    // The selection is unchanged from the check above, which found nothing; adding an entry under
    // -1 is enough to make it answer with C.
    group->SetBrushTilemap(-1, c);
    EXPECT_TRUE(group->GetTilemapForTilesetSelection().SameObject(c)) << "the empty word is brush id -1";

    // Without a selected layer, or one without a tileset, nothing happens.
    b->tileset = {};
    // B is still the selected layer here, and the group takes the tileset from the selected layer,
    // so there is no selection to look up.
    EXPECT_EQ(group->GetTilemapForTilesetSelection(), nullptr);
    group->selectedIndex = -1;
    // Empties both tables first, so the sum of 0 below proves that assigning without a selected
    // layer added nothing.
    group->ClearTilemapAssignments();
    group->AssignSelectedTilemapToTilesetSelection();
    EXPECT_EQ(group->tileTilemaps.Count() + group->brushTilemaps.Count(), 0);
}

TEST_F(TilemapGroupTest, AssignmentsSurviveStoringAndLoading) {
    AddThreeLayers();
    group->SetBrushTilemap(3, c);
    group->SetBrushTilemap(-1, a);
    // Copies the tables into the key and value lists and clears the dirty flag. The keys come out
    // in the order of assignment, 3 before -1.
    group->OnBeforeSerialize();
    EXPECT_FALSE(group->assignmentsDirty);
    EXPECT_EQ(group->brushTilemapKeys, (std::vector<int>{3, -1}));

    const eng::Ref<TilemapGroup> loaded =
        world.Spawn("Loaded", [](eng::GameObject& go) { go.AddComponent<TilemapGroup>(); })
            ->GetComponent<TilemapGroup>();
    // Carries the four lists over by hand in place of real storage. The values still refer to the
    // original layers, so the loaded group must find those same objects.
    loaded->tileTilemapKeys = group->tileTilemapKeys;
    loaded->tileTilemapValues = group->tileTilemapValues;
    loaded->brushTilemapKeys = group->brushTilemapKeys;
    loaded->brushTilemapValues = group->brushTilemapValues;
    loaded->OnAfterDeserialize();
    ASSERT_NE(loaded->brushTilemaps.Find(3), nullptr);
    EXPECT_TRUE(loaded->brushTilemaps.Find(3)->SameObject(c));
    EXPECT_TRUE(loaded->brushTilemaps.Find(-1)->SameObject(a));
    EXPECT_EQ(loaded->tileTilemaps.Count(), 0);

    // Hand-edited data: a repeated key keeps its last value; too few values is an index error.
    loaded->brushTilemapKeys = {7, 7};
    // Both values belong to key 7 and are read in order, so B replaces A and one entry remains.
    loaded->brushTilemapValues = {a, b};
    loaded->OnAfterDeserialize();
    EXPECT_EQ(loaded->brushTilemaps.Count(), 1);
    EXPECT_TRUE(loaded->brushTilemaps.Find(7)->SameObject(b));
    loaded->tileTilemapKeys = {1, 2};
    // Key 2 at index 1 has no value at that index, so the rebuild throws when it reads past the
    // shorter list.
    loaded->tileTilemapValues = {a};
    EXPECT_THROW(loaded->OnAfterDeserialize(), eng::IndexOutOfRangeError);

    // Unchanged assignments are not stored again.
    group->brushTilemapKeys.clear();
    // The flag has been clear since the first storing, so the emptied list stays empty. A rewrite
    // would bring back 3 and -1.
    group->OnBeforeSerialize();
    EXPECT_TRUE(group->brushTilemapKeys.empty());
}

TEST_F(TilemapGroupTest, CopyKeepsItsAssignmentsOnItsOwnLayers) {
    AddThreeLayers();
    group->SetBrushTilemap(3, c);
    group->SetTileTilemap(12, b);
    group->SetBrushTilemap(9, a);
    // Brush 9 is assigned and removed again before copying; the count of 1 below shows that the
    // removed entry does not return in the copy.
    group->RemoveBrushTilemap(9);
    const eng::Ref<eng::GameObject> copyObject = eng::Instantiate(groupObject);
    const eng::Ref<TilemapGroup> copy = copyObject->GetComponent<TilemapGroup>();
    ASSERT_EQ(copy->Tilemaps().size(), 3u);
    ASSERT_NE(copy->brushTilemaps.Find(3), nullptr);
    EXPECT_TRUE(copy->brushTilemaps.Find(3)->SameObject(copy->Tilemaps()[2])) << "the copy's own layer C";
    // Entry 1 of the copy's list is its own B. Pointing at the original's B would make edits in
    // the copy land in the original.
    EXPECT_TRUE(copy->tileTilemaps.Find(12)->SameObject(copy->Tilemaps()[1]));
    EXPECT_EQ(copy->brushTilemaps.Count(), 1);
    EXPECT_TRUE(copy->SelectTilemapForBrush(3));
    EXPECT_EQ(copy->selectedIndex, 2);
}

TEST_F(TilemapGroupTest, GizmoPassForwardsItsMessageToTheSelectedLayer) {
    AddThreeLayers();
    world.DrawGizmos();  // no receiver: nothing is logged
    const eng::Ref<LayerGizmoRecorder> onA = a->gameObject()->AddComponent<LayerGizmoRecorder>();
    const eng::Ref<LayerGizmoRecorder> onC = c->gameObject()->AddComponent<LayerGizmoRecorder>();
    world.DrawGizmos();
    EXPECT_EQ(onA->received, 1);
    EXPECT_EQ(onC->received, 0);
    // With no layer selected the message goes nowhere, so A's count stays at the 1 it got while
    // index 0 was selected.
    group->selectedIndex = -1;
    world.DrawGizmos();
    EXPECT_EQ(onA->received, 1);
    // Ties the constant's text to the handler name declared in LayerGizmoRecorder; renaming one
    // without the other breaks the match.
    EXPECT_EQ(TilemapConstants::kGroupSelectedLayerMessage, "OnGroupSelectedLayerGizmos");
}

TEST_F(TilemapGroupTest, EditorSettings) {
    EXPECT_EQ(group->UnselectedLayerAlpha(), 1.0f);
    EXPECT_FALSE(group->ShowSelectedLayerOnly());
    EXPECT_TRUE(group->ShowLayerGrid());
    // The alpha is held within 0 to 1: 1.5 is stored as 1 and -0.5 as 0.
    group->SetUnselectedLayerAlpha(1.5f);
    EXPECT_EQ(group->UnselectedLayerAlpha(), 1.0f);
    group->SetUnselectedLayerAlpha(-0.5f);
    EXPECT_EQ(group->UnselectedLayerAlpha(), 0.0f);
}

}  // namespace
}  // namespace tilemap::test
