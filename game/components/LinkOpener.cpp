/*
 * Passes one built-in address to the engine's URL opener when called.
 */
#include "game/components/LinkOpener.h"

#include "engine/core/Application.h"
#include "game/components/ComponentTexts.h"

namespace game {

void LinkOpener::OpenLink() { eng::Application::OpenURL(ComponentTexts::kLinkOpenerAddress); }

}  // namespace game
