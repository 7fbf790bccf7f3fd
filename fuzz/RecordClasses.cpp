/*
 * Puts the game's save record, the sound settings and five record types from the engine's tests
 * into the nrbf registry, so that one call makes them all known to it.
 */
#include "fuzz/RecordClasses.h"

#include "engine/persist/nrbf/Registry.h"
#include "flow/sound/SoundSettings.h"
#include "game/progress/GameSaveRecord.h"
#include "tests/engine/persist/nrbf/TestRecords.h"

namespace fuzz {

void RegisterRecordClasses() {
    eng::nrbf::Register<game::GameSaveRecord>();
    eng::nrbf::Register<flow::SoundSettings>();
    eng::nrbf::Register<eng::test::R>();
    eng::nrbf::Register<eng::test::NumberSample>();
    eng::nrbf::Register<eng::test::WorldMapProgress>();
    eng::nrbf::Register<eng::test::SerializedAchievementManager>();
    eng::nrbf::Register<eng::test::SerializedInventory>();
}

}  // namespace fuzz
