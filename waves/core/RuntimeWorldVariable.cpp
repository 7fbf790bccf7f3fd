/*
 * Reads and changes named game variables whose values live in PersistentPrefsStore; no copy of a
 * value is cached here. Arithmetic reads the old value, computes the new one and hands both to
 * ChangeInt or ChangeFloat, which asks Allows and then runs the common set. That set caps, stores,
 * notifies and checks for game over in this order, so receivers already find the new value in the
 * store. The integer and float paths mirror each other and differ in overflow and NaN.
 * ApplyModifier sits on top and turns a modifier's mode into these calls.
 */
#include "waves/core/RuntimeWorldVariable.h"

#include <utility>

#include "engine/core/runtime/Format.h"
#include "engine/math/Numeric.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PersistentPrefsStore.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

RuntimeWorldVariable::RuntimeWorldVariable(eng::Pinned<WorldVariable> definition, std::string name,
                                           WorldVariableKind kind)
    : _name(std::move(name)), _definition(std::move(definition)), _kind(kind) {}

const std::string& RuntimeWorldVariable::StoreKey() {
    // Empty means not built yet. The name is set by the constructor alone, so the kept key cannot
    // go stale.
    if (_storeKey.empty()) _storeKey = eng::Format(texts::kWorldVariableKeyTemplate, _name);
    return _storeKey;
}

// One lookup: a missing entry is added with the start value (a change), as is the start value read
// for an entry whose text is no number.
int RuntimeWorldVariable::StoredInt() {
    return PersistentPrefsStore::GetInt(StoreKey(), _definition->startIntValue);
}

float RuntimeWorldVariable::StoredFloat() {
    return PersistentPrefsStore::GetFloat(StoreKey(), _definition->startFloatValue);
}

// The old value is read before the set overwrites it. The change direction is not consulted here.
void RuntimeWorldVariable::SetIntValue(int value) { SetIntFrom(value, StoredInt()); }

void RuntimeWorldVariable::SetFloatValue(float value) { SetFloatFrom(value, StoredFloat()); }

void RuntimeWorldVariable::SetIntFrom(int value, int old) {
    const WorldVariable& definition = *_definition;
    // The maximum comes first and the zero floor second, so the floor wins when they conflict:
    // with a maximum of -5 and no negatives, 3 becomes -5 and then 0.
    if (definition.hasMaximum && value > definition.intMaximum) value = definition.intMaximum;
    if (value < 0 && !definition.allowNegative) value = 0;
    PersistentPrefsStore::SetInt(StoreKey(), value);
    NotifyIntChanged(value, old);
    // Reads the store again, so a value changed by a receiver of the notice is the one judged.
    CheckIntGameOver();
}

void RuntimeWorldVariable::SetFloatFrom(float value, float old) {
    const WorldVariable& definition = *_definition;
    // NaN fails both comparisons and is stored as it is.
    if (definition.hasMaximum && value > definition.floatMaximum) value = definition.floatMaximum;
    if (value < 0.0f && !definition.allowNegative) value = 0.0f;
    PersistentPrefsStore::SetFloat(StoreKey(), value);
    NotifyFloatChanged(value, old);
    CheckFloatGameOver();
}

template <class T>
bool RuntimeWorldVariable::Allows(T current, T value) const {
    // An equal value passes in both directions. With 5 stored, IncreaseOnly lets 5 and 7 through
    // and refuses 4. The negated comparisons also let NaN pass, since comparing with it is false.
    // The value tested is the one before capping.
    switch (_definition->changeDirection) {
        case WorldVariableChangeDirection::IncreaseOnly:
            return !(current > value);
        case WorldVariableChangeDirection::DecreaseOnly:
            return !(current < value);
        default:
            return true;
    }
}

void RuntimeWorldVariable::SetIntIfAllowed(int value) {
    const int current = StoredInt();
    // A refused value ends here silently: nothing is stored and nobody is notified.
    if (Allows(current, value)) SetIntFrom(value, current);
}

void RuntimeWorldVariable::SetFloatIfAllowed(float value) {
    const float current = StoredFloat();
    if (Allows(current, value)) SetFloatFrom(value, current);
}

// The value read at the start serves the direction check and the set's old value too: nothing runs
// in between that could change it. The second notice reads the value again, as notices may change it.
void RuntimeWorldVariable::ChangeInt(int old, int value) {
    if (Allows(old, value)) SetIntFrom(value, old);
    CheckIntGameOver();
    // With 10 stored and no cap, an allowed AddInt(5) tells the listener (15, 10) twice, once from
    // the set and once here. A refused one tells it (10, 10) once.
    NotifyIntChanged(StoredInt(), old);
}

