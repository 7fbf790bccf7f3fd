/*
 * Follows a grading index from the saved record to the colour the camera shows, and back to the
 * file. A test writes a record first and builds the camera second, because the save manager loads
 * as it wakes and the selector takes the index when it starts on the next step. The blend then
 * needs further steps to finish. Results are read at both ends: the colour the effect returns and
 * the record loaded again from disk.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/services/grading/GradingEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/SaveLoadManager.h"
#include "game/progress/GameSaveManager.h"
#include "game/progress/GameSaveRecord.h"
#include "game/progress/GradingButton.h"
#include "game/progress/GradingSelector.h"
#include "tests/game/progress/ProgressFixture.h"

namespace {

using eng::Color;
using eng::GameObject;
using eng::LogType;
using eng::Ref;
using foundation::SaveLoadManager;
using game::GameSaveManager;
using game::GameSaveRecord;
using game::GradingButton;
using game::GradingSelector;

// A 2 × 2 × 2 lookup that grades every colour to `to`.
Ref<eng::Texture2D> FlatLookup(const Color& to) {
    // A 4 × 2 strip has the 8 texels of a 2 × 2 × 2 lookup, and since all are equal the input
    // colour does not matter.
    Ref<eng::Texture2D> lut = eng::Texture2D::Create(4, 2);
    lut->SetPixels(std::vector<Color>(8, to));
    lut->Apply();
    return lut;
}

// Each lookup colour uses its own channel, so a graded result names exactly one lookup and a
// half-finished blend equals none of them.
const Color kFirst(1.0f, 0.0f, 0.0f, 1.0f);
const Color kSecond(0.0f, 1.0f, 0.0f, 1.0f);
const Color kThird(0.0f, 0.0f, 1.0f, 1.0f);

class GradingSelectorTest : public gametest::ProgressTest {
protected:
    // Must run before BuildCamera, or the save manager wakes without this index. The record's
    // other fields keep their defaults.
    void SaveGradingIndex(int index) {
        GameSaveRecord record;
        record.gradingIndex = index;
        SaveLoadManager::Save(record, GameSaveManager::FileName, GameSaveManager::FolderName);
    }

    // Reads the file and not the manager's memory, so a match proves that the index was really
    // written.
    std::optional<GameSaveRecord> StoredRecord() {
        return SaveLoadManager::Load<GameSaveRecord>(GameSaveManager::FileName, GameSaveManager::FolderName);
    }

    // The save manager and the camera with the grading effect and the selector of three lookups.
    void BuildCamera() {
        // The save manager comes before the camera so that the loaded index is ready when the
        // selector starts.
        saves = SpawnSaveManager();
        const std::vector<Ref<eng::Texture2D>> luts = {FlatLookup(kFirst), FlatLookup(kSecond),
                                                       FlatLookup(kThird)};
        const Ref<GameObject> camera = world.Spawn("Camera", [luts](GameObject& go) {
            go.AddComponent<eng::GradingEffect>();
            go.AddComponent<GradingSelector>()->lookupTextures = luts;
        });
        effect = camera->GetComponent<eng::GradingEffect>();
        selector = camera->GetComponent<GradingSelector>();
    }

    // The grey input differs from all three lookup colours, so ungraded output cannot pass for a
    // graded one.
    Color Graded() const { return effect->Grade(Color(0.5f, 0.5f, 0.5f, 1.0f)); }

    Ref<GameSaveManager> saves;
    Ref<eng::GradingEffect> effect;
    Ref<GradingSelector> selector;
};

TEST_F(GradingSelectorTest, StartAppliesTheSavedGradingAtOnceAndSavesIt) {
    SaveGradingIndex(2);
    BuildCamera();
    world.Step();  // start: the blend is requested
    EXPECT_EQ(selector->selectedIndex, 2);
    EXPECT_TRUE(effect->isBlending());
    world.Step();  // 1/64 s is past the 0.01 s blend
    EXPECT_FALSE(effect->isBlending());
    EXPECT_EQ(Graded(), kThird);
    EXPECT_EQ(world.log().Count(LogType::Log, GradingSelector::BlendFinishedLine), 1);
    EXPECT_EQ(StoredRecord()->gradingIndex, 2);
}

TEST_F(GradingSelectorTest, ASavedIndexOutsideTheLookupsAppliesTheFirst) {
    // With three lookups the valid indices are 0 to 2: 7 is far above, -1 is below and 3 is the
    // first one past the end.
    for (const int saved : {7, -1, 3}) {
        SCOPED_TRACE(saved);
        // Each round needs fresh managers, a record written after them and a new camera, in that
        // order, so nothing carries over from the round before.
        world.Restart();
        BuildManagers();
        SaveGradingIndex(saved);
        BuildCamera();
        world.Step(2);
        EXPECT_EQ(selector->selectedIndex, 0);
        EXPECT_EQ(Graded(), kFirst);
        // The corrected index also replaces the bad one in the file.
        EXPECT_EQ(StoredRecord()->gradingIndex, 0);
    }
}

TEST_F(GradingSelectorTest, AnInteractableButtonShowsItsNameBlendsToItsGradingAndSaves) {
    // Starting at 2 while both buttons carry index 1 makes a click that works visible as a change.
    SaveGradingIndex(2);
    BuildCamera();
    const Ref<GameObject> popup =
        world.Spawn("NamePopup", [](GameObject& go) { go.AddComponent<eng::Text>(); });
    const auto spawnButton = [&](bool interactable) {
        return world
            .Spawn("GradingButton",
                   [&](GameObject& go) {
                       go.AddComponent<eng::Button>()->SetInteractable(interactable);
                       auto button = go.AddComponent<GradingButton>();
                       button->index = 1;
                       button->namePopup = popup;
                       button->gradingName = "Dusk";
                   })
            ->GetComponent<eng::Button>();
    };
    const Ref<eng::Button> locked = spawnButton(false);
    const Ref<eng::Button> open = spawnButton(true);
    // The first step starts the components and the second ends the starting blend, so a blend seen
    // after a click comes from that click.
    world.Step(2);

    // The click event is raised directly on both buttons, so the locked one has to ignore it for
    // the index, the effect and the popup to stay as they were.
    locked->onClick.Invoke();
    EXPECT_EQ(selector->selectedIndex, 2);
    EXPECT_FALSE(effect->isBlending());
    EXPECT_EQ(popup->GetComponent<eng::Text>()->text(), "");

    open->onClick.Invoke();
    EXPECT_EQ(popup->GetComponent<eng::Text>()->text(), std::string(GradingButton::NamePrefix) + "Dusk");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(selector->selectedIndex, 1);
    // The index is stored at the click, before the blend has run.
    EXPECT_EQ(StoredRecord()->gradingIndex, 1);
    world.Step(8);  // half of the 0.25 s blend
    EXPECT_TRUE(effect->isBlending());
    EXPECT_NEAR(effect->blendWeight(), 0.5f, 1e-5f);
    // Sixteen steps of 1/64 s make exactly 0.25 s, so the blend ends on this last step.
    world.Step(8);
    EXPECT_FALSE(effect->isBlending());
    EXPECT_EQ(Graded(), kSecond);
}

TEST_F(GradingSelectorTest, LoadHandsTheIndexToALiveSelectorAndSaveTakesItBack) {
    SaveGradingIndex(1);
    BuildCamera();
    world.Step(2);
    // Writing the field directly saves nothing by itself: Save has to fetch the 2 from the
    // selector.
    selector->selectedIndex = 2;
    saves->Save();
    EXPECT_EQ(saves->GradingIndex(), 2);
    EXPECT_EQ(StoredRecord()->gradingIndex, 2);
    // The 0 is never saved, so the 2 seen after Load can only have come from the file.
    selector->selectedIndex = 0;
    saves->Load();
    EXPECT_EQ(selector->selectedIndex, 2);
}

}  // namespace
