#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"

namespace game {

/// The bar that drains over one combo window.
class ComboTimerBar : public eng::MonoBehaviour {
    ENG_COMPONENT(ComboTimerBar, eng::MonoBehaviour)
public:
    static constexpr const char* NoImageLine = "Combo timer bar: no image set";

    eng::Ref<eng::Image> image;
    ENG_FIELDS(image)

    /// Fills the bar (the combo manager's window restarted).
    void Refill();

protected:
    /// A set image is replaced by the image of the bar's own object; an unset one is only logged.
    void Start() override;
    /// Drains by the frame's share of the combo window; without an image it does nothing.
    void Update() override;
};

}  // namespace game
