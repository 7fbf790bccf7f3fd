/*
 * Builds the state machines and gathers the sibling components once, in Awake, then drives every
 * frame from Update in a fixed order: condition, three ability passes, animator, model rotation.
 * Turning goes through Flip, which changes the visuals, the facing flag and the abilities
 * together; Face and the forced spawn direction end up there too. The health's revive and death
 * events, hooked while the component is enabled, switch the brain and the touch damage on and off.
 * Initialization has to run before OnEnable, which hooks only the health found there.
 */
#include "character/Character.h"

#include <utility>

#include "character/CharacterLinkedBehaviours.h"
#include "character/Health.h"
#include "character/IInputManager.h"
#include "character/IPlatformerCamera.h"
#include "character/TalonfieldController.h"
#include "character/abilities/CharacterAbility.h"
#include "engine/anim/Animator.h"
#include "engine/core/DelegateBinding.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Numeric.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace character {

namespace {

using Conditions = CharacterStates::CharacterConditions;
using Movements = CharacterStates::MovementStates;
using ParameterType = eng::AnimatorControllerParameterType;

// Enables or disables the behaviour behind an interface handle, when there is one.
template <class I>
void SetBehaviourEnabled(const eng::Ref<I>& handle, bool enabled) {
    // The cast goes from the interface to the engine's behaviour base. An empty handle and an
    // implementation that is not a behaviour both yield null, so the call then does nothing.
    if (auto* behaviour = dynamic_cast<eng::Behaviour*>(handle.Get())) behaviour->SetEnabled(enabled);
}

// The ability when it is alive and enabled (and initialised, when asked), else null.
CharacterAbility* Enabled(const eng::Ref<CharacterAbility>& ability) {
    CharacterAbility* pointer = ability.Get();
    return pointer != nullptr && pointer->enabled() ? pointer : nullptr;
}

// Gate for the frame passes and the animator update. Flip and Reset use Enabled instead, so they
// also reach abilities that are not initialised yet.
CharacterAbility* Running(const eng::Ref<CharacterAbility>& ability) {
    CharacterAbility* pointer = Enabled(ability);
    return pointer != nullptr && pointer->AbilityInitialized() ? pointer : nullptr;
}

}  // namespace

void Character::Set_animatorParameters(foundation::AnimatorParameterList value) {
    _animatorParameterList = std::move(value);
    // The flags in _registered describe the old list, so they are rebuilt whenever the list is
    // replaced.
    ResolveRegisteredParameters();
}

void Character::Awake() { Initialization(); }

void Character::Initialization() {
    MovementState = std::make_shared<MovementStateMachine>(gameObject(), SendStateChangeEvents);
    ConditionState = std::make_shared<ConditionStateMachine>(gameObject(), SendStateChangeEvents);
    // Has to be set before ForceSpawnDirection below, which compares the wanted direction with
    // this flag to decide whether to turn.
    _isFacingRight = InitialFacingDirection == FacingDirections::Right;
    SetInputManager();

    // Without a main camera only the camera is missing: the rest of the character is set up as usual.
    const eng::Ref<eng::Camera> mainCamera = eng::Camera::main();
    _sceneCamera = mainCamera != nullptr ? mainCamera->GetComponent<IPlatformerCamera>() : nullptr;

    _characterState = std::make_shared<CharacterStates>();
    _spriteRenderer = GetComponent<eng::SpriteRenderer>();
    _controller = GetComponent<TalonfieldController>();
    _characterAbilities = GetComponents<CharacterAbility>();
    _aiBrain = GetComponent<IAiBrain>();
    _health = GetComponent<Health>();
    _damageOnTouch = GetComponent<IDamageOnTouch>();
    AssignAnimator();
    if (_controller != nullptr) _originalGravity = _controller->Parameters().Gravity;
    // Comes last because a turn uses the sprite renderer and the ability list gathered above; run
    // earlier, it would flip neither.
    ForceSpawnDirection();
}

void Character::AssignAnimator() {
    _animatorInUse = CharacterAnimator != nullptr ? CharacterAnimator : GetComponent<eng::Animator>();
    if (_animatorInUse != nullptr) InitializeAnimatorParameters();
}

void Character::SetInputManager() {
    if (CharacterType == CharacterTypes::AI) return;
    if (PlayerID.empty()) return;
    // Cleared before the search, so an id that matches no manager leaves the character unlinked
    // rather than tied to the former one.
    _linkedInputManager = nullptr;
    // Creation order: the last match wins.
    for (const eng::Ref<IInputManager>& inputManager : FindObjectsOfType<IInputManager>()) {
        if (inputManager->GetPlayerID() == PlayerID) _linkedInputManager = inputManager;
    }
}

