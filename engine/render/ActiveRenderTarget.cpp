/*
 * Both accessors go through one function-local slot, created on first use, so either may be called
 * first.
 */
#include "engine/render/ActiveRenderTarget.h"

#include "engine/core/StaticState.h"

namespace eng {

namespace {

raster::Framebuffer*& Active() {
    static StaticState<raster::Framebuffer*> active;
    return active.get();
}

}  // namespace

raster::Framebuffer* ActiveRenderTarget() { return Active(); }

void SetActiveRenderTarget(raster::Framebuffer* target) { Active() = target; }

}  // namespace eng
