#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace eng {

class Sprite;

/// A sprite shown from `time` (clip seconds) until the next key.
struct SpriteKey {
    float time = 0.0f;
    Ref<Sprite> sprite;
};

/// A float curve written each frame to the property of that name (see IAnimatedFloats).
struct FloatCurveBinding {
    std::string property;
    AnimationCurve curve;
};

/// What a state plays: a length, a loop flag and a frame rate, with optional sprite keys and float
/// curves. Plain data shared by every state and animator that uses it.
class AnimationClip {
public:
    std::string name;
    float length = 1.0f;  // seconds; a length that is not positive counts as 1
    bool loop = true;
    float frameRate = 60.0f;
    std::vector<SpriteKey> spriteKeys;  // sorted by time
    std::vector<FloatCurveBinding> curves;

    /// A flipbook: one key per sprite, 1 / frameRate apart; the length covers every frame.
    static std::shared_ptr<AnimationClip> Flipbook(std::string name, const std::vector<Ref<Sprite>>& frames,
                                                   float frameRate, bool loop = true);
    /// A clip with no keys.
    static std::shared_ptr<AnimationClip> Empty(std::string name, float length, bool loop = true);

    /// The length used for normalised time: `length`, or 1 when that is not positive or not finite.
    float effectiveLength() const;
    /// Clip seconds at a normalised time: the fraction of the loop on a looping clip; clamped to the
    /// end (the last frame holds) on a non-looping one.
    float ClipTime(double normalizedTime) const;
    /// The sprite key shown at clip time t (the first key before it), or null without keys.
    const SpriteKey* SpriteAt(float time) const;
};

}  // namespace eng