void Character::SetPlayerID(std::string newPlayerID) {
    // An empty id is stored as well, but SetInputManager then returns early and the former link
    // stays.
    PlayerID = std::move(newPlayerID);
    SetInputManager();
}

void Character::Update() { EveryFrame(); }

// Each pass covers the whole ability list before the next begins, so every early pass is done
// before the first main pass. The animator follows the three passes in order to show the states
// they leave behind.
void Character::EveryFrame() {
    HandleCharacterStatus();
    EarlyProcessAbilities();
    ProcessAbilities();
    LateProcessAbilities();
    UpdateAnimators();
    RotateModel();
}

void Character::RotateModel() {
    if (!RotateModelOnDirectionChange) return;
    const eng::Ref<eng::Transform> model = CharacterModel->transform();
    if (ModelRotationSpeed > 0.0f) {
        // Each frame covers a share of the angle still left, so the turn slows toward its end: at
        // 0.02 s and a speed of 5 the share is 0.1, which moves a 180 degree turn by 18 degrees
        // first and by 16.2 next.
        model->SetLocalEulerAngles(eng::Vector3::Lerp(model->localEulerAngles(), _targetModelRotation,
                                                      eng::Time::deltaTime() * ModelRotationSpeed));
    } else {
        model->SetLocalEulerAngles(_targetModelRotation);
    }
}

void Character::EarlyProcessAbilities() {
    for (const eng::Ref<CharacterAbility>& ability : _characterAbilities) {
        if (CharacterAbility* running = Running(ability)) running->EarlyProcessAbility();
    }
}

void Character::ProcessAbilities() {
    for (const eng::Ref<CharacterAbility>& ability : _characterAbilities) {
        if (CharacterAbility* running = Running(ability)) running->ProcessAbility();
    }
}

void Character::LateProcessAbilities() {
    for (const eng::Ref<CharacterAbility>& ability : _characterAbilities) {
        if (CharacterAbility* running = Running(ability)) running->LateProcessAbility();
    }
}

void Character::InitializeAnimatorParameters() {
    if (_animatorInUse == nullptr) return;
    // Emptying the list also drops names that abilities have added to it, not just the ten below.
    _animatorParameterList.clear();
    const struct {
        std::string_view name;
        ParameterType type;
    } parameters[] = {
        {kGroundedParameter, ParameterType::Bool},       {kHorizontalSpeedParameter, ParameterType::Float},
        {kVerticalSpeedParameter, ParameterType::Float}, {kCollidingLeftParameter, ParameterType::Bool},
        {kCollidingRightParameter, ParameterType::Bool}, {kCollidingBelowParameter, ParameterType::Bool},
        {kCollidingAboveParameter, ParameterType::Bool}, {kIdleParameter, ParameterType::Bool},
        {kAliveParameter, ParameterType::Bool},          {kFacingRightParameter, ParameterType::Bool},
    };
    for (const auto& parameter : parameters) {
        foundation::AnimatorHelpers::AddAnimatorParameterIfExists(
            _animatorInUse, parameter.name, static_cast<int>(parameter.type), &_animatorParameterList);
    }
    ResolveRegisteredParameters();
}

// Turns the name list into one flag per parameter, so UpdateAnimators tests a bool each frame
// instead of searching strings. Names in the list beyond the ten are ignored.
void Character::ResolveRegisteredParameters() {
    // The order must match the Parameter enum, because the index found here is the one
    // UpdateAnimators looks up: "Idle" sits at 7, as kIdle does. A new parameter needs an entry in
    // both, and one in the table of InitializeAnimatorParameters.
    static constexpr std::array<std::string_view, kParameterCount> kNames = {
        kGroundedParameter,       kHorizontalSpeedParameter,
        kVerticalSpeedParameter,  kCollidingLeftParameter,
        kCollidingRightParameter, kCollidingBelowParameter,
        kCollidingAboveParameter, kIdleParameter,
        kAliveParameter,          kFacingRightParameter,
    };
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        _registered[i] = false;
        for (const std::string& name : _animatorParameterList) {
            if (name == kNames[i]) {
                _registered[i] = true;
                break;
            }
        }
    }
}

