#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "character/CharacterEnums.h"
#include "character/CharacterExecOrder.h"
#include "character/CharacterStates.h"
#include "engine/anim/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Vector3.h"
#include "foundation/StateMachine.h"
#include "foundation/animation/AnimatorHelpers.h"

namespace eng {
class GameObject;
class SpriteRenderer;
class Transform;
}  // namespace eng

namespace character {

class CharacterAbility;
class Health;
class IAiBrain;
class IDamageOnTouch;
class IInputManager;
class IPlatformerCamera;
class TalonfieldController;

/// The core of every player or computer-driven character. It owns the movement and condition state
/// machines, decides which way the character faces, links a player character to the input manager of
/// its player id, and each frame runs its abilities' early, main and late passes and writes the
/// character's physical state to the animator. It never moves the character: abilities set forces on
/// the controller, which moves the object in its own frame step.
class Character : public eng::MonoBehaviour {
    // After the input manager and the path movers, before the controller (see CharacterExecOrder.h).
    ENG_COMPONENT(Character, eng::MonoBehaviour, eng::ExecOrder(kCharacterExecOrder))
public:
    using MovementStateMachine = foundation::StateMachine<CharacterStates::MovementStates>;
    using ConditionStateMachine = foundation::StateMachine<CharacterStates::CharacterConditions>;

    // The ten animator parameters the character writes, each only when its animator has it.
    static constexpr std::string_view kGroundedParameter = "Grounded";
    static constexpr std::string_view kHorizontalSpeedParameter = "xSpeed";
    static constexpr std::string_view kVerticalSpeedParameter = "ySpeed";
    static constexpr std::string_view kCollidingLeftParameter = "CollidingLeft";
    static constexpr std::string_view kCollidingRightParameter = "CollidingRight";
    static constexpr std::string_view kCollidingBelowParameter = "CollidingBelow";
    static constexpr std::string_view kCollidingAboveParameter = "CollidingAbove";
    static constexpr std::string_view kIdleParameter = "Idle";
    static constexpr std::string_view kAliveParameter = "Alive";
    static constexpr std::string_view kFacingRightParameter = "FacingRight";

    CharacterTypes CharacterType = CharacterTypes::AI;
    /// Must equal the player id of one input manager for a player character.
    std::string PlayerID;
    /// The way the model faces as built.
    FacingDirections InitialFacingDirection = FacingDirections::Right;
    /// Forced when spawning; Default keeps the model's facing.
    SpawnFacingDirections DirectionOnSpawn = SpawnFacingDirections::Default;
    /// The animator to drive; unset: the one on this object.
    eng::Ref<eng::Animator> CharacterAnimator;
    /// When false, neither the character nor its abilities write animator parameters.
    bool UseDefaultMecanim = true;
    /// A separate model to flip or rotate; unset for a sprite on this object.
    eng::Ref<eng::GameObject> CharacterModel;
    /// Flip the model (scale) or the sprite (flipX) when turning.
    bool FlipModelOnDirectionChange = true;
    /// Multiplied component-wise into the model's local scale at each flip.
    eng::Vector3 ModelFlipValue{-1.0f, 1.0f, 1.0f};
    /// Rotate the model when turning.
    bool RotateModelOnDirectionChange = false;
    /// Euler angles added to the model's target rotation at each turn.
    eng::Vector3 ModelRotationValue{0.0f, 180.0f, 0.0f};
    /// 0 turns at once.
    float ModelRotationSpeed = 0.0f;
    /// Both state machines raise a state-change event on every change.
    bool SendStateChangeEvents = true;
    ENG_FIELDS(CharacterType, PlayerID, InitialFacingDirection, DirectionOnSpawn, CharacterAnimator,
               UseDefaultMecanim, CharacterModel, FlipModelOnDirectionChange, ModelFlipValue,
               RotateModelOnDirectionChange, ModelRotationValue, ModelRotationSpeed, SendStateChangeEvents)

    std::shared_ptr<MovementStateMachine> MovementState;
    std::shared_ptr<ConditionStateMachine> ConditionState;

