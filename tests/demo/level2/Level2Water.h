#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "demo/levels/LevelBuilder.h"

namespace demo::test {

/// The second level's water as the frame a picture was written in left it.
struct PicturedWater {
    std::string picture;
    /// Per animated quad of the water layer, the frame (0, 1 or 2: tiles Water0 to Water2) its chunk's
    /// mesh shows; -1 for a quad showing none of them.
    std::vector<int> shown;
    /// The unscaled clock, which is the real-time clock in a fixed-step run, and the scaled one.
    double realClock = 0.0;
    double gameClock = 0.0;
};

/// The active level's water and the clocks now.
PicturedWater WaterAsPictured(std::string picture);

/// The frame the water shows `seconds` into the real-time clock: floor(t x frames a second) mod 3.
inline int WaterFrameAt(double seconds) {
    return static_cast<int>(std::floor(seconds * levels::LevelLayerLayout::kWaterFramesPerSecond)) % 3;
}

/// Each of the second level's pictures among `pictured` (the four of a run through it) shows every
/// water cell at the frame of the real-time clock; and the pictures fall on different frames, one
/// where the game clock would give another, so a still or game-clocked water fails.
void ExpectTheWaterOfTheRealClock(const std::vector<PicturedWater>& pictured);

}  // namespace demo::test
