#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace eng {

/// Invokes onClick on a left click and on submit, only while active and interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
    ENG_COMPONENT(Button, Selectable)
public:
    Event<> onClick;
    ENG_FIELDS(onClick);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    void Press();
};

}  // namespace eng
