#pragma once

#include <string>
#include <string_view>

#include "engine/core/Declare.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/Enumerations.h"
#include "waves/spawners/TriggeredWaveProgress.h"

namespace waves {

class TriggeredSpawnerV2;

/// The tracker the second-generation triggered spawner puts on its items: reports the item's despawn
/// to the run that spawned it, once per spawn. It stays on the pooled item and is re-pointed at each
/// spawn. A synchronised spawner that re-uses such an item removes it first, so the item reports to
/// one spawner only. Final, so a search of an item's components finds it by its type record alone.
class TriggeredSpawnedTracker final : public eng::MonoBehaviour {
    ENG_COMPONENT(TriggeredSpawnedTracker, eng::MonoBehaviour)
public:
    ENG_MESSAGES(OnDespawned);

    /// Points the tracker at a run (null: the item reports to nothing).
    void Init(eng::Ref<TriggeredSpawnerV2> spawner, TriggeredEventType kind, std::string_view customEventName,
              const TriggeredWaveProgress* run) {
        _spawner = spawner;
        _eventKind = kind;
        if (!customEventName.empty() || !_customEventName.empty()) [[unlikely]]
            _customEventName.assign(customEventName);
        _run = run;
    }
    /// The pool manager's despawn notice: reports to the spawner, then forgets the run.
    [[gnu::hot]] void OnDespawned() { ReportDespawn(); }
    void ReportDespawn();
    /// The item's transform, looked up again only when the one kept is gone (a replaced transform).
    eng::Ref<eng::Transform> CachedTransform() {
        if (!_cachedTransform) [[unlikely]]
            _cachedTransform = transform();
        return _cachedTransform;
    }

    eng::Ref<TriggeredSpawnerV2> Spawner() const { return _spawner; }
    TriggeredEventType EventKind() const { return _eventKind; }

private:
    /// ReportDespawn of a custom-event wave's item: the name moves out before the report.
    [[gnu::cold, gnu::noinline]] void ReportNamedDespawn(TriggeredSpawnerV2& spawner);

    eng::Ref<eng::Transform> _cachedTransform;
    eng::Ref<TriggeredSpawnerV2> _spawner;
    TriggeredEventType _eventKind = TriggeredEventType::Enabled;
    // Only compared, never read: the spawner takes a report when this is its kind's current run and
    // the item is in that run's list. A newer run at a freed run's address holds only items spawned
    // for it, whose trackers were pointed at it then, so an older run's item finds nothing there.
    const TriggeredWaveProgress* _run = nullptr;
    std::string _customEventName;
};

}  // namespace waves
