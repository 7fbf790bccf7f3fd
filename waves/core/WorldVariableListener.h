#pragma once

#include <string>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace waves {

/// Shows one world variable's value in the UI text of its own object. The variable whose `listener`
/// it is tells it about every change; it does not register itself.
///
/// The display is the prefix (the name and ": " when `showVariableName` is set) then the value,
/// grouped with "," every three digits; a float shows `decimalPlaces` decimals (0..9) rounded half to
/// even. An integer display is not written while the text's object is inactive; a float one is.
class WorldVariableListener : public eng::MonoBehaviour {
    ENG_COMPONENT(WorldVariableListener, eng::MonoBehaviour)
public:
    std::string variableName;
    bool showVariableName = false;
    int decimalPlaces = 1;
    /// When false every separator text is removed from the display.
    bool showSeparators = true;
    /// When set, pad text goes in front until the display is `paddedLength` characters long.
    bool padToLength = false;
    int paddedLength = 8;
    int lastIntValue = 0;
    float lastFloatValue = 0.0f;
    eng::Ref<eng::Text> text;
    ENG_FIELDS(variableName, showVariableName, decimalPlaces, showSeparators, padToLength, paddedLength,
               lastIntValue, lastFloatValue, text);

    virtual void UpdateValue(int newValue, int oldValue);
    virtual void UpdateFloatValue(float newValue, float oldValue);

protected:
    void Awake() override;
    /// Re-sets every registered variable, so every listener shows its value.
    void Start() override;

private:
    std::string Display(const std::string& number) const;
    void Show(std::string display);
};

}  // namespace waves
