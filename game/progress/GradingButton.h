#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace game {

/// An interface button that selects one colour grading and shows its name in a popup.
class GradingButton : public eng::MonoBehaviour {
    ENG_COMPONENT(GradingButton, eng::MonoBehaviour)
public:
    static constexpr const char* NamePrefix = "Grading: ";

    /// The lookup texture it selects.
    int index = 0;
    /// The button of its own object, taken at start.
    eng::Ref<eng::Button> button;
    /// Carries the Text that shows the name; re-activated to restart its animation.
    eng::Ref<eng::GameObject> namePopup;
    std::string gradingName;
    ENG_FIELDS(index, button, namePopup, gradingName)

    /// Only while the button is interactable: shows the name, selects the grading and blends to it.
    void OnClick();
    void ShowName();

protected:
    void Start() override;
};

}  // namespace game
