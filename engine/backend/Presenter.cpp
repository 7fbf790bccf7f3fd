#include "engine/backend/Presenter.h"

#include <algorithm>

namespace eng {

void Presenter::Layout(int bufferWidth, int bufferHeight, int windowWidth, int windowHeight,
                       int requestedScale) {
    _bufferWidth = std::max(bufferWidth, 0);
    _bufferHeight = std::max(bufferHeight, 0);
    windowWidth = std::max(windowWidth, 0);
    windowHeight = std::max(windowHeight, 0);
    // The largest whole scale that fits, capped by the requested one. Divisions, not products, so a
    // huge requested scale cannot overflow.
    int fits = requestedScale;
    if (_bufferWidth > 0) fits = std::min(fits, windowWidth / _bufferWidth);
    if (_bufferHeight > 0) fits = std::min(fits, windowHeight / _bufferHeight);
    _scale = std::max(fits, 1);
    // Half the spare pixels on each side, the odd one on the right / bottom; negative when the
    // picture is larger than the window, which crops it evenly.
    _offsetX = (windowWidth - pictureWidth()) / 2;
    _offsetY = (windowHeight - pictureHeight()) / 2;
}

Vector2 Presenter::WindowToScreen(float x, float y) const {
    const float scale = static_cast<float>(_scale);
    const float fromLeft = (x - static_cast<float>(_offsetX)) / scale;
    const float fromTop = (y - static_cast<float>(_offsetY)) / scale;
    return {fromLeft, static_cast<float>(_bufferHeight) - fromTop};
}

}  // namespace eng
