#pragma once

// The records of the tool library: small value types, fields public and in order, built with a
// constructor taking them in that order. Time requests live in foundation/TimeEvents.h and state
// changes in foundation/SWStateChangeEvent.h.

#include <string>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace eng {
class AudioClip;
}

namespace foundation {

/// A named, game-wide notification (see foundation/GameEventNames.h for the shared names).
struct SWGameEvent {
    std::string EventName;

    SWGameEvent() = default;
    explicit SWGameEvent(std::string eventName) : EventName(std::move(eventName)) {}
};

/// Asks a sound player to play a clip once.
struct SWSfxEvent {
    eng::Ref<eng::AudioClip> ClipToPlay;

    SWSfxEvent() = default;
    explicit SWSfxEvent(eng::Ref<eng::AudioClip> clipToPlay) : ClipToPlay(clipToPlay) {}
};

/// Asks a shaker to shake its object: for ShakeDuration seconds, offsets bounded by ShakeAmplitude on
/// every axis, one move every ShakeFrequency seconds.
struct SWCameraShakeEvent {
    float ShakeDuration = 0.0f;
    float ShakeAmplitude = 0.0f;
    float ShakeFrequency = 0.0f;

    SWCameraShakeEvent() = default;
    SWCameraShakeEvent(float shakeDuration, float shakeAmplitude, float shakeFrequency)
        : ShakeDuration(shakeDuration), ShakeAmplitude(shakeAmplitude), ShakeFrequency(shakeFrequency) {}
};

/// Asks a screen-flash component to flash in a colour.
struct FlashEvent {
    eng::Color FlashColor;

    FlashEvent() = default;
    explicit FlashEvent(eng::Color flashColor) : FlashColor(flashColor) {}
};

/// Asks a fader to fade to an alpha over Duration seconds; a TargetAlpha of -1 means the fader's own
/// start alpha.
struct SWFadeEvent {
    float Duration = 0.0f;
    float TargetAlpha = 0.0f;

    SWFadeEvent() = default;
    SWFadeEvent(float duration, float targetAlpha) : Duration(duration), TargetAlpha(targetAlpha) {}
};

/// Asks a fader to become opaque (its own start alpha) over Duration seconds.
struct SWFadeOutEvent {
    float Duration = 0.0f;

    SWFadeOutEvent() = default;
    explicit SWFadeOutEvent(float duration) : Duration(duration) {}
};

/// Asks a fader to become transparent (alpha 0) over Duration seconds.
struct SWFadeInEvent {
    float Duration = 0.0f;

    SWFadeInEvent() = default;
    explicit SWFadeInEvent(float duration) : Duration(duration) {}
};

/// Direction of a completed swipe.
enum class SwipeDirections : int { Up = 0, Down = 1, Left = 2, Right = 3 };

/// A completed swipe gesture: angle in degrees (0..360), length and positions in screen units.
struct SWSwipeEvent {
    SwipeDirections SwipeDirection = SwipeDirections::Up;
    float SwipeAngle = 0.0f;
    float SwipeLength = 0.0f;
    eng::Vector2 SwipeOrigin;
    eng::Vector2 SwipeDestination;

    SWSwipeEvent() = default;
    SWSwipeEvent(SwipeDirections swipeDirection, float swipeAngle, float swipeLength,
                 eng::Vector2 swipeOrigin, eng::Vector2 swipeDestination)
        : SwipeDirection(swipeDirection),
          SwipeAngle(swipeAngle),
          SwipeLength(swipeLength),
          SwipeOrigin(swipeOrigin),
          SwipeDestination(swipeDestination) {}
};

}  // namespace foundation
