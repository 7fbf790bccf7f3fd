/*
 * Deactivates the HUD object alone; the points and level texts keep their state.
 */
#include "flow/gui/HideHudOnStart.h"

#include "flow/gui/GUIManager.h"

namespace flow {

void HideHudOnStart::Start() { GUIManager::Instance()->SetHUDObjectActive(false); }

}  // namespace flow