void RuntimeWorldVariable::ChangeFloat(float old, float value) {
    if (Allows(old, value)) SetFloatFrom(value, old);
    CheckFloatGameOver();
    NotifyFloatChanged(StoredFloat(), old);
}

void RuntimeWorldVariable::AddInt(int amount) {
    const int old = StoredInt();
    // INT_MAX plus 1 wraps to INT_MIN. IncreaseOnly refuses that as lower; otherwise the set
    // raises it to 0 unless negatives are allowed.
    ChangeInt(old, eng::WrapAdd(old, amount));
}

void RuntimeWorldVariable::MultiplyInt(int factor) {
    const int old = StoredInt();
    ChangeInt(old, eng::WrapMul(old, factor));
}

void RuntimeWorldVariable::AddFloat(float amount) {
    const float old = StoredFloat();
    // Floats do not wrap: an overflowing sum becomes infinity, which a maximum then caps.
    ChangeFloat(old, old + amount);
}

void RuntimeWorldVariable::MultiplyFloat(float factor) {
    const float old = StoredFloat();
    ChangeFloat(old, old * factor);
}

void RuntimeWorldVariable::ApplyModifier(const WorldVariableModifier& modifier) {
    switch (modifier.kind) {
        case WorldVariableKind::Integer: {
            // A copy: reading records whether the amount's own variable could be read.
            VariableInt amount = modifier.intAmount;
            // An amount whose variable cannot be read counts as 0, or as its maximum if that is
            // lower.
            const int value = amount.Value();
            switch (amount.modifierMode) {
                case ModifierMode::Set:
                    SetIntIfAllowed(value);
                    // Gives the second notice and check that the arithmetic modes have, also after
                    // a refused set. Setting 20 over 10 tells the listener (20, 10), then (20, 20)
                    // twice.
                    AddInt(0);
                    return;
                case ModifierMode::Add:
                    AddInt(value);
                    return;
                case ModifierMode::Subtract:
                    AddInt(eng::WrapNeg(value));
                    // INT_MIN negates to itself, and the wrapping addition still gives the wrapped
                    // difference.
                    return;
                case ModifierMode::Multiply:
                    MultiplyInt(value);
                    return;
            }
            // Reached for a mode outside the four cases, since each of them returns.
            LevelSettings::LogThrottled(
                eng::Format(texts::kModifierBadMode, static_cast<int>(amount.modifierMode), _name));
            return;
        }
        case WorldVariableKind::Float: {
            VariableFloat amount = modifier.floatAmount;
            const float value = amount.Value();
            switch (amount.modifierMode) {
                case ModifierMode::Set:
                    SetFloatIfAllowed(value);
                    AddFloat(0.0f);
                    return;
                case ModifierMode::Add:
                    AddFloat(value);
                    return;
                case ModifierMode::Subtract:
                    AddFloat(-value);
                    return;
                case ModifierMode::Multiply:
                    MultiplyFloat(value);
                    return;
            }
            LevelSettings::LogThrottled(
                eng::Format(texts::kModifierBadMode, static_cast<int>(amount.modifierMode), _name));
            return;
        }
    }
    LevelSettings::LogThrottled(eng::Format(texts::kModifierBadKind, static_cast<int>(modifier.kind), _name));
}

void RuntimeWorldVariable::FireCustomEvents() {
    if (!_definition->fireCustomEvents) return;
    const eng::Ref<LevelSettings> settings = LevelSettings::Instance();
    // Without a live LevelSettings the events are dropped; the listener is still told by the
    // caller.
    if (settings == nullptr) return;
    const eng::Ref<eng::Transform> origin = settings->transform();
    // By index: a receiver may change the list.
    const std::vector<CustomEventEntry>& events = _definition->customEvents;
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Copied, as a receiver that changes the list could leave a reference into it dangling.
        const std::string name = events[i].customEventName;
        LevelSettings::FireNamedCustomEvent(name, origin);
    }
}

void RuntimeWorldVariable::NotifyIntChanged(int newValue, int oldValue) {
    FireCustomEvents();
    // Looked up after the events have fired, so a listener replaced by a receiver is the one told.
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
    // Both ends count: a range from 0 to 0 ends the game at exactly 0.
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
