#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/ExecutionOrderAttribute.h"

namespace waves {

/// The level settings of a scene, and the class-wide services every framework component uses: the
/// lookup of the scene's level settings, the quitting, game-over, won and spawners-disabled flags,
/// verbose logging, the throttled logger and the names that stand for no variable.
///
/// The class-wide state lasts for the whole run and survives scene loads; it works whether or not
/// the scene has a level settings object.
class LevelSettings : public eng::MonoBehaviour {
    // Runs before every other framework component but the triggered spawners.
    ENG_COMPONENT(LevelSettings, eng::MonoBehaviour, eng::ExecOrder(ExecutionOrderAttribute::kLevelSettings))
public:
    /// Information messages of the framework are written only while this is on.
    bool verboseLogging = false;
    ENG_FIELDS(verboseLogging);

    /// The scene's level settings: the cached one while it lives, else the first found among the
    /// active objects (then cached); none without one, and nothing is logged.
    static eng::Ref<LevelSettings> Instance();

    /// True from the application's quit on; never set back.
    static bool IsQuitting();
    static bool GameHasEnded();
    static void SetGameHasEnded(bool value);
    static bool GameWon();
    static void SetGameWon(bool value);
    /// The wave sequence is paused; each spawner reacts by its own setting.
    static bool SpawnersDisabled();
    static void SetSpawnersDisabled(bool value);

    /// True when the scene has level settings with `verboseLogging` on.
    static bool VerboseLogging();

    /// Logs the message as an error (a warning with `asWarning`), unless the same text, compared
    /// ignoring letter case, was logged within the last second of real time.
    static void LogThrottled(std::string_view message, bool asWarning = false);

    /// World-variable names that mean no variable at all: the none-placeholder and "".
    static const std::vector<std::string>& IgnoredVariableNames();

    /// Fires the named custom event from the origin. Goes through ForwardCalls until the package
    /// "Custom events, shared enumerations, prefab pools, killable settings and life cycle" fills it.
    static void FireNamedCustomEvent(std::string_view eventName, eng::Ref<eng::Transform> origin);

protected:
    /// Registers the scene-loaded handler that empties the lookup cache (once per run).
    void Awake() override;
    void OnApplicationQuit() override;
};

}  // namespace waves
