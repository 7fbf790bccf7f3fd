#pragma once

#include "engine/render/raster/Framebuffer.h"

namespace eng {

/// The framebuffer being drawn into: the screen's back buffer unless a render target is active; null
/// when nothing is drawn. Texture2D::ReadPixels reads from it. Not owned; whoever sets it keeps it
/// alive while it is set. Reset to null with the static state.
raster::Framebuffer* ActiveRenderTarget();
void SetActiveRenderTarget(raster::Framebuffer* target);

}  // namespace eng
