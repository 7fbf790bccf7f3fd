#pragma once

namespace character {

/// A level object that changes the ground it sits on. A controller standing on an object carrying one
/// reads its friction (found with the allocation-free first-component lookup on the ground object).
class ISurfaceModifier {
public:
    virtual ~ISurfaceModifier() = default;
    /// Friction of the surface; the controller exposes it as its own Friction while standing on it.
    virtual float Friction() const = 0;
};

}  // namespace character
