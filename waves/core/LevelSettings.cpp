#include "waves/core/LevelSettings.h"

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/scene/SceneManager.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/WorldVariableTracker.h"

namespace waves {

namespace {

struct LevelStatics {
    eng::Ref<LevelSettings> instance;
    bool isQuitting = false;
    bool gameHasEnded = false;
    bool gameWon = false;
    bool spawnersDisabled = false;
    // Real time at which each text was last logged; one entry per distinct text, never emptied.
    eng::OrderedMap<std::string, float, eng::OrdinalIgnoreCase> logThrottle;
    std::vector<std::string> ignoredVariableNames{texts::kNoneName, ""};
    bool sceneLoadedHandlerAdded = false;
};

[[gnu::cold, gnu::noinline]] LevelStatics& MakeStatics() {
    static eng::StaticState<LevelStatics> statics;
    return statics.get();
}

// The statics once made (a reset refills them where they are). The spawners ask several of the flags
// below at every wave start and item: the common path is one load and one test.
constinit LevelStatics* g_statics = nullptr;

[[gnu::always_inline]] inline LevelStatics& Statics() {
    if (g_statics == nullptr) [[unlikely]]
        g_statics = &MakeStatics();
    return *g_statics;
}

constexpr float kThrottleSeconds = 1.0f;

}  // namespace

eng::Ref<LevelSettings> LevelSettings::Instance() {
    eng::Ref<LevelSettings>& cached = Statics().instance;
    if (cached == nullptr) cached = eng::Object::FindObjectOfType<LevelSettings>();
    return cached;
}

[[gnu::hot]] bool LevelSettings::IsQuitting() { return Statics().isQuitting; }
[[gnu::hot]] bool LevelSettings::GameHasEnded() { return Statics().gameHasEnded; }
void LevelSettings::SetGameHasEnded(bool value) {
    LevelStatics& statics = Statics();
    const bool was = statics.gameHasEnded;
    statics.gameHasEnded = value;
    if (!value) return;
    if (!was) {
        if (LevelSettingsListener* listener = Listener().Get()) {
            listener->GameOver(statics.gameWon);
            if (!statics.gameWon) {
                if (VerboseLogging()) eng::Debug::Log(texts::kGameLostInfo);
                listener->GameLost();
            }
        }
    }
    // Every setting to ended plays the game-over music.
    if (const LevelSettings* settings = Instance().Get()) PlayWaveMusic(&settings->gameOverMusic);
}
bool LevelSettings::GameWon() { return Statics().gameWon; }
void LevelSettings::SetGameWon(bool value) {
    Statics().gameWon = value;
    if (!value) return;
    if (LevelSettingsListener* listener = Listener().Get()) listener->GameWon();
}
[[gnu::hot]] bool LevelSettings::SpawnersDisabled() { return Statics().spawnersDisabled; }
void LevelSettings::SetSpawnersDisabled(bool value) { Statics().spawnersDisabled = value; }

[[gnu::hot]] bool LevelSettings::VerboseLogging() {
    // Asked at every wave start and step: the cached instance is read once, and searched for only
    // when it is gone.
    const LevelSettings* settings = Statics().instance.Get();
    if (settings == nullptr) [[unlikely]]
        settings = Instance().Get();
    return settings != nullptr && settings->verboseLogging;
}

void LevelSettings::LogThrottled(std::string_view message, bool asWarning) {
    const float now = eng::Time::realtimeSinceStartup();
    auto& throttle = Statics().logThrottle;
    if (const float* last = throttle.Find(message)) {
        if (*last >= now - kThrottleSeconds) return;
        throttle.Remove(message);
    }
    throttle.Add(std::string(message), now);
    if (asWarning) {
        eng::Debug::LogWarning(message);
    } else {
        eng::Debug::LogError(message);
    }
}

const std::vector<std::string>& LevelSettings::IgnoredVariableNames() {
    return Statics().ignoredVariableNames;
}

void LevelSettings::Awake() {
    LevelStatics& statics = Statics();
    if (!statics.sceneLoadedHandlerAdded) {
        statics.sceneLoadedHandlerAdded = true;
        eng::SceneManager::sceneLoaded() += [](eng::Scene, eng::LoadSceneMode) { Statics().instance = {}; };
    }
    BuildLevelWaves();
}

// Quitting is set first, so what the save's notices reach sees the application leaving.
void LevelSettings::OnApplicationQuit() {
    Statics().isQuitting = true;
    WorldVariableTracker::SaveStore();
}

// A paused or backgrounded application may be ended without a quit notice: keep the store current.
void LevelSettings::OnApplicationPause(bool paused) {
    if (paused) WorldVariableTracker::SaveStore();
}

void LevelSettings::OnApplicationFocus(bool focused) {
    if (!focused) WorldVariableTracker::SaveStore();
}

// A scene unload ends the level without any of the notices above; the next scene may have no level
// settings to save what this one changed.
void LevelSettings::OnDestroy() { WorldVariableTracker::SaveStore(); }

}  // namespace waves
