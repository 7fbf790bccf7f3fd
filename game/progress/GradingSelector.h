#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/services/grading/GradingEffect.h"

namespace game {

/// Sits on the camera that carries the colour-grading effect and keeps the index of the chosen lookup
/// texture; the save manager saves and restores it. At start it applies the saved grading.
class GradingSelector : public eng::MonoBehaviour {
    ENG_COMPONENT(GradingSelector, eng::MonoBehaviour)
public:
    static constexpr float ImmediateBlendSeconds = 0.01f;
    static constexpr float BlendSeconds = 0.25f;
    static constexpr const char* BlendFinishedLine = "Colour grading applied";

    /// Taken from the selector's own object on every apply.
    eng::Ref<eng::GradingEffect> colorEffect;
    /// Index into lookupTextures; saved with the progress.
    int selectedIndex = 0;
    std::vector<eng::Ref<eng::Texture2D>> lookupTextures;
    ENG_FIELDS(colorEffect, selectedIndex, lookupTextures)

    /// The selector of the current scene; null before it has woken and once it is destroyed.
    static eng::Ref<GradingSelector> Instance();

    /// Blends to the selected lookup over 0.01 s, then saves.
    void ApplyImmediately();
    /// Blends to the selected lookup over 0.25 s, then saves.
    void ApplyBlended();
    void OnBlendFinished();

protected:
    void Awake() override;
    void Start() override;

private:
    void Apply(float seconds);
};

}  // namespace game