void Character::UpdateAnimators() {
    if (!UseDefaultMecanim) return;
    eng::Animator* animator = _animatorInUse.Get();
    // Without an animator the abilities' UpdateAnimator is not reached either.
    if (animator == nullptr) return;
    const TalonfieldController& controller = *_controller;
    const ControllerState& state = controller.State();
    const eng::Vector2 speed = controller.Speed();
    // The two writers skip parameters the list does not hold, so an animator with only some of the
    // ten gets just those.
    auto writeBool = [&](Parameter parameter, std::string_view name, bool value) {
        if (_registered[parameter]) animator->SetBool(name, value);
    };
    auto writeFloat = [&](Parameter parameter, std::string_view name, float value) {
        if (_registered[parameter]) animator->SetFloat(name, value);
    };
    writeBool(kGrounded, kGroundedParameter, state.IsGrounded());
    writeFloat(kHorizontalSpeed, kHorizontalSpeedParameter, speed.x);
    writeFloat(kVerticalSpeed, kVerticalSpeedParameter, speed.y);
    writeBool(kCollidingLeft, kCollidingLeftParameter, state.IsCollidingLeft);
    writeBool(kCollidingRight, kCollidingRightParameter, state.IsCollidingRight);
    writeBool(kCollidingBelow, kCollidingBelowParameter, state.IsCollidingBelow);
    writeBool(kCollidingAbove, kCollidingAboveParameter, state.IsCollidingAbove);
    writeBool(kIdle, kIdleParameter, MovementState->CurrentState() == Movements::Idle);
    // Only Dead clears this; a frozen character still counts as alive.
    writeBool(kAlive, kAliveParameter, ConditionState->CurrentState() != Conditions::Dead);
    writeBool(kFacingRight, kFacingRightParameter, _isFacingRight);
    for (const eng::Ref<CharacterAbility>& ability : _characterAbilities) {
        if (CharacterAbility* running = Running(ability)) running->UpdateAnimator();
    }
}

void Character::HandleCharacterStatus() {
    const Conditions condition = ConditionState->CurrentState();
    if (condition == Conditions::Dead) {
        // A dead character can still fall.
        _controller->SetHorizontalForce(0.0f);
    } else if (condition == Conditions::Frozen) {
        // Freeze has already done this once. Repeating it each frame cancels any force or gravity
        // switched back on since the last one.
        _controller->GravityActive(false);
        _controller->SetForce(eng::Vector2::zero());
    }
}

void Character::Freeze() {
    _controller->GravityActive(false);
    _controller->SetForce(eng::Vector2::zero());
    // From here on HandleCharacterStatus renews the hold each frame until the condition changes.
    ConditionState->ChangeState(Conditions::Frozen);
}

void Character::UnFreeze() {
    _controller->GravityActive(true);
    // The condition becomes Normal whatever it was before Freeze, and the force that Freeze zeroed
    // is not brought back.
    ConditionState->ChangeState(Conditions::Normal);
}

void Character::RecalculateRays() { _controller->SetRaysParameters(); }

void Character::Disable() {
    SetEnabled(false);
    _controller->SetEnabled(false);
    // RespawnAt itself turns only the collider back on, not this component or the controller.
    GetComponent<eng::Collider2D>()->SetEnabled(false);
}

void Character::RespawnAt(eng::Ref<eng::Transform> spawnPoint, FacingDirections facingDirection) {
    if (!gameObject()->activeInHierarchy()) return;
    // OnRevive can turn the character once more, toward DirectionOnSpawn, if Reset was called
    // since the last forced turn.
    Face(facingDirection);
    ConditionState->ChangeState(Conditions::Normal);
    GetComponent<eng::Collider2D>()->SetEnabled(true);
    _controller->CollisionsOn();
    // A timed drop-through cut short by death would otherwise leave that platform ignored for ever.
    _controller->SetIgnoreCollider(nullptr);
    transform()->SetPosition(spawnPoint->position());
    // Health is optional: without it the character is still turned and moved. The refill comes
    // before Revive, so reviving starts from the maximum.
    if (Health* health = _health.Get()) {
        health->ResetHealthToMaxHealth();
        health->Revive();
    }
}

