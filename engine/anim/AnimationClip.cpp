/*
 * Makes clips and answers what a clip shows at a given moment. ClipTime turns normalised time into
 * clip seconds, and SpriteAt turns clip seconds into a sprite key. Both only read the clip, so its
 * users can share it.
 */
#include "engine/anim/AnimationClip.h"

#include <cmath>
#include <utility>

namespace eng {

std::shared_ptr<AnimationClip> AnimationClip::Flipbook(std::string name,
                                                       const std::vector<Ref<Sprite>>& frames,
                                                       float frameRate, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->loop = loop;
    const bool validRate = std::isfinite(frameRate) && frameRate > 0.0f;
    clip->frameRate = validRate ? frameRate : 60.0f;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Three frames at 10 per second get keys at 0, 0.1 and 0.2 and a length of 0.3, so the
        // last frame lasts as long as the others.
        clip->spriteKeys.push_back({static_cast<float>(i) / clip->frameRate, frames[i]});
    }
    clip->length = frames.empty() ? 1.0f : static_cast<float>(frames.size()) / clip->frameRate;
    return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::Empty(std::string name, float length, bool loop) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    return clip;
}

float AnimationClip::effectiveLength() const {
    return std::isfinite(length) && length > 0.0f ? length : 1.0f;
}

float AnimationClip::ClipTime(double normalizedTime) const {
    if (!std::isfinite(normalizedTime)) return 0.0f;
    double fraction;
    if (loop) {
        // Floor also wraps negative times forward: -0.25 gives 0.75.
        fraction = normalizedTime - std::floor(normalizedTime);
    } else {
        fraction = normalizedTime < 0.0 ? 0.0 : (normalizedTime > 1.0 ? 1.0 : normalizedTime);
    }
    return static_cast<float>(fraction * effectiveLength());
}

const SpriteKey* AnimationClip::SpriteAt(float time) const {
    if (spriteKeys.empty()) return nullptr;
    // A time before the first key still shows that key. The early break below needs the keys
    // sorted.
    const SpriteKey* shown = &spriteKeys.front();
    for (const SpriteKey& key : spriteKeys) {
        if (key.time > time) break;
        shown = &key;
    }
    return shown;
}

}  // namespace eng
