#include "waves/core/ClickToKillOrDamage.h"

#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputFrame.h"
#include "engine/input/Touch.h"
#include "engine/math/Ray.h"
#include "engine/math/Vector2.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "engine/physics3d/Colliders.h"
#include "engine/physics3d/Physics.h"
#include "engine/render/Camera.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/Killable.h"

namespace waves {

namespace {

// The answer for one state of the input, shared by every clicker, since each asks every frame. Keyed by
// the input's change count, which never repeats (not even across runs and engines), so it needs no
// reset. Before any input frame exists the count is 0 and the answer false, which is what a new frame
// would say.
struct ClickReading {
    std::uint64_t inputChange = 0;
    bool clicked = false;
};
ClickReading g_clickReading;

bool ReadClick() {
    if (eng::Input::GetMouseButtonDown(0)) return true;
    return eng::Input::touchCount() == 1 && eng::Input::GetTouch(0).phase == eng::TouchPhase::Began;
}

}  // namespace

bool ClickToKillOrDamage::ClickedThisFrame() {
    const std::uint64_t change = eng::InputFrame::anyChangeCount();
    if (g_clickReading.inputChange != change) {
        const bool clicked = ReadClick();
        // Read after the input is asked: asking makes the input system (and its frame) on first use.
        g_clickReading = {eng::InputFrame::anyChangeCount(), clicked};
    }
    return g_clickReading.clicked;
}

eng::Ref<Killable> ClickedKillable::LookUp(const eng::Component& collider) {
    _killable = collider.gameObject()->GetComponent<Killable>();
    _collider = collider.GetInstanceID();
    _components = eng::ComponentListChangeCount();
    return _killable;
}

void ClickToKillOrDamage::Act(const eng::Ref<Killable>& found, bool killOnClick, int damagePoints) {
    Killable* const killable = found.Get();
    if (killable == nullptr) return;
    if (killOnClick) {
        killable->RequestDeath(texts::kDefaultScenario, false);
    } else {
        killable->TakeDamage(damagePoints);
    }
}

void ClickToKillOrDamage::Update() {
    if (ClickedThisFrame()) ClickAt(eng::Input::mousePosition());
}

void ClickToKillOrDamage::ClickAt(const eng::Vector3& screenPoint) {
    eng::Camera* const camera = eng::Camera::main().Get();
    if (camera == nullptr) return;
    eng::RaycastHit hit;
    if (!eng::Physics::Raycast(camera->ScreenPointToRay(screenPoint), hit)) return;
    if (hit.collider == nullptr) return;
    Act(_clicked.Of(hit.collider), killOnClick, damagePoints);
}

void ClickToKillOrDamage2D::Update() {
    if (ClickToKillOrDamage::ClickedThisFrame()) ClickAt(eng::Input::mousePosition());
}

void ClickToKillOrDamage2D::ClickAt(const eng::Vector3& screenPoint) {
    eng::Camera* const camera = eng::Camera::main().Get();
    if (camera == nullptr) return;
    const eng::Ray ray = camera->ScreenPointToRay(screenPoint);
    const eng::RaycastHit2D hit =
        eng::Physics2D::Raycast(eng::Vector2(ray.origin()), eng::Vector2(ray.direction()));
    if (!hit) return;
    ClickToKillOrDamage::Act(_clicked.Of(hit.collider), killOnClick, damagePoints);
}

}  // namespace waves
