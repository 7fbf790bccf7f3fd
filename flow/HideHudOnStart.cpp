/*
 * Switches the HUD object off through the interface manager at start.
 */
#include "flow/HideHudOnStart.h"

#include "flow/GUIManager.h"

namespace flow {

void HideHudOnStart::Start() { GUIManager::Instance()->SetHUDObjectActive(false); }

}  // namespace flow
