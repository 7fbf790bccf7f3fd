#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "waves/core/WorldVariable.h"

namespace waves {

class WorldVariableModifier;

/// A registered world variable: its name, its definition and where its value is stored. Made by the
/// WorldVariableTracker's registry only.
///
/// The value is the store entry under StoreKey(): an integer entry for an Integer variable, a float
/// entry for a Float one. Every set caps the value (maximum, then no negatives), stores it, fires the
/// definition's custom events, tells its listener (new value, value before the set) and checks the
/// game-over range; every set notifies, also when nothing changed.
class RuntimeWorldVariable {
public:
    RuntimeWorldVariable(eng::Pinned<WorldVariable> definition, std::string name, WorldVariableKind kind);

    const std::string& Name() const { return _name; }
    WorldVariableKind Kind() const { return _kind; }
    /// Readable as long as the variable is registered, even after its object was destroyed.
    const eng::Pinned<WorldVariable>& Definition() const { return _definition; }
    /// The store key, made from the name on first use.
    const std::string& StoreKey();

    /// The stored value, the start value being stored first when there is none (and read when the
    /// stored text is no number).
    int StoredInt();
    float StoredFloat();

    void SetIntValue(int value);
    void SetFloatValue(float value);
    /// The set, unless the definition's change direction refuses the new value.
    void SetIntIfAllowed(int value);
    void SetFloatIfAllowed(float value);

    // Arithmetic changes (32-bit integer arithmetic wraps): the direction-checked set, then the
    // game-over check and a second notice (new value, value before the operation). A refused change
    // notifies once, with the new value equal to the old.
    void AddInt(int amount);
    void MultiplyInt(int factor);
    void AddFloat(float amount);
    void MultiplyFloat(float factor);

    /// The modifier's amount of its kind, applied by the amount's mode: Set is the direction-checked
    /// set followed by a zero addition; Add, Subtract and Multiply are the arithmetic changes. Another
    /// kind or mode is one throttled error and no change.
    void ApplyModifier(const WorldVariableModifier& modifier);

private:
    /// The set, with the value stored before it already read.
    void SetIntFrom(int value, int old);
    void SetFloatFrom(float value, float old);
    template <class T>
    bool Allows(T current, T value) const;
    void ChangeInt(int old, int value);
    void ChangeFloat(float old, float value);
    void NotifyIntChanged(int newValue, int oldValue);
    void NotifyFloatChanged(float newValue, float oldValue);
    void FireCustomEvents();
    void CheckIntGameOver();
    void CheckFloatGameOver();

    std::string _name;
    eng::Pinned<WorldVariable> _definition;
    WorldVariableKind _kind;
    std::string _storeKey;
};

}  // namespace waves
