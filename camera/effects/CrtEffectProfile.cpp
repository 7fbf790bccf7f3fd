/*
 * Fills default textures and releases materials across a profile's passes. Filling also makes the
 * material of each pass with texture fields, since the default is read through it; OnDestroy
 * releases these and the scan lines' second material.
 */
#include "camera/effects/CrtEffectProfile.h"

namespace camera {

void CrtEffectProfile::RefreshDefaults() {
    noise.FillDefaultTextures();
    scanlines.FillDefaultTextures();
    twoTexture.FillDefaultTextures();
    colorAdjust.FillDefaultTextures();
    texture.FillDefaultTextures();
    pixelGrid.FillDefaultTextures();
    textureOverlay.FillDefaultTextures();
}

void CrtEffectProfile::OnDestroy() {
    noise.ReleaseMaterials();
    scanlines.ReleaseMaterials();
    twoTexture.ReleaseMaterials();
    colorAdjust.ReleaseMaterials();
    texture.ReleaseMaterials();
    pixelGrid.ReleaseMaterials();
    textureOverlay.ReleaseMaterials();
}

}  // namespace camera
