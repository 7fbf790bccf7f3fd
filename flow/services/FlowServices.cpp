#include "flow/services/FlowServices.h"

#include "character/services/CharacterServices.h"
#include "character/services/SceneManagerServices.h"
#include "flow/gui/GUIManager.h"
#include "flow/level/LevelManager.h"
#include "flow/sound/SoundManager.h"

namespace flow {

void FlowServices::Install() {
    // The persistent singleton's accessor: a missing sound manager is created.
    character::CharacterServices::SetSfxPlayerProvider(
        [] { return eng::Ref<character::ISfxPlayer>(SoundManager::Instance()); });
    // The scene singleton's accessor: health reaches the heads-up display through it.
    character::SceneManagerServices::SetGUIManagerProvider(
        [] { return eng::Ref<character::IGUIManager>(GUIManager::Instance()); });
    // The jetpack's bar is shown only when an interface manager exists: this lookup creates none.
    character::SceneManagerServices::SetExistingGUIManagerProvider(
        [] { return eng::Ref<character::IGUIManager>(GUIManager::FindInstance()); });
    // Likewise for a dead player: health hands it to the level manager, found or created.
    character::SceneManagerServices::SetLevelManagerProvider(
        [] { return eng::Ref<character::ILevelManager>(LevelManager::Instance()); });
    // The level bounds leave a scene without a level manager alone: this lookup creates none.
    character::SceneManagerServices::SetExistingLevelManagerProvider(
        [] { return eng::Ref<character::ILevelManager>(LevelManager::FindInstance()); });
}

}  // namespace flow
