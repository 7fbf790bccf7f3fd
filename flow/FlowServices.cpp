#include "flow/FlowServices.h"

#include "character/services/CharacterServices.h"
#include "flow/SoundManager.h"

namespace flow {

void FlowServices::Install() {
    // The persistent singleton's accessor: a missing sound manager is created.
    character::CharacterServices::SetSfxPlayerProvider(
        [] { return eng::Ref<character::ISfxPlayer>(SoundManager::Instance()); });
}

}  // namespace flow
