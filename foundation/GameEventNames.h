#pragma once

namespace foundation {

/// The SWGameEvent names that several subsystems share; raisers and listeners use these, never literals.
struct GameEventNames {
    /// Asks every saving component to write its record.
    static constexpr const char* Save = "Save";
    /// Asks every saving component to read its record back.
    static constexpr const char* Load = "Load";
    static constexpr const char* InventoryOpens = "InventoryOpens";
    static constexpr const char* InventoryCloses = "InventoryCloses";
    /// Silence and resume the sound manager's looping effects.
    static constexpr const char* MuteLoopingSfx = "MuteLoopingSfx";
    static constexpr const char* UnmuteLoopingSfx = "UnmuteLoopingSfx";
};

}  // namespace foundation
