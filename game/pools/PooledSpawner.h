#pragma once

#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game {

enum class SpawnerStartMode : int { AtStart = 0, WhenEnabled = 1, Manual = 2 };
enum class SpawnSelection : int { Sequential = 0, WeightedRandom = 1 };
enum class SpawnPointSource : int { Positions = 0, Transforms = 1 };
enum class SpawnerEvent : int { Started = 0, Stopped = 1, Resumed = 2, Paused = 3, Finished = 4 };

struct SpawnPrefabEntry {
    eng::Ref<eng::Transform> prefab;
    int weight = 100;
    ENG_RECORD_FIELDS(prefab, weight)
    SpawnPrefabEntry() = default;
    SpawnPrefabEntry(eng::Ref<eng::Transform> prefab, int weight = 100)
        : prefab(std::move(prefab)), weight(weight) {}
};

struct SpawnPositionEntry {
    eng::Vector3 position{0.0f, 1.0f, 0.0f};
    int weight = 100;
    ENG_RECORD_FIELDS(position, weight)
    SpawnPositionEntry() = default;
    SpawnPositionEntry(const eng::Vector3& position, int weight = 100) : position(position), weight(weight) {}
    SpawnPositionEntry(int weight, float x, float y, float z) : position(x, y, z), weight(weight) {}
};

struct SpawnPointEntry {
    eng::Ref<eng::Transform> point;
    int weight = 100;
    ENG_RECORD_FIELDS(point, weight)
    SpawnPointEntry() = default;
    SpawnPointEntry(eng::Ref<eng::Transform> point, int weight = 100)
        : point(std::move(point)), weight(weight) {}
};

/// Where the next spawn goes; choosing a place overwrites only some parts, the rest keep their values.
struct SpawnPlacement {
    eng::Vector3 position = eng::Vector3::zero();
    eng::Quaternion rotation = eng::Quaternion::identity();
    eng::Vector3 scale = eng::Vector3::one();
    eng::Ref<eng::Transform> parent;
};

/// Spawns prefabs through the object pool in a timed sequence: a number of times or without end, at a
/// fixed or drawn interval, each spawn choosing a prefab and a place in order or by weighted draw.
///
/// A sequence first waits one frame, then the start delay, raises onStarted (not on resume), and spawns
/// until the count is reached; an interval of 0 or less waits one frame, so an endless sequence never
/// holds up a frame. A failed spawn counts. Disabling or destroying the spawner while a sequence runs
/// raises onFinished; either way the count and the cursors are reset.
class PooledSpawner : public eng::MonoBehaviour {
    ENG_COMPONENT(PooledSpawner, eng::MonoBehaviour)
public:
    SpawnerStartMode startMode = SpawnerStartMode::AtStart;
    float startDelay = 0.0f;
    int spawnAmount = 1;
    bool spawnForever = false;
    int spawnedCount = 0;
    float interval = 1.0f;
    bool randomInterval = false;
    float minInterval = 0.5f;
    float maxInterval = 2.0f;
    /// A WhenEnabled spawner hands its own object back to the pool when its sequence finishes.
    bool despawnWhenFinished = true;
    bool spawnAtSelf = true;
    eng::Event<> onStarted;
    eng::Event<> onStopped;
    eng::Event<> onPaused;
    eng::Event<> onResumed;
    eng::Event<> onFinished;
    std::vector<SpawnPrefabEntry> prefabs;
    SpawnPointSource pointSource = SpawnPointSource::Positions;
    SpawnSelection prefabSelection = SpawnSelection::Sequential;
    SpawnSelection pointSelection = SpawnSelection::Sequential;
    int prefabCursor = -1;
    std::vector<SpawnPositionEntry> positions;
    int positionCursor = -1;
    bool copyRotation = false;
    bool copyScale = false;
    bool parentToPoint = false;
    std::vector<SpawnPointEntry> spawnPoints;
    int pointCursor = -1;
    ENG_FIELDS(startMode, startDelay, spawnAmount, spawnForever, spawnedCount, interval, randomInterval,
               minInterval, maxInterval, despawnWhenFinished, spawnAtSelf, onStarted, onStopped, onPaused,
               onResumed, onFinished, prefabs, pointSource, prefabSelection, pointSelection, prefabCursor,
               positions, positionCursor, copyRotation, copyScale, parentToPoint, spawnPoints, pointCursor)

