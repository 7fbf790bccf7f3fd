/*
 * Tests two brushes whose drawn tile depends on something besides the cell: one steps through
 * frames by the real-time clock, the other draws a candidate with a weighted random pick. Frame
 * tests set the clock and then read either the brush or the UVs a chunk writes for its registered
 * animated quads. Random tests script the raw words behind the draw, so a pick can be predicted
 * exactly. Several tests cover both at once, checking which brush id a cell ends up storing, since
 * that and the chunk's animated list decide whether the cell keeps moving.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "tests/tilemap/brushes/BrushFixture.h"
#include "tilemap/brushes/AnimatedBrush.h"
#include "tilemap/brushes/FourNeighbourBrush.h"
#include "tilemap/brushes/RandomBrush.h"

namespace tilemap::test {
namespace {

using eng::Vector2;

// Shorthand for a packed cell word. As a table or frame entry a non-zero brush id links to another
// brush; as a painted cell the brush id names the owner, and tile 0xFFFF stands for a tile still
// to be chosen by a refresh.
constexpr std::uint32_t W(int tileId, int brushId, TileFlags flags = TileFlags::None) {
    return TileData::Compose(tileId, brushId, flags);
}

/// Counts how often the frame rectangle is computed.
class CountingAnimatedBrush : public AnimatedBrush {
    ENG_ASSET(CountingAnimatedBrush, AnimatedBrush)
public:
    int uvCalls = 0;
    // Forwards to the base after counting, so the corners under test stay real. The count works
    // because the padding code reaches the rectangle through this virtual call.
    eng::Rect GetAnimUV() override {
        ++uvCalls;
        return AnimatedBrush::GetAnimUV();
    }
};

class AnimatedBrushTest : public BrushTest {
protected:
    /// 4 frames per second over tiles 0, 1 and 2.
    template <class B = AnimatedBrush>
    eng::Ref<B> AddAnimated() {
        eng::Ref<B> brush = Add<B>();
        brush->animFrames = {{W(0, 0), {}}, {W(1, 0), {}}, {W(2, 0), {}}};
        return brush;
    }
    // Refreshes the animated quads for the current clock, then copies four UVs per quad, starting
    // at 4 * quad. The result is a copy because a later update rewrites the mesh's UVs. The corner
    // order is bottom-left, bottom-right, top-left, top-right; the quad must already exist in
    // chunk (0, 0).
    std::vector<Vector2> QuadUVs(int quad) {
        TilemapChunk& chunk = ChunkAt(0, 0);
        chunk.UpdateAnimatedTiles();
        const std::vector<Vector2>& uv = chunk.MeshFilter()->sharedMesh()->uv();
        return {uv.begin() + 4 * quad, uv.begin() + 4 * quad + 4};
    }
};

TEST_F(AnimatedBrushTest, FramesFollowTheRealTimeClock) {
    const eng::Ref<AnimatedBrush> brush = AddAnimated();
    struct Case {
        double seconds;
        int frame;
    };
    // The frame is floor(seconds * 4) modulo 3: 0.8 s gives 3, which wraps to 0, and 1.05 s gives
    // 4, which wraps to 1. The times stay off exact frame borders.
    for (const Case c : {Case{0.3, 1}, Case{0.6, 2}, Case{0.8, 0}, Case{1.05, 1}}) {
        SetRealTime(c.seconds);
        EXPECT_EQ(brush->GetAnimFrameIdx(), c.frame) << c.seconds;
        EXPECT_EQ(brush->PreviewTileData(), W(c.frame, 0)) << c.seconds;
        EXPECT_EQ(brush->GetAnimTileData(), W(c.frame, 0)) << c.seconds;
    }
    // Time scale and pause do not stop it.
    world.SetTimeScale(0.0f);
    SetRealTime(1.3);
    EXPECT_EQ(brush->GetAnimFrameIdx(), 2);

    // Frame 2 is current at 1.3 s, since floor(5.2) is 5 and 5 mod 3 is 2. Tile 2's rectangle
    // starts at (0.5, 0.5), so the offset moves it to (1.0, 0.25) without wrapping into 0..1 and
    // leaves its size alone.
    brush->animFrames[2].uvOffset = Vector2(0.5f, -0.25f);
    EXPECT_EQ(brush->GetAnimUV(), eng::Rect(1.0f, 0.25f, 0.25f, 0.5f)) << "tile 2 moved by the offset";
    brush->animFrames[2].tileData = W(0xFFFF, 0);
    EXPECT_EQ(brush->GetAnimUV(), eng::Rect()) << "no tile";
    brush->animFrames[2].tileData = W(999, 0);
    EXPECT_EQ(brush->GetAnimUV(), eng::Rect()) << "no tile record";
}

TEST_F(AnimatedBrushTest, WithoutFramesAndRefreshFrame) {
    const eng::Ref<AnimatedBrush> empty = Add<AnimatedBrush>();
    SetRealTime(0.3);
    EXPECT_EQ(empty->PreviewTileData(), 0xFFFFu);
    EXPECT_EQ(empty->GetAnimTileData(), TileData::kEmpty);
    EXPECT_EQ(empty->GetAnimFrameIdx(), 0);
    EXPECT_EQ(empty->GetAnimUV(), eng::Rect());
    // With no frame to take a tile from, a refresh must hand the word back unchanged, brush id
    // included.
    EXPECT_EQ(empty->Refresh(tilemap, 0, 0, W(7, 1)), W(7, 1));
    EXPECT_TRUE(empty->IsAnimated());

    const eng::Ref<AnimatedBrush> brush = AddAnimated();
    brush->animFrames[0].tileData = W(5, 0, TileFlags::FlipVertical);
    const std::uint32_t cell = W(0xFFFF, 2, TileFlags::Rotate90);
    // The tile comes from frame refreshFrameIdx, 0 by default, and not from the clock, which
    // stands in frame 1 at 0.3 s. The cell keeps its own brush id 2, and the flags of frame and
    // cell are combined.
    EXPECT_EQ(brush->Refresh(tilemap, 0, 0, cell), W(5, 2, TileFlags::FlipVertical | TileFlags::Rotate90));
    // Just below and just past the three frames: an index out of range leaves the cell as it was.
    for (const int index : {-1, 3}) {
        brush->refreshFrameIdx = index;
        EXPECT_EQ(brush->Refresh(tilemap, 0, 0, cell), cell) << index;
    }
}

TEST_F(AnimatedBrushTest, ChunkQuadsShowTheCurrentFrame) {
    const eng::Ref<AnimatedBrush> brush = AddAnimated();
    Paint({{0, 0}}, 1);
    ASSERT_EQ(ChunkAt(0, 0).animatedTiles.size(), 1u);
    SetRealTime(0.3);
    EXPECT_EQ(QuadUVs(0), (std::vector<Vector2>{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0.5f, 1}}));

    // Changed while frame 1's corners were the last ones computed. Showing frame 2 first makes the
    // brush compute frame 1 again at 1.05 s, where the flip appears as swapped left and right U
    // values.
    brush->animFrames[1].tileData = W(1, 0, TileFlags::FlipHorizontal);
    SetRealTime(0.6);
    EXPECT_EQ(QuadUVs(0), (std::vector<Vector2>{{0.5f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1}, {0.75f, 1}}));
    SetRealTime(1.05);
    EXPECT_EQ(QuadUVs(0), (std::vector<Vector2>{{0.5f, 0.5f}, {0.25f, 0.5f}, {0.5f, 1}, {0.25f, 1}}));

    // Stepping frames with the clock moving on: the quad changes with the frame.
    SetRealTime(1.3);
    // Here the world step alone must rewrite the UVs, so the mesh is read directly and not through
    // QuadUVs, which would do the update itself.
    world.Step();
    const std::vector<Vector2>& uv = ChunkAt(0, 0).MeshFilter()->sharedMesh()->uv();
    EXPECT_EQ(std::vector<Vector2>(uv.begin(), uv.begin() + 4),
              (std::vector<Vector2>{{0.5f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1}, {0.75f, 1}}));
}

TEST_F(AnimatedBrushTest, UVCornersAreComputedOncePerFrameIndex) {
    const eng::Ref<CountingAnimatedBrush> brush = AddAnimated<CountingAnimatedBrush>();
    SetRealTime(0.3);
    const std::array<Vector2, 4> first = brush->GetAnimUVWithPadding(0.0f);
    EXPECT_EQ(brush->uvCalls, 1);
    SetRealTime(0.45);
    // The cache is keyed by the frame only, so another padding within the frame gets the same corners.
    EXPECT_EQ(brush->GetAnimUVWithPadding(2.0f), first);
    EXPECT_EQ(brush->uvCalls, 1);
    // 0.45 s is still frame 1 (floor of 1.8), while 0.5 s is exactly the start of frame 2, which
    // forces a second computation that now uses the new padding.
    SetRealTime(0.5);
    // Horizontally 2 / 128 = 0.015625, so U runs from 0.5 + 0.015625 to 0.75 - 0.015625;
    // vertically 2 / 64 = 0.03125 is taken off both ends of 0.5..1.
    const std::array<Vector2, 4> next = brush->GetAnimUVWithPadding(2.0f);
    EXPECT_EQ(brush->uvCalls, 2);
    // Two texels of a 128 x 64 atlas in from tile 2's edges.
    EXPECT_EQ(next, (std::array<Vector2, 4>{Vector2(0.515625f, 0.53125f), Vector2(0.734375f, 0.53125f),
                                            Vector2(0.515625f, 0.96875f), Vector2(0.734375f, 0.96875f)}));
}

TEST_F(AnimatedBrushTest, AutotileEntryNamingTheAnimatedBrushAnimatesTheCell) {
    const eng::Ref<FourNeighbourBrush> terrain = Add<FourNeighbourBrush>();
    const eng::Ref<AnimatedBrush> anim = AddAnimated();
    FillTable(terrain->neighbourTiles, 100);
    // Entry 0 serves a cell without neighbours. It names the animated brush, so the refresh
    // follows the link and takes that brush's frame 0, while the stored word keeps the terrain's
    // id 1. The chunk still has to register the quad with the linked brush, or it would stay on
    // frame 0.
    terrain->neighbourTiles[0] = W(0, IdOf(anim));
    Paint({{0, 0}}, 1);
    EXPECT_EQ(tilemap->GetTileData(0, 0), W(0, 1, TileFlags::Refreshed)) << "frame 0 under its own id";
    ASSERT_EQ(ChunkAt(0, 0).animatedTiles.size(), 1u);
    EXPECT_TRUE(ChunkAt(0, 0).animatedTiles[0].brush.SameObject(anim));
    SetRealTime(0.3);
    EXPECT_EQ(QuadUVs(0), (std::vector<Vector2>{{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0.5f, 1}}));
    SetRealTime(0.6);
    EXPECT_EQ(QuadUVs(0), (std::vector<Vector2>{{0.5f, 0.5f}, {0.75f, 0.5f}, {0.5f, 1}, {0.75f, 1}}));
}

// Raw words of the uniform draw: value() = (w & 0x7FFFFF) / 8388607.
constexpr std::uint32_t kJustUnderQuarter = 2097151, kJustOverQuarter = 2097152, kHalf = 4194304;

TEST_F(BrushTest, RandomBrushPicksByWeight) {
    const eng::Ref<RandomBrush> brush = Add<RandomBrush>();
    const std::uint32_t a = W(1, 0), b = W(2, 0);
    struct Case {
        std::vector<RandomTileData> list;
        std::uint32_t raw;
        std::uint32_t expected;
    };
    // Candidates are tried in ascending weight against value * sum. With weights 3 and 1 the sum
    // is 4 and b sorts first, covering 0..1, so a value just under 0.25 gives b and one just over
    // gives a. kHalf lies slightly above one half, which is why equal weights give the second of
    // the two there.
    const std::vector<Case> cases = {
        {{{a, 3}, {b, 1}}, kJustUnderQuarter, b},
        {{{a, 3}, {b, 1}}, kJustOverQuarter, a},
        {{{a, 3}, {b, 1}}, 2181038, a},  // 0.26
        {{{a, 3}, {b, 1}}, 8388607, a},  // 1
        {{{a, 0}, {b, 0}}, 0, a},
        {{{a, 0}, {b, 0}}, kHalf, b},
        {{{a, 1}, {b, 0}, {W(3, 0), 1}}, 0, b},  // weight 0 first, chosen only at its exact boundary
        {{{a, 1}, {b, 1}, {W(3, 0), 0}}, kHalf, b},
    };
    for (const Case& c : cases) {
        brush->RandomTileList = c.list;
        // The pick works from the sorted copy, so after a change to the list that copy and the
        // weight sum must be rebuilt before drawing.
        brush->InvalidateSortedList();
        const eng::Random::ScopedRawSource draws(std::vector<std::uint32_t>{c.raw});
        EXPECT_EQ(brush->GetRandomTile(), c.expected) << "raw " << c.raw;
    }
    brush->RandomTileList = {{a, 0}, {b, 0}};
    brush->InvalidateSortedList();
    // All weights being zero leaves a tiny positive sum in place of 0.
    EXPECT_EQ(brush->sumProbabilityFactor, eng::Mathf::Epsilon);
    brush->RandomTileList = {{a, 2}, {b, 1}, {W(3, 0), 2}};
    brush->InvalidateSortedList();
    ASSERT_TRUE(brush->sortedList);
    EXPECT_EQ(brush->sortedList->at(0).tileData, b);
    EXPECT_EQ(brush->sortedList->at(1).tileData, a) << "equal weights keep their order";
    EXPECT_EQ(brush->sortedList->at(2).tileData, W(3, 0));
    EXPECT_EQ(brush->sumProbabilityFactor, 5.0f);
    // The preview gives a, although b comes first in the sorted copy.
    EXPECT_EQ(brush->PreviewTileData(), a);

    brush->RandomTileList.clear();
    brush->InvalidateSortedList();
    EXPECT_EQ(brush->GetRandomTile(), TileData::kEmpty);
    EXPECT_EQ(brush->PreviewTileData(), TileData::kEmpty);
    EXPECT_EQ(brush->Refresh(tilemap, 0, 0, W(0xFFFF, 1)), W(0xFFFF, 1)) << "no candidates";
}

TEST_F(BrushTest, RandomBrushDrawsTheMaskedFlags) {
    Add<TilesetBrush>();
    const eng::Ref<RandomBrush> brush = Add<RandomBrush>();
    ASSERT_EQ(IdOf(brush), 2);
    brush->RandomTileList = {{0x60000005u, 1}};
    // Only the two top bits are random. The drawn 5 is binary 101, or 0xA0000000 in the flag bits:
    // bit 31 is taken as set, bit 30 as clear, and bit 29 lies outside the mask, so it stays as in
    // the entry's 0x60000000. The result is 0xA0000000 plus brush 2 and tile 5.
    brush->randomizeFlagsMask = 0xC0000000u;
    const eng::Random::ScopedRawSource draws(std::vector<std::uint32_t>{0, 0xA0000000u});  // pick, then 5
    EXPECT_EQ(brush->Refresh(tilemap, 0, 0, 0x0002FFFFu), 0xA0020005u);
}

TEST_F(BrushTest, RandomAnimatedCandidateAnimatesOnlyWithOverriddenBrushId) {
    const eng::Ref<RandomBrush> brush = Add<RandomBrush>();
    const eng::Ref<AnimatedBrush> anim = Add<AnimatedBrush>();
    anim->animFrames = {{W(1, 0), {}}, {W(2, 0), {}}};
    // The candidate links to brush 2, the animated one, whose frame 0 supplies tile 1; the flip
    // comes from the candidate.
    brush->RandomTileList = {{W(0, 2, TileFlags::FlipHorizontal), 1}};
    Paint({{0, 0}}, 1);
    EXPECT_EQ(tilemap->GetTileData(0, 0), W(1, 1, TileFlags::Refreshed | TileFlags::FlipHorizontal))
        << "a still frame of the random brush";
    EXPECT_TRUE(ChunkAt(0, 0).animatedTiles.empty());

    // Now the stored word takes the candidate's brush id 2 in place of 1, so the chunk finds an
    // animated brush as the owner and registers the cell.
    brush->overrideBrushId = true;
    Paint({{0, 0}}, 1);
    EXPECT_EQ(tilemap->GetTileData(0, 0), W(1, 2, TileFlags::Refreshed | TileFlags::FlipHorizontal));
    ASSERT_EQ(ChunkAt(0, 0).animatedTiles.size(), 1u);
    EXPECT_TRUE(ChunkAt(0, 0).animatedTiles[0].brush.SameObject(anim));
    ChunkAt(0, 0).InvalidateMesh();
    tilemap->UpdateMesh();
    EXPECT_EQ(ChunkAt(0, 0).animatedTiles.size(), 1u) << "the cell now belongs to the animated brush";
}

TEST_F(BrushTest, RandomBrushConvertsOldData) {
    const eng::Ref<RandomBrush> brush = Add<RandomBrush>();
    brush->randomTiles = std::vector<std::uint32_t>{7, 9};
    // OnEnable moves the plain words into weighted entries of factor 1, empties the old field and
    // computes the sum, 1 + 1 = 2.
    brush->OnEnable();
    ASSERT_EQ(brush->RandomTileList.size(), 2u);
    EXPECT_EQ(brush->RandomTileList[0].tileData, 7u);
    EXPECT_EQ(brush->RandomTileList[1].tileData, 9u);
    EXPECT_EQ(brush->RandomTileList[0].probabilityFactor, 1.0f);
    EXPECT_EQ(brush->RandomTileList[1].probabilityFactor, 1.0f);
    EXPECT_FALSE(brush->randomTiles);
    EXPECT_EQ(brush->sumProbabilityFactor, 2.0f);

    // A list already there wins: the old words stay where they are.
    brush->randomTiles = std::vector<std::uint32_t>{11};
    brush->OnEnable();
    EXPECT_EQ(brush->RandomTileList.size(), 2u);
    EXPECT_TRUE(brush->randomTiles);
}

TEST_F(BrushTest, RandomCellIsDrawnAgainWhenAnAutotilingNeighbourIsPainted) {
    const eng::Ref<RandomBrush> brush = Add<RandomBrush>();
    brush->RandomTileList = {{W(1, 0), 1}, {W(2, 0), 1}};
    {
        // Value 0 picks the first candidate; the later source yields value 1, which picks the
        // last, so a new draw is visible as tile 2.
        const eng::Random::ScopedRawSource draws(std::vector<std::uint32_t>{0});
        Paint({{0, 0}}, 1);
    }
    EXPECT_EQ(tilemap->GetTileData(0, 0), W(1, 1, TileFlags::Refreshed));
    tilemap->UpdateMesh();
    ChunkAt(0, 0).InvalidateMesh();
    {
        const eng::Random::ScopedRawSource draws(std::vector<std::uint32_t>{8388607});
        tilemap->UpdateMesh();
        EXPECT_EQ(tilemap->GetTileData(0, 0), W(1, 1, TileFlags::Refreshed))
            << "a mesh rebuild keeps the pick";
        // Painting beside the cell clears only its Refreshed flag. The old tile 1 remains stored
        // until the next mesh update draws again.
        tilemap->SetTileData(1, 0, W(0xFFFF, 1));
        EXPECT_EQ(tilemap->GetTileData(0, 0), W(1, 1)) << "the neighbour cleared Refreshed";
        tilemap->UpdateMesh();
    }
    EXPECT_EQ(tilemap->GetTileData(0, 0), W(2, 1, TileFlags::Refreshed));
    EXPECT_EQ(tilemap->GetTileData(1, 0), W(2, 1, TileFlags::Refreshed));
}

}  // namespace
}  // namespace tilemap::test
