#pragma once

#include <string>
#include <vector>

#include "audio/SoundloomScriptOrder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/runtime/Delegate.h"

namespace eng {
class Transform;
}

namespace audio {

class SoundVariation;
struct SoundBus;

/// A named set of interchangeable voices: a child object of the SoundDirector whose own children are
/// the voices (SoundVariation). The group's volume multiplies every voice's; `busIndex` routes it to a
/// bus of the manager (bus list index + 2; below 2 means no bus).
class SoundGroup : public eng::MonoBehaviour {
    // After the manager, which registers the groups in its Awake.
    ENG_COMPONENT(SoundGroup, eng::MonoBehaviour, eng::ExecOrder(SoundloomScriptOrder::kGroup))
public:
    int busIndex = -1;
    /// 0 2D, 1 3D, 2 `customSpatialBlend`; used when the manager's rule is per group.
    int spatialMode = 1;
    float customSpatialBlend = 1.0f;
    float volume = 1.0f;
    int retriggerPercentage = 100;
    /// 0 normal, 1 looped chain, 2 one voice at a time.
    int variationMode = 0;
    bool alwaysHighestPriority = false;
    float chainDelayMin = 0.0f;
    float chainDelayMax = 0.0f;
    int chainLoopMode = 0;
    int chainLoopLimit = 0;
    bool fadeInsteadOfStop = false;
    float modeTwoFadeTime = 0.5f;
    /// 0 random, 1 top to bottom.
    int variationOrder = 0;
    bool avoidRepeat = true;
    bool resetAfterInactivity = false;
    float inactivitySeconds = 5.0f;
    /// Filled on first lookup from the child objects, one per distinct name.
    std::vector<eng::Ref<SoundVariation>> voices;
    bool loadResourceClipsAsync = true;
    bool logSounds = false;
    std::vector<std::string> linkedGroupsOnPlay;
    std::vector<std::string> linkedGroupsOnEnd;
    int linkedOnPlayMode = 0;
    int linkedOnEndMode = 0;
    /// 0 none, 1 frames, 2 seconds.
    int retriggerLimitMode = 0;
    int retriggerFrames = 1;
    float retriggerSeconds = 0.1f;
    bool playedTimePriority = false;
    bool limitVoices = false;
    int voiceLimit = 1;
    int targetGoneBehaviour = 2;
    float targetGoneFadeTime = 0.3f;
    bool occlusionOn = false;
    bool overrideRayOffset = false;
    float rayOffset = 0.0f;
    bool overrideCutoffs = false;
    float occludedCutoff = 0.0f;
    float unoccludedCutoff = 22000.0f;
    bool isSoloed = false;
    bool isMuted = false;
    bool fireCustomEvent = false;
    std::string customEventName;
    bool clearVoiceHandlers = true;
    ENG_FIELDS(busIndex, spatialMode, customSpatialBlend, volume, retriggerPercentage, variationMode,
               alwaysHighestPriority, chainDelayMin, chainDelayMax, chainLoopMode, chainLoopLimit,
               fadeInsteadOfStop, modeTwoFadeTime, variationOrder, avoidRepeat, resetAfterInactivity,
               inactivitySeconds, voices, loadResourceClipsAsync, logSounds, linkedGroupsOnPlay,
               linkedGroupsOnEnd, linkedOnPlayMode, linkedOnEndMode, retriggerLimitMode, retriggerFrames,
               retriggerSeconds, playedTimePriority, limitVoices, voiceLimit, targetGoneBehaviour,
               targetGoneFadeTime, occlusionOn, overrideRayOffset, rayOffset, overrideCutoffs, occludedCutoff,
               unoccludedCutoff, isSoloed, isMuted, fireCustomEvent, customEventName, clearVoiceHandlers)

    /// The cached name; the object's name until one is cached.
    const std::string& GroupName() const;
    eng::Ref<eng::Transform> CachedTransform() const;
    /// The number of child objects.
    int VoiceCount() const;

    /// Records a playing voice here and on the group's bus (once each).
    void AddActiveVoice(int id);
    void RemoveActiveVoice(int id);
    int ActiveVoiceCount() const { return static_cast<int>(_activeVoiceIds.size()); }

    /// The bus of `busIndex`, or null below 2, past the end of the manager's list or without a manager.
    /// The pointer is valid until the manager's bus list changes.
    SoundBus* Bus() const;
    /// The spatial blend the manager's rule gives this group's voices; -99 keeps the voice's own.
    float SpatialBlend() const;
    /// `logSounds`, or else the manager's `logAllSounds`.
    bool LoggingEnabled() const;
    /// Whether the last voice of a cycle may not start the next: random order, three or more voices.
    bool UsesNoRepeatRule() const;
    /// Over the voices whose clip comes from an address: 2 as soon as one failed to download, else 0
    /// when one is not downloaded yet, else 1 (also without such voices).
    int ResourceLoadState() const;

    /// Raised when a looped chain has played its limit.
    eng::Delegate<> chainLoopFinished;
    void ReplaceChainLoopFinished(std::function<void()> handler);
    void RaiseChainLoopFinished() const;

    int ChainLoopsDone() const { return _chainLoopsDone; }
    void SetChainLoopsDone(int value) { _chainLoopsDone = value; }
    float BaseVolume() const { return _baseVolume; }
    void SetBaseVolume(float value) { _baseVolume = value; }
    void SetClearVoiceHandlers(bool value) { clearVoiceHandlers = value; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<int> _activeVoiceIds;
    mutable std::string _cachedName;
    mutable eng::Ref<eng::Transform> _cachedTransform;
    float _baseVolume = 1.0f;
    int _chainLoopsDone = 0;
};

}  // namespace audio
