#pragma once

#include <vector>

#include "demo/RunRecorder.h"

namespace demo {

/// The moments of the levels a headless run pictures, each found from the scene's state or events:
/// - Level2 "inventory": the first frame with the inventory panel open and fully shown;
/// - Level2 "shake": the third frame after the one in which the Hero is first hurt;
/// - Arena "wave": the first frame with four live wave spawns;
/// - Arena "zoom": the first frame at the zoom zone's camera size;
/// - Arena "upgrade": the frame the upgrade panel pauses the game.
std::vector<PictureMoment> GamePictureMoments();

}  // namespace demo
