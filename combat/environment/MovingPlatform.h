#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "flow/checkpoints/IRespawnable.h"
#include "foundation/movement/CurvePathMovement.h"

namespace eng {
class Collider2D;
}  // namespace eng

namespace character {
class TalonfieldController;
}  // namespace character

namespace combat {

/// A platform moving along its path, optionally only while a character stands on it, only while a
/// script authorizes it, and back to its first point when the player respawns at its checkpoint.
/// Characters on it are carried by their controllers, which read CurrentSpeed.
class MovingPlatform : public foundation::CurvePathMovement, public flow::IRespawnable {
    ENG_COMPONENT(MovingPlatform, foundation::CurvePathMovement)
public:
    // Activation.
    /// Move only while a controller stands on the platform.
    bool OnlyMovesWhenPlayerIsColliding = false;
    /// Return to the path start when the player respawns.
    bool ResetPositionWhenPlayerRespawns = false;
    /// Move only while a script has authorized it.
    bool ScriptActivated = false;
    ENG_FIELDS(CycleOption, LoopInitialMovementDirection, PathElements, MinDistanceToGoal, MovementSpeed,
               AccelerationType, Acceleration, OnlyMovesWhenPlayerIsColliding,
               ResetPositionWhenPlayerRespawns, ScriptActivated)

    void Initialization() override;
    /// Whether the path step runs this frame.
    bool CanMove() const override;
    virtual void SetScriptActivatedAuthorization(bool value) { _scriptActivatedAuthorization = value; }
    virtual void AuthorizeMovement() { SetScriptActivatedAuthorization(true); }
    virtual void ForbidMovement() { SetScriptActivatedAuthorization(false); }
    virtual void ToggleMovementAuthorization() {
        SetScriptActivatedAuthorization(!_scriptActivatedAuthorization);
    }
    void OnPlayerRespawn(eng::Ref<flow::Checkpoint> checkpoint,
                         eng::Ref<character::Character> player) override;

protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;

    eng::Ref<eng::Collider2D> _collider2D;
    bool _scriptActivatedAuthorization = false;
    /// Every controller touching the trigger, so one rider stepping off does not stop the platform
    /// under another.
    std::vector<eng::Ref<character::TalonfieldController>> _collidingControllers;
};

}  // namespace combat
