/*
 * Checks the demo's generated asset set against the resource system: loading by path must give
 * back the set's own sprites and atlas texture, and clips whose samples match the synthesised
 * sounds. Each test builds a TestWorld before it makes any assets, because the registered set is
 * static state that a new world resets. Within one world a repeated registration must return the
 * same objects, while a later world must get new ones. The last test checks that making assets
 * leaves the game's random state as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo/assets/GameAssets.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/Random.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"

namespace {

using demo::assets::GameAssets;
using eng::Ref;
using eng::Resources;

// Gathers the set's sprites into one list so that a single loop can check them. The members are
// named by hand, so a new sprite field has to be added here too or the shared checks pass over it.
std::vector<Ref<eng::Sprite>> AllSprites(const GameAssets& assets) {
    std::vector<Ref<eng::Sprite>> sprites(assets.player.idle.begin(), assets.player.idle.end());
    sprites.insert(sprites.end(), assets.player.walk.begin(), assets.player.walk.end());
    sprites.insert(sprites.end(), {assets.player.jump, assets.player.fall});
    sprites.insert(sprites.end(), assets.walker.begin(), assets.walker.end());
    sprites.insert(sprites.end(), assets.coin.begin(), assets.coin.end());
    sprites.insert(sprites.end(),
                   {assets.stimpack, assets.spikes, assets.checkpointInactive, assets.checkpointActive,
                    assets.levelExit, assets.platformBlock, assets.heartFull, assets.heartEmpty});
    sprites.insert(sprites.end(), assets.tiles.sprites.begin(), assets.tiles.sprites.end());
    return sprites;
}

TEST(GameAssets, RegistersEveryAssetUnderItsPathOncePerRun) {
    eng::test::TestWorld world;
    const GameAssets& assets = demo::assets::RegisterAssets();

    for (const Ref<eng::Sprite>& sprite : AllSprites(assets)) {
        // A fatal check, since the lines below dereference the sprite.
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->pixelsPerUnit(), demo::assets::kPixelsPerUnit) << sprite->name();
        EXPECT_EQ(sprite->texture()->filterMode(), eng::FilterMode::Point) << sprite->name();
    }
    EXPECT_EQ(Resources::Load<eng::Sprite>("Sprites/Player/Idle0"), assets.player.idle[0]);
    EXPECT_EQ(Resources::Load<eng::Sprite>("Sprites/Player/Walk3"), assets.player.walk[3]);
    EXPECT_EQ(Resources::Load<eng::Sprite>("Sprites/CheckpointActive"), assets.checkpointActive);
    // Tile sprites are indexed by the integer value of their TileId.
    EXPECT_EQ(Resources::Load<eng::Sprite>("Tiles/SlopeLow"),
              assets.tiles.sprites[static_cast<int>(demo::assets::TileId::SlopeLow)]);
    EXPECT_EQ(Resources::Load<eng::Texture2D>("Tiles/Atlas"), assets.tiles.texture);
    // Adding or dropping a sprite under this path changes the count, so the two have to be updated
    // together.
    EXPECT_EQ(Resources::LoadAll<eng::Sprite>("Sprites/Player").size(), 8u);

    for (int i = 0; i < demo::assets::kSoundCount; ++i) {
        const auto id = static_cast<demo::assets::SoundId>(i);
        const std::string name(demo::assets::SoundName(id));
        const Ref<eng::AudioClip> clip = Resources::Load<eng::AudioClip>("Audio/" + name);
        ASSERT_NE(clip, nullptr) << name;
        // A copy of the game's clip: the audio manager destroys the resource clips it unloads.
        EXPECT_NE(clip, assets.sounds[id]);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), demo::assets::kSampleRate);
        // The clip holds the synthesised samples.
        const std::vector<float> expected = demo::assets::SynthesiseSound(id);
        // With a single channel, samples() equals the length of the synthesised buffer. A wrong
        // length stops the test before whole buffers are compared and printed.
        ASSERT_EQ(clip->samples(), static_cast<int>(expected.size())) << name;
        EXPECT_EQ(clip->data(), expected) << name;
    }
    const Ref<eng::AudioClip> music = Resources::Load<eng::AudioClip>("Audio/Music");
    ASSERT_NE(music, nullptr);
    // Matched by contents, so this holds whether or not the resource is a separate clip.
    EXPECT_EQ(music->data(), assets.sounds.music->data());
    EXPECT_EQ(music->name(), "Music");
    EXPECT_FLOAT_EQ(music->length(), 8.0f);
    ASSERT_NE(assets.font, nullptr);
    EXPECT_TRUE(assets.font->isBitmap());

    // A second call hands back the same objects rather than making more.
    const GameAssets& again = demo::assets::RegisterAssets();
    EXPECT_EQ(again.player.idle[0], assets.player.idle[0]);
    EXPECT_EQ(again.sounds.music, assets.sounds.music);
}

// A fresh run (after the static state is reset, as each test world does) makes its own set.
TEST(GameAssets, EachRunMakesItsOwnSet) {
    // Only the number outlives the first world; no reference to its sprite is carried into the
    // second.
    int firstId = 0;
    {
        // The inner block destroys this world before the next one is built, so the two never
        // overlap.
        eng::test::TestWorld world;
        firstId = demo::assets::RegisterAssets().player.idle[0].id();
    }
    eng::test::TestWorld world;
    const GameAssets& assets = demo::assets::RegisterAssets();
    ASSERT_NE(assets.player.idle[0], nullptr);
    EXPECT_NE(assets.player.idle[0].id(), firstId);
    // The path must now lead to the second set's sprite, not to one left from the first run.
    EXPECT_EQ(Resources::Load<eng::Sprite>("Sprites/Player/Idle0"), assets.player.idle[0]);
}

TEST(GameAssets, MakingThemLeavesTheGameRandomSequenceAlone) {
    eng::test::TestWorld world;
    const eng::Random::State before = eng::Random::state();
    // Called directly, without registration, and its result dropped: only the effect on the random
    // state matters here.
    demo::assets::MakeGameAssets();
    EXPECT_EQ(eng::Random::state(), before);
}

}  // namespace
