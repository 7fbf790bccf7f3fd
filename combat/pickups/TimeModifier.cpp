/*
 * Changes the speed of time for a while when a character touches the item. The trigger handler
 * prepares the wait, starts the ChangeTime coroutine and hides the item; the coroutine requests
 * the time scale, shows the splash, waits and finally deactivates the object.
 */
#include "combat/pickups/TimeModifier.h"

#include "character/Character.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Instantiate.h"
#include "flow/gui/GUIManager.h"
#include "foundation/EventManager.h"
#include "foundation/TimeEvents.h"

namespace combat {

namespace {

// The item's renderer and collider on or off; a missing one is skipped.
void SetItemShown(eng::GameObject& item, bool shown) {
    if (const eng::Ref<eng::SpriteRenderer> renderer = item.GetComponent<eng::SpriteRenderer>()) {
        renderer->SetEnabled(shown);
    }
    if (const eng::Ref<eng::Collider2D> collider = item.GetComponent<eng::Collider2D>()) {
        collider->SetEnabled(shown);
    }
}

}  // namespace

void TimeModifier::OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) {
    if (collider->GetComponent<character::Character>() == nullptr) return;
    // Set before the coroutine starts, since ChangeTime yields on it. A 4-second effect at speed
    // 0.5 waits 2 scaled seconds.
    _changeTimeWait = eng::WaitForSeconds{Duration * TimeSpeed};
    StartCoroutine(ChangeTime());
    if (PickEffect != nullptr) eng::Instantiate(PickEffect, transform()->position(), transform()->rotation());
    SetItemShown(*gameObject(), false);
}

eng::Routine TimeModifier::ChangeTime() {
    foundation::EventManager::TriggerEvent(foundation::SWTimeScaleEvent(
        foundation::TimeScaleMethods::SetFor, TimeSpeed, Duration, false, 0.0f, false));
    flow::GUIManager::Instance()->SetTimeSplash(true);
    co_yield _changeTimeWait;
    flow::GUIManager::Instance()->SetTimeSplash(false);
    // Renderer and collider go back on before the deactivation, so an object activated again later
    // can be seen and touched.
    SetItemShown(*gameObject(), true);
    gameObject()->SetActive(false);
}

}  // namespace combat
