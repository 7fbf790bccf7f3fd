#include "engine/render/raster/Sampler.h"

#include <algorithm>
#include <cstring>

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

namespace {

using namespace detail;

// The per-column work of the last row sampled, reused by the next row with the same column key.
constexpr int kMaxColumns = 256;
struct ColumnTaps {
    std::uint64_t key = 0;
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int count = 0;
    SampleWrap wrap = SampleWrap::Repeat;
    SampleFilter filter = SampleFilter::Bilinear;
    std::int32_t i0[kMaxColumns];
    std::int32_t i1[kMaxColumns];
    F4 wx[kMaxColumns];  // (1 - t, t, 1 - t, t) of each column
    // Bilinear, four channels, when the columns read at most count + 1 texels (magnified or 1:1): i0
    // and i1 count from `low`, and the two tapped rows are kept unpacked.
    bool cached = false;
    int low = 0;
    int width0 = 0;  // texels in the cached rows
    int rows[2] = {-1, -1};
    int topIndex = 0;  // which of `unpacked` holds rows[0]
    F4 unpacked[2][kMaxColumns + 1];
    // For one-channel rows: the column weights by tap, and each column's four texels of that channel
    // from the unpacked rows (channelRows, or -1 when not gathered), so a row is sums of products alone.
    bool weightsSplit = false;
    int channelRows[2] = {-1, -1};
    int channelOf = -1;
    float weights[4][kMaxColumns];
    float texels[4][kMaxColumns];