    void StartSpawning(bool reset, bool resume, float delay);
    void StartSpawning() { StartSpawning(true, false, 0.0f); }
    void StartSpawning(float delay) { StartSpawning(true, false, delay); }
    void StopSpawning(bool reset, bool raiseStopped);
    void StopSpawning(bool reset) { StopSpawning(reset, true); }
    void PauseSpawning();
    void ResumeSpawning();
    bool IsSpawning() const { return _routine.IsRunning(); }
    /// Whether the configuration allows a sequence; warns naming the object when not.
    bool CanStart();
    bool CanSpawnMore() const { return spawnForever || spawnedCount < spawnAmount; }
    void ResetCursors();

    eng::Ref<eng::Transform> SpawnNext();
    eng::Ref<eng::Transform> SpawnPrefab(const eng::Ref<eng::Transform>& prefab);
    /// Counts and spawns while the count allows.
    eng::Ref<eng::Transform> TrySpawnNext();
    eng::Ref<eng::Transform> TrySpawnPrefab(const eng::Ref<eng::Transform>& prefab);
    void DespawnSelf();

    void AddPrefab(const eng::Ref<eng::Transform>& prefab, int weight = 100);
    void RemovePrefab(const eng::Ref<eng::Transform>& prefab);
    void ReplacePrefab(const eng::Ref<eng::Transform>& old, const eng::Ref<eng::Transform>& replacement);
    void SetPrefabWeight(const eng::Ref<eng::Transform>& prefab, int weight);
    void SetPositionWeight(int index, int weight);
    void SetSpawnPointWeight(const eng::Ref<eng::Transform>& point, int weight);
    int IndexOfPrefab(const eng::Ref<eng::Transform>& prefab) const;
    bool ContainsPrefab(const eng::Ref<eng::Transform>& prefab) const { return IndexOfPrefab(prefab) >= 0; }
    int IndexOfSpawnPoint(const eng::Ref<eng::Transform>& point) const;
    bool ContainsSpawnPoint(const eng::Ref<eng::Transform>& point) const {
        return IndexOfSpawnPoint(point) >= 0;
    }
    bool HasAnyPrefab() const;
    bool HasAnySpawnPoint() const;

    void InvokeEvent(SpawnerEvent event);
    eng::Event<>& EventOf(SpawnerEvent event);

    /// The index a draw in [0, total) picks from running totals (-1 for weight 0): the first total
    /// above the draw; -1 when none is.
    static int PickFromDraw(const std::vector<int>& runningTotals, int draw);
    /// Running totals of the weights into `out` (reused); returns the total.
    template <class Entry>
    static int RunningTotals(const std::vector<Entry>& entries, std::vector<int>& out) {
        out.clear();
        int total = 0;
        for (const Entry& e : entries) {
            if (e.weight != 0) {
                total += e.weight;
                out.push_back(total);
            } else {
                out.push_back(-1);
            }
        }
        return total;
    }

    const SpawnPlacement& placement() const { return _placement; }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    eng::Routine Sequence(bool resume, float delay);
    float NextInterval();
    int ChoosePrefabIndex();
    void ChoosePlacement();
    void TakePlacementFrom(const eng::Ref<eng::Transform>& from);
    template <class Entry>
    int WeightedDraw(const std::vector<Entry>& entries);
    eng::Ref<eng::Transform> SpawnAtPlacement(const eng::Ref<eng::Transform>& prefab);
    void EndOnDisable();

    eng::Coroutine _routine;    // run-time state
    SpawnPlacement _placement;  // run-time state
    std::vector<int> _scratch;  // run-time state: the weighted draws' running totals
};

}  // namespace game
