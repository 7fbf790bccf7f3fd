#pragma once

#include "engine/math/Vector2.h"

namespace eng {

/// Where the back buffer goes in a window: scaled by a whole number and centred, the rest of the window
/// black. Window coordinates are pixels from the top-left corner; back-buffer coordinates are pixels from
/// the bottom-left corner, as screen positions are. Pure arithmetic, so the window and the input backend
/// agree on one layout.
class Presenter {
public:
    Presenter() = default;
    Presenter(int bufferWidth, int bufferHeight, int windowWidth, int windowHeight, int requestedScale) {
        Layout(bufferWidth, bufferHeight, windowWidth, windowHeight, requestedScale);
    }

    /// Lays the buffer out again: the requested scale (values below 1 count as 1), lowered while the
    /// scaled picture would not fit the window, never below 1; then the offset that centres it. A window
    /// smaller than the buffer itself crops the picture evenly (negative offsets). Sizes below 0 count
    /// as 0.
    void Layout(int bufferWidth, int bufferHeight, int windowWidth, int windowHeight, int requestedScale);

    /// The whole number each back-buffer pixel is magnified by.
    int scale() const { return _scale; }
    /// Window pixels from the window's left edge / top edge to the picture's left / top edge.
    int offsetX() const { return _offsetX; }
    int offsetY() const { return _offsetY; }
    /// The picture's size in window pixels.
    int pictureWidth() const { return _bufferWidth * _scale; }
    int pictureHeight() const { return _bufferHeight * _scale; }
    int bufferWidth() const { return _bufferWidth; }
    int bufferHeight() const { return _bufferHeight; }

    /// A window position to a back-buffer position. The mapping is continuous: the picture's top-left
    /// corner gives (0, bufferHeight) and its bottom-right corner (bufferWidth, 0), so the centre of a
    /// window pixel (x + 0.5, y + 0.5) lands inside the back-buffer pixel drawn there. Positions in the
    /// borders map outside the buffer; nothing is clamped.
    Vector2 WindowToScreen(float x, float y) const;

private:
    int _bufferWidth = 0;
    int _bufferHeight = 0;
    int _scale = 1;
    int _offsetX = 0;
    int _offsetY = 0;
};

}  // namespace eng
