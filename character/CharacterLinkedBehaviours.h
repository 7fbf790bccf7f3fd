#pragma once

namespace character {

// Behaviours of a character's object that only act while it lives: the character disables them when it
// dies and enables them again when it is revived. The combat layer's brain and damage zone implement
// them; each must be an engine behaviour, since the character switches its `enabled` flag.

/// The character's enemy brain.
class IAiBrain {
public:
    virtual ~IAiBrain() = default;
};

/// The damage zone carried by the character itself.
class IDamageOnTouch {
public:
    virtual ~IDamageOnTouch() = default;
};

}  // namespace character