    std::shared_ptr<CharacterStates> CharacterState() const { return _characterState; }
    void SetCharacterState(std::shared_ptr<CharacterStates> value) { _characterState = std::move(value); }
    bool IsFacingRight() const { return _isFacingRight; }
    void SetIsFacingRight(bool value) { _isFacingRight = value; }
    /// The camera controller on the main camera's object; null without one.
    eng::Ref<IPlatformerCamera> SceneCamera() const { return _sceneCamera; }
    void SetSceneCamera(eng::Ref<IPlatformerCamera> value) { _sceneCamera = value; }
    eng::Ref<IInputManager> LinkedInputManager() const { return _linkedInputManager; }
    void SetLinkedInputManager(eng::Ref<IInputManager> value) { _linkedInputManager = value; }
    /// The animator in use.
    eng::Ref<eng::Animator> _animator() const { return _animatorInUse; }
    void Set_animator(eng::Ref<eng::Animator> value) { _animatorInUse = value; }
    /// The names of the parameters that exist on the animator in use; abilities add theirs.
    foundation::AnimatorParameterList& _animatorParameters() { return _animatorParameterList; }
    void Set_animatorParameters(foundation::AnimatorParameterList value);

    void Awake() override;
    virtual void Initialization();
    /// Takes the bound animator, else the one on this object, and registers the parameters.
    virtual void AssignAnimator();
    /// Links the last input manager (in creation order) with this player id; AI characters and an
    /// empty player id change nothing.
    virtual void SetInputManager();
    virtual void SetPlayerID(std::string newPlayerID);
    void Update() override;
    virtual void EveryFrame();
    virtual void RotateModel();
    virtual void EarlyProcessAbilities();
    virtual void ProcessAbilities();
    virtual void LateProcessAbilities();
    virtual void InitializeAnimatorParameters();
    virtual void UpdateAnimators();
    /// Holds a frozen character still and cancels a dead one's horizontal motion.
    virtual void HandleCharacterStatus();
    virtual void Freeze();
    virtual void UnFreeze();
    /// The controller recomputes its ray origins from its collider.
    virtual void RecalculateRays();
    /// Switches off this component, the controller and the 2D collider.
    virtual void Disable();
    /// Turns the character, brings it back to normal with collisions on, moves it to the spawn point
    /// and revives its health. Nothing on an inactive character.
    virtual void RespawnAt(eng::Ref<eng::Transform> spawnPoint, FacingDirections facingDirection);
    virtual void Flip(bool ignoreFlipOnDirectionChange = false);
    virtual void FlipModel();
    /// Faces the spawn direction, at most once between two Reset calls.
    virtual void ForceSpawnDirection();
    virtual void Face(FacingDirections facingDirection);
    /// Allows the spawn direction to be forced again and resets every enabled ability.
    void Reset() override;
    virtual void OnRevive();
    virtual void OnDeath();
    void OnEnable() override;
    void OnDisable() override;

protected:
    eng::Ref<TalonfieldController> _controller;
    eng::Ref<eng::SpriteRenderer> _spriteRenderer;
    /// Every ability on this object in component order, gathered once at initialisation.
    std::vector<eng::Ref<CharacterAbility>> _characterAbilities;
    float _originalGravity = 0.0f;
    eng::Ref<Health> _health;
    bool _spawnDirectionForced = false;
    eng::Ref<IAiBrain> _aiBrain;
    eng::Vector3 _targetModelRotation = eng::Vector3::zero();
    eng::Ref<IDamageOnTouch> _damageOnTouch;

private:
    enum Parameter : int {
        kGrounded,
        kHorizontalSpeed,
        kVerticalSpeed,
        kCollidingLeft,
        kCollidingRight,
        kCollidingBelow,
        kCollidingAbove,
        kIdle,
        kAlive,
        kFacingRight,
        kParameterCount,
    };
    // Which of the ten names are registered, resolved once when the list is built.
    void ResolveRegisteredParameters();
    // Enables or disables the brain and the damage zone.
    void SwitchLivingBehaviours(bool enabled);

    std::shared_ptr<CharacterStates> _characterState;
    bool _isFacingRight = true;
    eng::Ref<IPlatformerCamera> _sceneCamera;
    eng::Ref<IInputManager> _linkedInputManager;
    eng::Ref<eng::Animator> _animatorInUse;
    foundation::AnimatorParameterList _animatorParameterList;
    std::array<bool, kParameterCount> _registered{};
    eng::Ref<Health> _hookedHealth;
    eng::DelegateToken _reviveToken;
    eng::DelegateToken _deathToken;
};

}  // namespace character
