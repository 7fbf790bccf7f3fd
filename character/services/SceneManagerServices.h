#pragma once

#include <functional>

#include "character/services/IGUIManager.h"
#include "character/services/ILevelManager.h"
#include "engine/core/Ref.h"

namespace character {

/// How character code reaches the game flow's per-scene managers (the interface and level managers)
/// without depending on them, in the way of CharacterServices: the game flow installs one provider per
/// manager, each following its manager's accessor (so asking finds the manager or creates it). Without
/// a provider the manager is null and the step that needs it is skipped. Per-run state, emptied by the
/// static-state reset.
class SceneManagerServices {
public:
    using GUIManagerProvider = std::function<eng::Ref<IGUIManager>()>;
    using LevelManagerProvider = std::function<eng::Ref<ILevelManager>()>;

    /// Replaces the provider (an empty function removes it).
    static void SetGUIManagerProvider(GUIManagerProvider provider);
    static void SetLevelManagerProvider(LevelManagerProvider provider);
    /// The lookup of an interface manager that already exists; it never creates one.
    static void SetExistingGUIManagerProvider(GUIManagerProvider provider);
    /// The manager, or null when no provider is installed.
    static eng::Ref<IGUIManager> GUIManager();
    static eng::Ref<ILevelManager> LevelManager();
    /// The scene's interface manager when one exists, else null (nothing is created).
    static eng::Ref<IGUIManager> ExistingGUIManager();
    /// The lookup of a level manager that already exists; it never creates one.
    static void SetExistingLevelManagerProvider(LevelManagerProvider provider);
    /// The scene's level manager when one exists, else null (nothing is created).
    static eng::Ref<ILevelManager> ExistingLevelManager();
};

}  // namespace character
