#pragma once

#include <string>

#include "flow/zones/ButtonActivatedZone.h"

namespace flow {

/// A level exit: a use raises LevelComplete and goes to LevelName, through the level manager when the
/// scene has one. The game layer's exits override GoToNextLevel only.
class FinishLevel : public ButtonActivatedZone {
    ENG_COMPONENT(FinishLevel, ButtonActivatedZone)
public:
    /// The scene to go to.
    std::string LevelName;
    ENG_FIELDS(LevelName)

    /// Checks the uses, runs the base zone's use, raises LevelComplete, goes to the next level and
    /// spends a use. A limited zone is checked twice, so the base use is refused and one use is spent
    /// per activation; an unlimited one runs ActivateZone twice.
    void TriggerButtonAction() override;
    /// The level manager's GotoLevel(LevelName) when one exists; otherwise LevelName through the loading
    /// scene.
    virtual void GoToNextLevel();
};

}  // namespace flow
