#include "waves/core/RuntimeWorldVariable.h"

#include <utility>

#include "engine/core/runtime/Format.h"
#include "engine/math/Numeric.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PersistentPrefsStore.h"

namespace waves {

RuntimeWorldVariable::RuntimeWorldVariable(eng::Pinned<WorldVariable> definition, std::string name,
                                           WorldVariableKind kind)
    : _name(std::move(name)), _definition(std::move(definition)), _kind(kind) {}

const std::string& RuntimeWorldVariable::StoreKey() {
    if (_storeKey.empty()) _storeKey = eng::Format(texts::kWorldVariableKeyTemplate, _name);
    return _storeKey;
}

int RuntimeWorldVariable::StoredInt() {
    const std::string& key = StoreKey();
    if (!PersistentPrefsStore::HasKey(key)) PersistentPrefsStore::SetInt(key, _definition->startIntValue);
    return PersistentPrefsStore::GetInt(key);
}

float RuntimeWorldVariable::StoredFloat() {
    const std::string& key = StoreKey();
    if (!PersistentPrefsStore::HasKey(key)) PersistentPrefsStore::SetFloat(key, _definition->startFloatValue);
    return PersistentPrefsStore::GetFloat(key);
}

void RuntimeWorldVariable::SetIntValue(int value) {
    const WorldVariable& definition = *_definition;
    if (definition.hasMaximum && value > definition.intMaximum) value = definition.intMaximum;
    if (value < 0 && !definition.allowNegative) value = 0;
    const int old = StoredInt();
    PersistentPrefsStore::SetInt(StoreKey(), value);
    NotifyIntChanged(value, old);
    CheckIntGameOver();
}

void RuntimeWorldVariable::SetFloatValue(float value) {
    const WorldVariable& definition = *_definition;
    if (definition.hasMaximum && value > definition.floatMaximum) value = definition.floatMaximum;
    if (value < 0.0f && !definition.allowNegative) value = 0.0f;
    const float old = StoredFloat();
    PersistentPrefsStore::SetFloat(StoreKey(), value);
    NotifyFloatChanged(value, old);
    CheckFloatGameOver();
}

void RuntimeWorldVariable::SetIntIfAllowed(int value) {
    switch (_definition->changeDirection) {
        case WorldVariableChangeDirection::IncreaseOnly:
            if (StoredInt() > value) return;
            break;
        case WorldVariableChangeDirection::DecreaseOnly:
            if (StoredInt() < value) return;
            break;
        default:
            break;
    }
    SetIntValue(value);
}

void RuntimeWorldVariable::SetFloatIfAllowed(float value) {
    switch (_definition->changeDirection) {
        case WorldVariableChangeDirection::IncreaseOnly:
            if (StoredFloat() > value) return;
            break;
        case WorldVariableChangeDirection::DecreaseOnly:
            if (StoredFloat() < value) return;
            break;
        default:
            break;
    }
    SetFloatValue(value);
}

void RuntimeWorldVariable::AddInt(int amount) {
    const int old = StoredInt();
    SetIntIfAllowed(eng::WrapAdd(old, amount));
    CheckIntGameOver();
    NotifyIntChanged(StoredInt(), old);
}

void RuntimeWorldVariable::MultiplyInt(int factor) {
    const int old = StoredInt();
    SetIntIfAllowed(eng::WrapMul(old, factor));
    CheckIntGameOver();
    NotifyIntChanged(StoredInt(), old);
}

void RuntimeWorldVariable::AddFloat(float amount) {
    const float old = StoredFloat();
    SetFloatIfAllowed(old + amount);
    CheckFloatGameOver();
    NotifyFloatChanged(StoredFloat(), old);
}

void RuntimeWorldVariable::MultiplyFloat(float factor) {
    const float old = StoredFloat();
    SetFloatIfAllowed(old * factor);
    CheckFloatGameOver();
    NotifyFloatChanged(StoredFloat(), old);
}

void RuntimeWorldVariable::FireCustomEvents() {
    if (!_definition->fireCustomEvents) return;
    const eng::Ref<LevelSettings> settings = LevelSettings::Instance();
    if (settings == nullptr) return;
    const eng::Ref<eng::Transform> origin = settings->transform();
    // By index: a receiver may change the list.
    const std::vector<CustomEventEntry>& events = _definition->customEvents;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string name = events[i].customEventName;
        LevelSettings::FireNamedCustomEvent(name, origin);
    }
}

void RuntimeWorldVariable::NotifyIntChanged(int newValue, int oldValue) {
    FireCustomEvents();
    if (WorldVariableListener* listener = _definition->listener.Get())
        listener->UpdateValue(newValue, oldValue);
}

void RuntimeWorldVariable::NotifyFloatChanged(float newValue, float oldValue) {
    FireCustomEvents();
    if (WorldVariableListener* listener = _definition->listener.Get()) {
        listener->UpdateFloatValue(newValue, oldValue);
    }
}

void RuntimeWorldVariable::CheckIntGameOver() {
    const WorldVariable& definition = *_definition;
    if (!definition.triggersGameOver) return;
    const int current = StoredInt();
    if (definition.gameOverMinimum.AsInt() <= current && current <= definition.gameOverMaximum.AsInt()) {
        LevelSettings::SetGameHasEnded(true);
    }
}

void RuntimeWorldVariable::CheckFloatGameOver() {
    const WorldVariable& definition = *_definition;
    if (!definition.triggersGameOver) return;
    const float current = StoredFloat();
    // Never true for NaN.
    if (current >= definition.gameOverMinimum.AsFloat() && current <= definition.gameOverMaximum.AsFloat()) {
        LevelSettings::SetGameHasEnded(true);
    }
}

}  // namespace waves
