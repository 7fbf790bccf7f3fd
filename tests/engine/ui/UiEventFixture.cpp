/*
 * Builds a small interface world for pointer tests and drives it by queueing scripted mouse input
 * and then stepping frames. Boxes hang under the canvas or a given parent, recorders append to one
 * static journal, and TakeJournal hands that journal over and leaves it empty.
 */
#include "tests/engine/ui/UiEventFixture.h"

#include <utility>

#include "engine/core/Errors.h"

namespace eng::test {

void EventRecorder::Note(const char* event) {
    // Written before the throw, so the journal shows the delivery even when the handler then
    // fails.
    journal().push_back((label.empty() ? gameObject()->name() : label) + ":" + event);
    if (throwOnEvent) throw InvalidOperationError("recorder failed on purpose");
}

UiEventFixture::UiEventFixture() {
    // The journal outlives a test, so entries from an earlier one would otherwise show up here.
    EventRecorder::journal().clear();
    UIInputSource::SetCurrent(input);
    world.engine().Install<UISystems>();
    systemObject = world.Spawn("EventSystem", [](GameObject& go) { go.AddComponent<EventSystem>(); });
    eventSystem = systemObject->GetComponent<EventSystem>();
    canvasObject = world.Spawn("Canvas", [](GameObject& go) {
        go.AddComponent<RectTransform>();
        go.AddComponent<Canvas>();
        go.AddComponent<GraphicRaycaster>();
    });
    canvas = canvasObject->GetComponent<Canvas>();
    canvas->UpdateRootPlacement();
}

Ref<GameObject> UiEventFixture::AddBox(const std::string& name, const Rect& rect, Ref<GameObject> parent) {
    const Ref<GameObject> under = parent != nullptr ? parent : canvasObject;
    const Ref<GameObject> go = GameObject::Create(name);
    const Ref<RectTransform> rt = go->AddComponent<RectTransform>();
    rt->SetParent(under->transform(), false);
    // Anchored at the parent's bottom-left, so the rect reads in the parent's pixels.
    rt->SetAnchorMin(Vector2::zero());
    rt->SetAnchorMax(Vector2::zero());
    rt->SetPivot(Vector2::zero());
    rt->SetSizeDelta(Vector2(rect.width, rect.height));
    rt->SetAnchoredPosition(Vector2(rect.x, rect.y));
    go->AddComponent<Graphic>();
    return go;
}

void UiEventFixture::MouseTo(Vector2 p) {
    input->MoveMouse(p);
    world.Step();
}

void UiEventFixture::Click(Vector2 p) {
    input->MoveMouse(p);
    input->PressMouse(0);
    // Stepping between the two halves puts the press and the release in separate frames.
    world.Step();
    input->ReleaseMouse(0);
    world.Step();
}

std::vector<std::string> UiEventFixture::TakeJournal() { return std::exchange(EventRecorder::journal(), {}); }

}  // namespace eng::test
