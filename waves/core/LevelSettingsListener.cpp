/*
 * Ties a listener to the LevelSettings on its own object and hands that listener to callers, or an
 * empty reference while the application quits or when there is no LevelSettings instance.
 */
#include "waves/core/LevelSettingsListener.h"

#include "engine/core/GameObject.h"
#include "waves/core/LevelSettings.h"

namespace waves {

void LevelSettingsListener::LinkToLevelSettings() {
    const eng::Ref<LevelSettings> settings = GetComponent<LevelSettings>();
    if (settings == nullptr) return;
    settings->listener = eng::Ref<LevelSettingsListener>(this);
    sourceLevelSettingsName = gameObject()->name();
}

eng::Ref<LevelSettingsListener> LevelSettings::Listener() {
    if (IsQuitting()) return {};
    const LevelSettings* settings = Instance().Get();
    return settings != nullptr ? settings->listener : eng::Ref<LevelSettingsListener>();
}

}  // namespace waves
