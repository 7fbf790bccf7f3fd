#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

/// The combo's text popup: sets its text and plays its show animation.
class ComboPopup : public eng::MonoBehaviour {
    ENG_COMPONENT(ComboPopup, eng::MonoBehaviour)
public:
    static constexpr const char* ShowTrigger = "Show";
    static constexpr const char* MultiplierPrefix = "x";
    static constexpr const char* MultiplierSuffix = " COMBO!";
    static constexpr const char* PrimaryPointsPrefix = "+";
    static constexpr const char* SecondaryPointsPrefix = "BONUS +";

    /// Both taken from its own object in Awake.
    eng::Ref<eng::Text> text;
    eng::Ref<eng::Animator> animator;
    ENG_FIELDS(text, animator)

    /// The combo manager's current multiplier between the two multiplier texts.
    void ShowMultiplier();
    void ShowPrimaryPoints(int value);
    void ShowSecondaryPoints(int value);
    void ShowText(const std::string& value);

protected:
    void Awake() override;

private:
    void Show(std::string value);
};

}  // namespace game
