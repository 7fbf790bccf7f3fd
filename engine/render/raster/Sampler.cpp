#include "engine/render/raster/Sampler.h"

#include "engine/render/Texture2D.h"

namespace eng::raster {

ImageView ImageView::Of(const Texture2D& texture) {
    ImageView view;
    view.pixels = texture.rawData().data();
    view.width = texture.width();
    view.height = texture.height();
    view.channels = texture.bytesPerPixel();
    view.filter = texture.filterMode() == FilterMode::Point ? SampleFilter::Point : SampleFilter::Bilinear;
    view.wrap = texture.wrapMode() == TextureWrapMode::Clamp ? SampleWrap::Clamp : SampleWrap::Repeat;
    return view;
}

}  // namespace eng::raster
