#include "game/progress/GradingSelector.h"

#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Containers.h"
#include "engine/services/grading/GradingEffect.h"
#include "game/progress/GameSaveManager.h"

namespace game {

namespace {

// Pinned, so the accessor reads null once the scene's selector is destroyed, never freed memory.
eng::Pinned<GradingSelector>& Slot() {
    static eng::StaticState<eng::Pinned<GradingSelector>> instance;
    return *instance;
}

}  // namespace

eng::Ref<GradingSelector> GradingSelector::Instance() { return Slot().ref(); }

void GradingSelector::Awake() { Slot() = eng::Pinned<GradingSelector>(this); }

void GradingSelector::Start() {
    GameSaveManager::Instance()->Load();
    ApplyImmediately();
}

void GradingSelector::ApplyImmediately() { Apply(ImmediateBlendSeconds); }

void GradingSelector::ApplyBlended() { Apply(BlendSeconds); }

void GradingSelector::OnBlendFinished() { eng::Debug::Log(BlendFinishedLine, this); }

void GradingSelector::Apply(float seconds) {
    // The index comes from the save file: one outside the table falls back to the first grading.
    const int count = static_cast<int>(lookupTextures.size());
    if (selectedIndex < 0 || selectedIndex >= count) selectedIndex = 0;
    colorEffect = GetComponent<eng::GradingEffect>();
    const eng::Ref<GradingSelector> self(this);
    colorEffect->BlendTo(eng::At(lookupTextures, selectedIndex), seconds, [self] {
        if (self != nullptr) self->OnBlendFinished();
    });
    GameSaveManager::Instance()->Save();
}

}  // namespace game
