/*
 * Stores four provider functions, two per manager, and answers each request by calling the
 * matching one. The plain and the Existing accessors use separate slots with no fallback between
 * them, so installing one kind leaves the other returning null. Results are not kept: each request
 * asks the provider again.
 */
#include "character/services/SceneManagerServices.h"

#include <utility>

#include "engine/core/StaticState.h"

namespace character {

namespace {

struct Providers {
    SceneManagerServices::GUIManagerProvider guiManager;
    SceneManagerServices::LevelManagerProvider levelManager;
    // These share their types with the two slots above, so the compiler cannot catch a setter or
    // accessor that uses the wrong one.
    SceneManagerServices::GUIManagerProvider existingGuiManager;
    SceneManagerServices::LevelManagerProvider existingLevelManager;
};

Providers& Installed() {
    static eng::StaticState<Providers> providers;
    return *providers;
}

}  // namespace

void SceneManagerServices::SetGUIManagerProvider(GUIManagerProvider provider) {
    Installed().guiManager = std::move(provider);
}

void SceneManagerServices::SetLevelManagerProvider(LevelManagerProvider provider) {
    Installed().levelManager = std::move(provider);
}

void SceneManagerServices::SetExistingGUIManagerProvider(GUIManagerProvider provider) {
    Installed().existingGuiManager = std::move(provider);
}

eng::Ref<IGUIManager> SceneManagerServices::ExistingGUIManager() {
    const GUIManagerProvider& provider = Installed().existingGuiManager;
    // An empty std::function throws when called; the test turns a missing provider into a null
    // reference.
    return provider ? provider() : eng::Ref<IGUIManager>();
}

eng::Ref<IGUIManager> SceneManagerServices::GUIManager() {
    const GUIManagerProvider& provider = Installed().guiManager;
    return provider ? provider() : eng::Ref<IGUIManager>();
}

eng::Ref<ILevelManager> SceneManagerServices::LevelManager() {
    const LevelManagerProvider& provider = Installed().levelManager;
    return provider ? provider() : eng::Ref<ILevelManager>();
}

void SceneManagerServices::SetExistingLevelManagerProvider(LevelManagerProvider provider) {
    Installed().existingLevelManager = std::move(provider);
}

eng::Ref<ILevelManager> SceneManagerServices::ExistingLevelManager() {
    const LevelManagerProvider& provider = Installed().existingLevelManager;
    return provider ? provider() : eng::Ref<ILevelManager>();
}

}  // namespace character
