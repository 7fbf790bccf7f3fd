#pragma once

#include <cstdint>
#include <span>

#include "engine/core/Ref.h"
#include "engine/math/RectInt.h"

namespace eng {

class Material;
class RenderTexture;
class Texture2D;

namespace raster {
class Framebuffer;
}

/// One blit of a chain: a material and its pass (-1: every pass in order).
struct BlitStep {
    Ref<Material> material;
    int pass = -1;
};

/// Full-screen drawing between textures. No call changes the active render target.
///
/// A null destination is, inside a camera's render callbacks (Camera::current() set), that camera's
/// viewport in the target it draws into; otherwise the whole back buffer (nothing when no frame is
/// drawn). Every blit marks its destination as written.
class Graphics {
public:
    /// Fills the whole destination with the source through "Engine/Blit": with equal sizes a byte copy;
    /// otherwise the source sampled with its own filter and wrap at the destination's pixel centres.
    static void Blit(Ref<Texture2D> source, Ref<RenderTexture> destination);
    /// Binds the source as _MainTex (and _MainTex_TexelSize) for this call only and runs every pass of
    /// the material's shader in order, each over the whole destination with its blend state. A null
    /// material raises ArgumentError. With the source also the destination, the passes read a snapshot.
    static void Blit(Ref<Texture2D> source, Ref<RenderTexture> destination, Ref<Material> material);
    /// As above with that pass only; a pass outside the shader's raises ArgumentOutOfRangeError.
    static void Blit(Ref<Texture2D> source, Ref<RenderTexture> destination, Ref<Material> material, int pass);

    /// Draws into the destination what blitting the source through the steps one after another (each
    /// reading what the one before wrote) gives, as one draw through the composition of the passes'
    /// tables, when every pass of every step has a table program (ShaderPass::tables) and an opaque blend
    /// (none a vertex program or run hook), the destination's area is the source's size, the source is
    /// not the destination and there are at most kMaxChainPasses passes. Returns false otherwise, or when
    /// a pass gives no table for a row; the area may then hold some of the chain's rows, so the caller
    /// draws the chain its own way over all of it.
    static bool BlitChain(Ref<Texture2D> source, Ref<RenderTexture> destination,
                          std::span<const BlitStep> steps);
    static constexpr int kMaxChainPasses = 8;

    /// Counts blits into a camera viewport or the back buffer (a null destination).
    static std::uint64_t viewportWriteCount();
};

namespace detail {

/// Where a null destination draws: the pixels and the rectangle of them; null pixels when nothing is
/// drawn.
struct BlitTarget {
    raster::Framebuffer* pixels = nullptr;
    RectInt area;
};
BlitTarget ViewportTarget();

/// Copies (equal sizes) or resamples the source over the area of the destination.
void CopyInto(const Texture2D& source, raster::Framebuffer& destination, const RectInt& area);

}  // namespace detail

}  // namespace eng
