#pragma once

namespace character {

// What the jump reads of the abilities it may share a character with. Each is optional: the jump looks
// them up once at initialisation, through these interfaces, and skips a test whose ability is missing.
// The abilities themselves implement them.

/// The crouch ability: whether something above keeps the crouched character from standing up.
class IJumpCrouchSibling {
public:
    virtual ~IJumpCrouchSibling() = default;
    virtual bool InATunnel() const = 0;
};

/// The button-activation ability: a character standing in a button-activated zone may be kept from
/// jumping, so that the jump input can be used by the zone.
class IJumpButtonActivationSibling {
public:
    virtual ~IJumpButtonActivationSibling() = default;
    /// The ability's own permitted flag.
    virtual bool ButtonActivationPermitted() const = 0;
    /// Its setting that keeps the character from jumping inside a zone.
    virtual bool PreventsJumpInButtonActivatedZone() const = 0;
    /// Whether the character stands in a button-activated zone.
    virtual bool InButtonActivatedZone() const = 0;
};

/// The ladder ability: a jump from a ladder gets the character off it first.
class IJumpLadderSibling {
public:
    virtual ~IJumpLadderSibling() = default;
    virtual void GetOffTheLadder() = 0;
};

/// The wall-jump ability: it handles the jump input while the character clings to a wall, and a wall
/// jump of this frame must not be followed by a jump in the same frame.
class IJumpWallJumpSibling {
public:
    virtual ~IJumpWallJumpSibling() = default;
    /// True from a wall jump until the wall jump's next input pass.
    virtual bool WallJumpHappenedThisFrame() const = 0;
};

}  // namespace character
