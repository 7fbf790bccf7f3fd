#pragma once

namespace game {

/// Adds to the game's banked points outside the level-end banking (rewards, shop refunds).
class PointsBank {
public:
    /// Banked points + amount (wrapping like every stored int), then the interface animates its
    /// level bar from the points banked before to the new total.
    static void AddBankedPoints(int amount);
};

}  // namespace game
