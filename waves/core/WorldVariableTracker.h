#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "waves/core/RuntimeWorldVariable.h"
#include "waves/core/WorldVariable.h"

namespace eng {
class Object;
}

namespace waves {

/// The scene's world variables: each child of the tracker object that carries a WorldVariable
/// defines one, named after the child. The registry of them is class-wide, built by the tracker's
/// Awake or by the first lookup, and dropped when the tracker is destroyed; names compare ignoring
/// letter case, and walks go in child order.
///
/// While playing, building the registry stores each variable's start value unless its persistence
/// keeps the stored one, with every notice and the game-over check of a set.
class WorldVariableModifier;

class WorldVariableTracker : public eng::MonoBehaviour {
    ENG_COMPONENT(WorldVariableTracker, eng::MonoBehaviour)
public:
    using RegistryMap =
        eng::OrderedMap<std::string, std::shared_ptr<RuntimeWorldVariable>, eng::OrdinalIgnoreCase>;

    /// Raised only by IncrementCounter.
    int counter = 0;
    ENG_FIELDS(counter);

    /// The registered variable; none for another name, with a throttled error unless the name is the
    /// no-variable placeholder.
    static std::shared_ptr<RuntimeWorldVariable> FindWorldVariable(std::string_view name);
    /// FindWorldVariable without taking a share: the registered variable, valid until the registry
    /// changes; null (with the same error) for another name. For reads on hot paths.
    static RuntimeWorldVariable* FindWorldVariableUnshared(std::string_view name);
    static bool HasWorldVariable(std::string_view name);
    /// The placeholder and the empty name, which stand for no variable.
    static bool IsIgnoredVariableName(std::string_view name);
    /// One throttled error about a setting whose world variable cannot be read, naming the field,
    /// the owner and, as given, the variable, the level and wave (shown from 1) or the trigger.
    static void ReportInvalidVariable(std::string_view variableName, const eng::Object* owner,
                                      std::string_view fieldLabel, std::optional<int> levelIndex,
                                      std::optional<int> waveIndex, std::string_view triggerName);

    /// Applies one modifier to its variable on behalf of `owner` (may be none; named in errors). An
    /// unknown variable or a kind that is neither Integer nor Float is one throttled error and no change.
    static void ApplyModifier(const WorldVariableModifier& modifier, const eng::Object* owner);

    /// Drops the registry and builds it again.
    static void RebuildRegistry();
    /// When the registry is built: sets every variable to its stored value, so every listener,
    /// custom event and game-over check runs with the current values.
    static void RefreshAllVariables();
    /// None for a name that is not registered; otherwise the stored value, `defaultValue` being
    /// stored first when there is none.
    static std::optional<int> GetExistingIntValue(std::string_view name, int defaultValue);
    static std::optional<float> GetExistingFloatValue(std::string_view name, float defaultValue);
    /// Writes the key/value store.
    static void SaveStore();
    /// The registry, built first when there is none.
    static const RegistryMap& Registry();
    /// False once a build has found the scene's tracker.
    static bool NeedsInitialisation();

    /// The first tracker of the loaded scenes (cached while it lives); none without one.
    static eng::Ref<WorldVariableTracker> Instance();
    static eng::Ref<eng::Transform> TrackerTransform();

    /// The definition under the level settings object: its child with the holder name, then that
    /// child's child `name`; none when any of them or the component is missing.
    static eng::Ref<WorldVariable> FindWorldVariableDefinition(std::string_view name);
    /// The kind's name without its first letter, the next one upper-cased ("Nteger", "Loat").
    static std::string KindDisplayName(WorldVariableKind kind);
    /// Drops the registry outside play (editing tools).
    static void ClearRegistryOutsidePlay();
    static void IncrementCounter(eng::Ref<WorldVariableTracker> instance);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace waves