// With either option on, the visual change is left to FlipModel. With both off, a plain call
// returns before anything changes, the facing flag included, while a forced call flips right here;
// FlipModel then finds both options off and does not undo it.
void Character::Flip(bool ignoreFlipOnDirectionChange) {
    if (!FlipModelOnDirectionChange) {
        if (!RotateModelOnDirectionChange) {
            if (!ignoreFlipOnDirectionChange) return;
            // A forced turn flips once even with both options off.
            if (CharacterModel != nullptr) {
                const eng::Ref<eng::Transform> model = CharacterModel->transform();
                model->SetLocalScale(eng::Vector3::Scale(model->localScale(), ModelFlipValue));
            } else if (eng::SpriteRenderer* sprite = _spriteRenderer.Get()) {
                sprite->SetFlipX(!sprite->flipX());
            }
        }
    }
    FlipModel();
    // Toggled before the loop, so an ability that asks for the facing inside its own Flip gets the
    // new direction.
    _isFacingRight = !_isFacingRight;
    // Enabled abilities turn too, initialised or not.
    for (const eng::Ref<CharacterAbility>& ability : _characterAbilities) {
        if (CharacterAbility* enabled = Enabled(ability)) enabled->Flip();
    }
}

// The two options are independent and can both apply to one turn. A flip multiplies the scale, so
// with the default value (1, 1, 1) becomes (-1, 1, 1) and the next turn restores it.
void Character::FlipModel() {
    if (FlipModelOnDirectionChange) {
        if (CharacterModel != nullptr) {
            const eng::Ref<eng::Transform> model = CharacterModel->transform();
            model->SetLocalScale(eng::Vector3::Scale(model->localScale(), ModelFlipValue));
        } else if (eng::SpriteRenderer* sprite = _spriteRenderer.Get()) {
            sprite->SetFlipX(!sprite->flipX());
        }
    }
    if (RotateModelOnDirectionChange && CharacterModel != nullptr) {
        // Only the target changes here; RotateModel applies it later in the frame step. Wrapping
        // keeps it from growing: with the default 180 the y angle goes 0, 180, then 360 wrapped to
        // 0.
        _targetModelRotation += ModelRotationValue;
        _targetModelRotation = {eng::FMod(_targetModelRotation.x, 360.0f),
                                eng::FMod(_targetModelRotation.y, 360.0f),
                                eng::FMod(_targetModelRotation.z, 360.0f)};
    }
}

void Character::ForceSpawnDirection() {
    if (DirectionOnSpawn == SpawnFacingDirections::Default || _spawnDirectionForced) return;
    // Counts as used even when the character already faces that way and Face has nothing to turn.
    // A later revive then keeps the current facing until Reset clears the flag.
    _spawnDirectionForced = true;
    Face(DirectionOnSpawn == SpawnFacingDirections::Left ? FacingDirections::Left : FacingDirections::Right);
}

void Character::Face(FacingDirections facingDirection) {
    if ((facingDirection == FacingDirections::Right && !_isFacingRight) ||
        (facingDirection == FacingDirections::Left && _isFacingRight)) {
        // Forced, so the turn happens even with both model options off, where a plain Flip would
        // return and leave the facing as it was.
        Flip(true);
    }
}

void Character::Reset() {
    // Nothing turns here; the direction is applied by the next ForceSpawnDirection, from
    // Initialization or OnRevive.
    _spawnDirectionForced = false;
    for (const eng::Ref<CharacterAbility>& ability : _characterAbilities) {
        if (CharacterAbility* enabled = Enabled(ability)) enabled->ResetAbility();
    }
}

void Character::OnRevive() {
    ForceSpawnDirection();
    SwitchLivingBehaviours(true);
}

void Character::OnDeath() { SwitchLivingBehaviours(false); }

void Character::SwitchLivingBehaviours(bool enabled) {
    SetBehaviourEnabled(_aiBrain, enabled);
    SetBehaviourEnabled(_damageOnTouch, enabled);
}

void Character::OnEnable() {
    Health* health = _health.Get();
    if (health == nullptr) return;
    const eng::Ref<Character> self(this);
    _reviveToken = health->OnRevive.Add(eng::Bind(self, &Character::OnRevive));
    _deathToken = health->OnDeath.Add(eng::Bind(self, &Character::OnDeath));
    // Remembers which health the two tokens belong to, so OnDisable removes them from that one
    // even if _health has been reassigned in between.
    _hookedHealth = _health;
}

void Character::OnDisable() {
    if (Health* health = _hookedHealth.Get()) {
        health->OnRevive.Remove(_reviveToken);
        health->OnDeath.Remove(_deathToken);
    }
    // Forgetting the health and the tokens makes a second OnDisable do nothing and lets OnEnable
    // hook afresh.
    _hookedHealth = nullptr;
    _reviveToken = _deathToken = {};
}

}  // namespace character
