#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "waves/core/CustomEventEntry.h"
#include "waves/core/WorldVariableListener.h"

namespace waves {

enum class WorldVariableKind { Integer = 0, Float = 1 };

enum class WorldVariableChangeDirection {
    IncreaseOnly = 0,  ///< a value below the current one is refused
    DecreaseOnly = 1,  ///< a value above the current one is refused
    Any = 2,
};

/// One 32-bit value read as an integer for an Integer variable and as a float for a Float one.
struct WorldVariableBound {
    std::uint32_t bits = 0;
    ENG_RECORD_FIELDS(bits)

    int AsInt() const { return std::bit_cast<std::int32_t>(bits); }
    float AsFloat() const { return std::bit_cast<float>(bits); }
    void SetInt(int value) { bits = std::bit_cast<std::uint32_t>(value); }
    void SetFloat(float value) { bits = std::bit_cast<std::uint32_t>(value); }
};

/// The definition of one world variable: a child of the scene's WorldVariableTracker, whose object
/// name is the variable's name. The value itself lives in the PersistentPrefsStore.
class WorldVariable : public eng::MonoBehaviour {
    ENG_COMPONENT(WorldVariable, eng::MonoBehaviour)
public:
    WorldVariableKind kind = WorldVariableKind::Integer;
    /// When off, a value below 0 is stored as 0.
    bool allowNegative = false;
    /// A value inside [gameOverMinimum, gameOverMaximum] ends the game.
    bool triggersGameOver = false;
    /// A value above the maximum is stored as the maximum.
    bool hasMaximum = false;
    int startIntValue = 0;
    WorldVariableBound gameOverMinimum;
    WorldVariableBound gameOverMaximum;
    int intMaximum = 100;
    float startFloatValue = 0.0f;
    float floatMaximum = 100.0f;
    /// 0: the start value is stored at every registry build while playing; other values keep the
    /// stored value.
    int persistence = 0;
    /// Told about every change.
    eng::Ref<WorldVariableListener> listener;
    /// Which changes the direction-checked operations allow.
    WorldVariableChangeDirection changeDirection = WorldVariableChangeDirection::Any;
    /// Every change fires `customEvents`, in list order, from the level settings.
    bool fireCustomEvents = false;
    std::vector<CustomEventEntry> customEvents;
    ENG_FIELDS(kind, allowNegative, triggersGameOver, hasMaximum, startIntValue, gameOverMinimum,
               gameOverMaximum, intMaximum, startFloatValue, floatMaximum, persistence, listener,
               changeDirection, fireCustomEvents, customEvents);

protected:
    /// Tells the listener the current value, as both the new and the old value.
    void Start() override;
};

}  // namespace waves
