#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/EventSystemHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UIInputSource.h"
#include "engine/ui/UISystems.h"

namespace eng::test {

/// Records every interface event it receives as "<object>:<event>" into a shared journal.
class EventRecorder : public MonoBehaviour,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler,
                      public IInitializePotentialDragHandler,
                      public IBeginDragHandler,
                      public IDragHandler,
                      public IEndDragHandler,
                      public IDropHandler,
                      public IScrollHandler,
                      public ISelectHandler,
                      public IDeselectHandler,
                      public IMoveHandler,
                      public ISubmitHandler,
                      public ICancelHandler {
    ENG_COMPONENT(EventRecorder, MonoBehaviour)
public:
    static std::vector<std::string>& journal() {
        static std::vector<std::string> entries;
        return entries;
    }
    /// The label written before each event; the object's name when empty.
    std::string label;
    bool throwOnEvent = false;

    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Note("initdrag"); }
    void OnBeginDrag(PointerEventData&) override { Note("begindrag"); }
    void OnDrag(PointerEventData&) override { Note("drag"); }
    void OnEndDrag(PointerEventData&) override { Note("enddrag"); }
    void OnDrop(PointerEventData&) override { Note("drop"); }
    void OnScroll(PointerEventData&) override { Note("scroll"); }
    void OnSelect(BaseEventData&) override { Note("select"); }
    void OnDeselect(BaseEventData&) override { Note("deselect"); }
    void OnMove(AxisEventData&) override { Note("move"); }
    void OnSubmit(BaseEventData&) override { Note("submit"); }
    void OnCancel(BaseEventData&) override { Note("cancel"); }

private:
    void Note(const char* event);
};

/// A world with the interface systems, a scripted input source, an event system and one overlay canvas
/// covering the 640 × 360 screen.
class UiEventFixture : public ::testing::Test {
protected:
    UiEventFixture();

    /// A rect child of `parent` (the canvas when null) at `rect` in canvas pixels, with a Graphic.
    Ref<GameObject> AddBox(const std::string& name, const Rect& rect, Ref<GameObject> parent = {});
    /// Runs the layout once more so new rects are placed, without input.
    void Settle() { world.Step(); }
    /// One frame with the mouse at `p` and optionally a press or release.
    void MouseTo(Vector2 p);
    void Click(Vector2 p);
    std::vector<std::string> TakeJournal();

    TestWorld world;
    std::shared_ptr<ScriptedUIInputSource> input = std::make_shared<ScriptedUIInputSource>();
    Ref<GameObject> systemObject;
    Ref<EventSystem> eventSystem;
    Ref<GameObject> canvasObject;
    Ref<Canvas> canvas;
};

}  // namespace eng::test
