#include "demo/assets/GameAssets.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "demo/assets/SpriteArt.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace demo::assets {

namespace {

eng::Ref<eng::Sprite> Make(SpriteArtId id) { return MakeSprite(SpriteArt(id)); }

eng::Ref<eng::AudioClip> MakeClip(std::string_view name, const std::vector<float>& samples) {
    eng::Ref<eng::AudioClip> clip =
        eng::AudioClip::Create(std::string(name), static_cast<int>(samples.size()), 1, kSampleRate);
    clip->SetData(samples, 0);
    return clip;
}

// Every grid is checked before anything is made, so a fault leaves no half-made set behind.
void CheckAllArt() {
    for (std::span<const PixelGrid> table : {AllSpriteArt(), AllTileArt(), AllHeroArt()}) {
        for (const PixelGrid& grid : table) {
            if (std::string fault = CheckGrid(grid); !fault.empty()) throw eng::ArgumentError(fault);
        }
    }
}

template <class T>
void Register(const std::string& path, eng::Ref<T> asset) {
    eng::Resources::Register(path, [asset] { return eng::Ref<eng::Object>(asset); });
}

// "Audio/<name>": a copy of the clip each time the resources have none cached. The audio manager
// unloads a resource clip (destroying it) whenever its voice stops, so handing out the game's own clip
// would leave the next load a dead one, and every direct user of the clip without sound.
// Each load makes a clip of its own that reads the one copy of the samples kept here (a song is loaded
// again at every song change).
void RegisterClip(std::string_view name, const eng::Ref<eng::AudioClip>& clip) {
    auto samples = std::make_shared<std::vector<float>>(static_cast<std::size_t>(clip->samples()));
    clip->GetData(*samples, 0);
    eng::Resources::Register(
        "Audio/" + std::string(name),
        [name = std::string(name), samples = std::shared_ptr<const std::vector<float>>(std::move(samples))] {
            return eng::Ref<eng::Object>(eng::AudioClip::CreateShared(name, samples, 1, kSampleRate));
        });
}

void RegisterPaths(const GameAssets& assets) {
    for (std::size_t i = 0; i < assets.player.idle.size(); ++i)
        Register("Sprites/Player/Idle" + std::to_string(i), assets.player.idle[i]);
    for (std::size_t i = 0; i < assets.player.walk.size(); ++i)
        Register("Sprites/Player/Walk" + std::to_string(i), assets.player.walk[i]);
    Register("Sprites/Player/Jump", assets.player.jump);
    Register("Sprites/Player/Fall", assets.player.fall);
    for (std::size_t i = 0; i < assets.walker.size(); ++i)
        Register("Sprites/Walker" + std::to_string(i), assets.walker[i]);
    for (std::size_t i = 0; i < assets.coin.size(); ++i)
        Register("Sprites/Coin" + std::to_string(i), assets.coin[i]);
    Register("Sprites/Stimpack", assets.stimpack);
    Register("Sprites/Spikes", assets.spikes);
    Register("Sprites/CheckpointInactive", assets.checkpointInactive);
    Register("Sprites/CheckpointActive", assets.checkpointActive);
    Register("Sprites/LevelExit", assets.levelExit);
    Register("Sprites/PlatformBlock", assets.platformBlock);
    Register("Sprites/HeartFull", assets.heartFull);
    Register("Sprites/HeartEmpty", assets.heartEmpty);
    Register("Tiles/Atlas", assets.tiles.texture);
    for (int i = 0; i < kTileCount; ++i)
        Register("Tiles/" + std::string(TileName(static_cast<TileId>(i))), assets.tiles.sprites[i]);
    for (int i = 0; i < kSoundCount; ++i)
        RegisterClip(SoundName(static_cast<SoundId>(i)), assets.sounds.effects[i]);
    RegisterClip(kMusicName, assets.sounds.music);
    for (int i = 0; i < kLoopCount; ++i)
        RegisterClip(LoopName(static_cast<LoopId>(i)), assets.sounds.loops[i]);
}

struct Registered {
    bool made = false;
    GameAssets assets;
};

Registered& State() {
    static eng::StaticState<Registered> state;
    return state.get();
}

}  // namespace

GameAssets MakeGameAssets() {
    CheckAllArt();
    GameAssets assets;
    assets.player.idle = {Make(SpriteArtId::PlayerIdle0), Make(SpriteArtId::PlayerIdle1)};
    const eng::Ref<eng::Sprite> passing = Make(SpriteArtId::PlayerWalk1);
    assets.player.walk = {Make(SpriteArtId::PlayerWalk0), passing, Make(SpriteArtId::PlayerWalk2), passing};
    assets.player.jump = Make(SpriteArtId::PlayerJump);
    assets.player.fall = Make(SpriteArtId::PlayerFall);
    assets.walker = {Make(SpriteArtId::Walker0), Make(SpriteArtId::Walker1)};
    assets.coin = {Make(SpriteArtId::Coin0), Make(SpriteArtId::Coin1), Make(SpriteArtId::Coin2),
                   Make(SpriteArtId::Coin3)};
    assets.stimpack = Make(SpriteArtId::Stimpack);
    assets.spikes = Make(SpriteArtId::Spikes);
    assets.checkpointInactive = Make(SpriteArtId::CheckpointInactive);
    assets.checkpointActive = Make(SpriteArtId::CheckpointActive);
    assets.levelExit = Make(SpriteArtId::LevelExit);
    assets.platformBlock = Make(SpriteArtId::PlatformBlock);
    assets.heartFull = Make(SpriteArtId::HeartFull);
    assets.heartEmpty = Make(SpriteArtId::HeartEmpty);
    assets.tiles = MakeTileAtlas();
    for (int i = 0; i < kSoundCount; ++i) {
        const auto id = static_cast<SoundId>(i);
        assets.sounds.effects[i] = MakeClip(SoundName(id), SynthesiseSound(id));
    }
    assets.sounds.music = MakeClip(kMusicName, SynthesiseMusic());
    for (int i = 0; i < kLoopCount; ++i) {
        const auto id = static_cast<LoopId>(i);
        assets.sounds.loops[i] = MakeClip(LoopName(id), SynthesiseLoop(id));
    }
    assets.font = eng::Font::builtin();
    assets.inventory = MakeInventorySprites();
    assets.heroCrouch = MakeHeroCrouchSprite();
    return assets;
}

const GameAssets& RegisterAssets() {
    Registered& state = State();
    // A new engine (without a reset in between) leaves the handles dead: make them again.
    if (!state.made || !state.assets.tiles.texture.IsAlive()) {
        state.assets = MakeGameAssets();
        state.made = true;
        RegisterPaths(state.assets);
    }
    return state.assets;
}

}  // namespace demo::assets