    bool Matches(const ImageView& image, std::uint64_t columns, int n) const {
        return columns != 0 && key == columns && pixels == image.pixels && width == image.width &&
               wrap == image.wrap && filter == image.filter && count == n;
    }
    void Keep(const ImageView& image, std::uint64_t columns, int n) {
        key = columns;
        pixels = image.pixels;
        width = image.width;
        wrap = image.wrap;
        filter = image.filter;
        count = n;
    }
};
// Two sets, so a program sampling two textures a row (an image and its mask) keeps both; the set
// used longer ago makes way for a new row.
ColumnTaps gColumns[2];
int gLastSet = 0;
std::uint64_t gNextColumnKey = 0;

ColumnTaps& TapsFor(const ImageView& image, std::uint64_t columns, int n) {
    // Neither matching, the older set is taken.
    const int set = gColumns[gLastSet].Matches(image, columns, n) ? gLastSet : gLastSet ^ 1;
    gLastSet = set;
    return gColumns[set];
}

[[gnu::always_inline]] inline void Store(F4 c, Color& out) { out = ToColor(c); }

template <int Channels, SampleWrap Wrap>
void PointRow(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count, Color* out,
              std::uint64_t columns) {
    ColumnTaps& taps = TapsFor(image, columns, count);
    if (!taps.Matches(image, columns, count)) {
        for (int i = 0; i < count; ++i) taps.i0[i] = PointTexel(u[i], image.width, Wrap) * Channels;
        taps.Keep(image, columns, count);
    }
    const std::size_t stride = static_cast<std::size_t>(image.width) * Channels;
    std::int64_t lastV = 0;
    const std::uint8_t* row = image.pixels;
    for (int i = 0; i < count; ++i) {
        if (i == 0 || v[i] != lastV) {
            lastV = v[i];
            row = image.pixels + static_cast<std::size_t>(PointTexel(v[i], image.height, Wrap)) * stride;
        }
        const std::uint8_t* p = row + taps.i0[i];
        Store(Channels == 1 ? F4{1.0f, 1.0f, 1.0f, kUnit.values[*p]} : Unpack(p), out[i]);
    }
}

// Brings the unpacked rows up to (row0, row1), unpacking only a row not kept already.
inline void CacheRows(const ImageView& image, int row0, int row1, ColumnTaps& taps) {
    if (taps.rows[0] == row0 && taps.rows[1] == row1) return;
    const auto unpack = [&](int row, F4* into) {
        const std::uint8_t* p =
            image.pixels + (static_cast<std::size_t>(row) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(taps.low)) *
                               4;
        for (int j = 0; j < taps.width0; ++j) into[j] = Unpack(p + static_cast<std::size_t>(j) * 4);
    };
    if (taps.rows[1] == row0 && taps.rows[1] >= 0) {
        // Moving up a row: the old bottom is the new top.
        taps.topIndex ^= 1;
        if (row1 != row0) unpack(row1, taps.unpacked[taps.topIndex ^ 1]);
    } else {
        unpack(row0, taps.unpacked[taps.topIndex]);
        if (row1 != row0) unpack(row1, taps.unpacked[taps.topIndex ^ 1]);
    }
    if (row1 == row0) {
        const int bottom = taps.topIndex ^ 1;
        std::copy(taps.unpacked[taps.topIndex], taps.unpacked[taps.topIndex] + taps.width0,
                  taps.unpacked[bottom]);
    }
    taps.rows[0] = row0;
    taps.rows[1] = row1;
}

template <SampleWrap Wrap>
void CachedBilinearRow(const ImageView& image, const std::int64_t* v, int count, Color* __restrict out,
                       ColumnTaps& taps) {
    const std::int32_t* __restrict i0 = taps.i0;
    const std::int32_t* __restrict i1 = taps.i1;
    const F4* __restrict wx = taps.wx;
    int i = 0;
    while (i < count) {
        // One run of equal v: the rows are brought in, then the run is shaded from them alone.
        const std::int64_t rowV = v[i];
        int end = i + 1;
        while (end < count && v[end] == rowV) ++end;
        const BilinearTaps y = BilinearAxis(rowV, image.height, Wrap);
        const F4 wy{1.0f - y.t, 1.0f - y.t, y.t, y.t};
        CacheRows(image, y.i0, y.i1, taps);
        const F4* __restrict top = taps.unpacked[taps.topIndex];
        const F4* __restrict bottom = taps.unpacked[taps.topIndex ^ 1];
        for (; i < end; ++i) {
            const int x0 = i0[i], x1 = i1[i];
            const F4 w = wx[i] * wy;
            Store(top[x0] * w[0] + top[x1] * w[1] + bottom[x0] * w[2] + bottom[x1] * w[3], out[i]);
        }
    }
}

// The per-column taps of a bilinear row, reused when the key matches.
template <int Channels, SampleWrap Wrap>
ColumnTaps& BilinearColumns(const ImageView& image, const std::int64_t* u, int count, std::uint64_t columns) {
    ColumnTaps& taps = TapsFor(image, columns, count);
    if (!taps.Matches(image, columns, count)) {
        int low = image.width, high = -1;
        for (int i = 0; i < count; ++i) {
            const BilinearTaps x = BilinearAxis(u[i], image.width, Wrap);
            taps.i0[i] = x.i0;
            taps.i1[i] = x.i1;
            taps.wx[i] = F4{1.0f - x.t, x.t, 1.0f - x.t, x.t};
            low = std::min({low, x.i0, x.i1});
            high = std::max({high, x.i0, x.i1});
        }
        taps.Keep(image, columns, count);
        taps.cached = Channels == 4 && columns != 0 && high - low + 1 <= count + 1;
        taps.rows[0] = taps.rows[1] = -1;
        taps.weightsSplit = false;
        taps.channelRows[0] = taps.channelRows[1] = -1;
        if (taps.cached) {
            taps.low = low;
            taps.width0 = high - low + 1;
            for (int i = 0; i < count; ++i) {
                taps.i0[i] -= low;
                taps.i1[i] -= low;
            }
        }
    }
    return taps;
}

// One channel of CachedBilinearRow, with the same sums. The texels of each column are gathered once
// for a pair of image rows (a magnified image keeps the pair for several rows), so each pixel is four
// products and three sums from contiguous arrays.
template <int Channel, SampleWrap Wrap>
void CachedBilinearChannel(const ImageView& image, const std::int64_t* v, int count, float* __restrict out,
                           ColumnTaps& taps) {
    if (!taps.weightsSplit) {
        for (int i = 0; i < taps.count; ++i)
            for (int k = 0; k < 4; ++k) taps.weights[k][i] = taps.wx[i][k];
        taps.weightsSplit = true;
    }
    const float* __restrict wx0 = taps.weights[0];
    const float* __restrict wx1 = taps.weights[1];
    const float* __restrict wx2 = taps.weights[2];
    const float* __restrict wx3 = taps.weights[3];
    const float* __restrict t0 = taps.texels[0];
    const float* __restrict t1 = taps.texels[1];
    const float* __restrict b0 = taps.texels[2];
    const float* __restrict b1 = taps.texels[3];
    int i = 0;
    while (i < count) {
        const std::int64_t rowV = v[i];
        int end = i + 1;
        // Four at a time first: a blit's row is one run.
        while (end + 4 <= count &&
               ((v[end] ^ rowV) | (v[end + 1] ^ rowV) | (v[end + 2] ^ rowV) | (v[end + 3] ^ rowV)) == 0)
            end += 4;
        while (end < count && v[end] == rowV) ++end;
        const BilinearTaps y = BilinearAxis(rowV, image.height, Wrap);
        const float wy0 = 1.0f - y.t, wy1 = y.t;
        if (taps.channelRows[0] != y.i0 || taps.channelRows[1] != y.i1 || taps.channelOf != Channel) {
            CacheRows(image, y.i0, y.i1, taps);
            const F4* top = taps.unpacked[taps.topIndex];
            const F4* bottom = taps.unpacked[taps.topIndex ^ 1];
            for (int j = 0; j < taps.count; ++j) {
                const int x0 = taps.i0[j], x1 = taps.i1[j];
                taps.texels[0][j] = top[x0][Channel];
                taps.texels[1][j] = top[x1][Channel];
                taps.texels[2][j] = bottom[x0][Channel];
                taps.texels[3][j] = bottom[x1][Channel];
            }
            taps.channelRows[0] = y.i0;
            taps.channelRows[1] = y.i1;
            taps.channelOf = Channel;
        }
        const F4 wy0s = Splat(wy0), wy1s = Splat(wy1);
        const auto load = [](const float* p) {
            F4 x;
            std::memcpy(&x, p, sizeof x);
            return x;
        };
        for (; i + 4 <= end; i += 4) {
            const F4 sum = load(t0 + i) * (load(wx0 + i) * wy0s) + load(t1 + i) * (load(wx1 + i) * wy0s) +
                           load(b0 + i) * (load(wx2 + i) * wy1s) + load(b1 + i) * (load(wx3 + i) * wy1s);
            std::memcpy(out + i, &sum, sizeof sum);
        }
        for (; i < end; ++i) {
            const float w0 = wx0[i] * wy0, w1 = wx1[i] * wy0, w2 = wx2[i] * wy1, w3 = wx3[i] * wy1;
            out[i] = t0[i] * w0 + t1[i] * w1 + b0[i] * w2 + b1[i] * w3;
        }
    }
}

template <int Channels, SampleWrap Wrap>
void BilinearRow(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count, Color* out,
                 std::uint64_t columns) {
    ColumnTaps& taps = BilinearColumns<Channels, Wrap>(image, u, count, columns);
    if (Channels == 4 && taps.cached) {
        CachedBilinearRow<Wrap>(image, v, count, out, taps);
        return;
    }
    ImageView fixed = image;
    fixed.channels = Channels;
    // The vertical taps are worked out once per run of equal v (a whole row of a rectangle).
    std::int64_t lastV = 0;
    BilinearTaps y{0, 0, 0.0f};
    F4 wy{};
    int row0 = 0, row1 = 0;  // first texel of each tapped row
    for (int i = 0; i < count; ++i) {
        if (i == 0 || v[i] != lastV) {
            y = BilinearAxis(v[i], image.height, Wrap);
            lastV = v[i];
            row0 = y.i0 * image.width;
            row1 = y.i1 * image.width;
            wy = F4{1.0f - y.t, 1.0f - y.t, y.t, y.t};
        }
        const int x0 = taps.i0[i], x1 = taps.i1[i];
        F4 a, b, c, d;
        if (Channels == 4 && x1 == x0 + 1) {
            // Neighbouring texels: one load a row.
            Unpack2(image.pixels + static_cast<std::size_t>(row0 + x0) * 4, a, b);
            Unpack2(image.pixels + static_cast<std::size_t>(row1 + x0) * 4, c, d);
        } else {
            a = LoadTexel(fixed, x0, y.i0);
            b = LoadTexel(fixed, x1, y.i0);
            c = LoadTexel(fixed, x0, y.i1);
            d = LoadTexel(fixed, x1, y.i1);
        }
        // (w00, w10, w01, w11), each product as SampleBilinear forms it.
        const F4 w = taps.wx[i] * wy;
        Store(a * w[0] + b * w[1] + c * w[2] + d * w[3], out[i]);
    }
}

template <int Channels>
void SampleRowAs(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count, Color* out,
                 std::uint64_t columns) {
    const bool clamp = image.wrap == SampleWrap::Clamp;
    if (image.filter == SampleFilter::Point) {
        clamp ? PointRow<Channels, SampleWrap::Clamp>(image, u, v, count, out, columns)
              : PointRow<Channels, SampleWrap::Repeat>(image, u, v, count, out, columns);
    } else {
        clamp ? BilinearRow<Channels, SampleWrap::Clamp>(image, u, v, count, out, columns)
              : BilinearRow<Channels, SampleWrap::Repeat>(image, u, v, count, out, columns);
    }
}

template <SampleWrap Wrap>
bool CachedChannelRow(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count,
                      int channel, float* out, std::uint64_t columns) {
    ColumnTaps& taps = BilinearColumns<4, Wrap>(image, u, count, columns);
    if (!taps.cached) return false;
    switch (channel) {
        case 0:
            CachedBilinearChannel<0, Wrap>(image, v, count, out, taps);
            break;
        case 1:
            CachedBilinearChannel<1, Wrap>(image, v, count, out, taps);
            break;
        case 2:
            CachedBilinearChannel<2, Wrap>(image, v, count, out, taps);
            break;
        default:
            CachedBilinearChannel<3, Wrap>(image, v, count, out, taps);
            break;
    }
    return true;
}

}  // namespace

void SampleFixedRowChannel(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count,
                           int channel, float* out, std::uint64_t columns) {
    channel = channel < 0 ? 0 : (channel > 3 ? 3 : channel);
    if (!image.empty() && image.channels == 4 && image.filter == SampleFilter::Bilinear && columns != 0 &&
        count <= kMaxColumns) {
        const bool done =
            image.wrap == SampleWrap::Clamp
                ? CachedChannelRow<SampleWrap::Clamp>(image, u, v, count, channel, out, columns)
                : CachedChannelRow<SampleWrap::Repeat>(image, u, v, count, channel, out, columns);
        if (done) return;
    }
    // Every other case samples whole colours and keeps the channel.
    Color row[kMaxColumns];
    for (int first = 0; first < count; first += kMaxColumns) {
        const int n = std::min(kMaxColumns, count - first);
        SampleFixedRow(image, u + first, v + first, n, row, count <= kMaxColumns ? columns : 0);
        for (int i = 0; i < n; ++i) out[first + i] = row[i][channel];
    }
}

std::uint64_t NewColumnKey() { return ++gNextColumnKey; }

void SampleFixedRow(const ImageView& image, const std::int64_t* u, const std::int64_t* v, int count,
                    Color* out, std::uint64_t columns) {
    if (image.empty()) {
        for (int i = 0; i < count; ++i) out[i] = Color::white();
        return;
    }
    // Longer rows go in pieces, without reuse.
    if (count > kMaxColumns) columns = 0;
    for (int first = 0; first < count; first += kMaxColumns) {
        const int n = std::min(kMaxColumns, count - first);
        image.channels == 1 ? SampleRowAs<1>(image, u + first, v + first, n, out + first, columns)
                            : SampleRowAs<4>(image, u + first, v + first, n, out + first, columns);
    }
}

}  // namespace eng::raster
