/*
 * Runs a timed spawn loop as a coroutine and lets callers spawn by hand through the same steps.
 * Starting checks the configuration, replaces a running routine and hands over to Sequence, which
 * calls SpawnNext once per round. SpawnNext picks a prefab, then SpawnAtPlacement picks a place
 * into _placement and asks ObjectPool for the instance. The loop and the manual Try methods share
 * spawnedCount and the cursors, so manual spawns use up the loop's amount and move its order on.
 */
#include "game/pools/PooledSpawner.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Random.h"
#include "game/pools/ObjectPool.h"

namespace game {

namespace {
namespace text {
constexpr char kNoPrefabs[] = "PooledSpawner: '{0}' has no prefab entries.";
constexpr char kNoAmount[] = "PooledSpawner: '{0}' has a spawn amount of 0 or less.";
constexpr char kNoPoints[] = "PooledSpawner: '{0}' spawns at transforms but has no spawn points.";
constexpr char kNoPrefabChosen[] = "PooledSpawner: '{0}' could not choose a prefab to spawn.";
}  // namespace text

int Clamped(int weight) { return std::clamp(weight, 0, 100); }

// Advances a cursor in order: to 0 from none or the last index.
int Advance(int cursor, std::size_t count) {
    return (cursor < 0 || cursor >= static_cast<int>(count) - 1) ? 0 : cursor + 1;
}
}  // namespace

void PooledSpawner::Start() {
    if (startMode == SpawnerStartMode::AtStart) StartSpawning(true, false, startDelay);
}

void PooledSpawner::OnEnable() {
    if (startMode == SpawnerStartMode::WhenEnabled) StartSpawning(true, false, startDelay);
}

void PooledSpawner::OnDisable() { EndOnDisable(); }
void PooledSpawner::OnDestroy() { EndOnDisable(); }

void PooledSpawner::EndOnDisable() {
    // The event comes before the cleanup, so handlers still see the final spawnedCount. Once the
    // handle is empty, a destroy that follows a disable raises nothing more.
    if (_routine.IsRunning()) {
        onFinished.Invoke();
        StopCoroutine(_routine);
    }
    _routine = {};
    spawnedCount = 0;
    ResetCursors();
}

void PooledSpawner::ResetCursors() {
    prefabCursor = -1;
    positionCursor = -1;
    pointCursor = -1;
}

bool PooledSpawner::CanStart() {
    const auto warn = [&](const std::string& line) {
        eng::Debug::LogWarning(line, this);
        return false;
    };
    const std::string& name = gameObject()->name();
    if (prefabs.empty()) return warn(eng::Format(text::kNoPrefabs, name));
    // A Manual spawner may start with an amount of 0; unless it is endless, its sequence then
    // raises onFinished without spawning.
    if (startMode != SpawnerStartMode::Manual && spawnAmount <= 0)
        return warn(eng::Format(text::kNoAmount, name));
    // Only an empty list is refused here. Entries without a transform pass, and ChoosePlacement
    // falls back to the spawner itself for them.
    if (pointSource == SpawnPointSource::Transforms && !spawnAtSelf && spawnPoints.empty())
        return warn(eng::Format(text::kNoPoints, name));
    return true;
}

void PooledSpawner::StartSpawning(bool reset, bool resume, float delay) {
    // Checked before anything is stopped, so a refused start leaves a running sequence, its count
    // and its cursors alone.
    if (!CanStart()) return;
    if (_routine.IsRunning()) StopCoroutine(_routine);
    _routine = {};
    if (reset) spawnedCount = 0;
    // Neither reset nor resume keeps the count but begins the prefab and place order again; a
    // resume without reset keeps both.
    if (reset || !resume) ResetCursors();
    _routine = StartCoroutine(Sequence(resume, delay));
}

void PooledSpawner::StopSpawning(bool reset, bool raiseStopped) {
    if (_routine.IsRunning()) StopCoroutine(_routine);
    _routine = {};
    if (reset) {
        spawnedCount = 0;
        ResetCursors();
    }
    // Raised after the routine is gone, so a handler may start a new sequence without it being
    // stopped here. It is raised even when nothing was running.
    if (raiseStopped) onStopped.Invoke();
}

void PooledSpawner::PauseSpawning() {
    // Handlers run while the routine is still held, so IsSpawning() can still be true for them.
    // Count and cursors stay as they are for ResumeSpawning.
    onPaused.Invoke();
    if (_routine.IsRunning()) StopCoroutine(_routine);
    _routine = {};
}

void PooledSpawner::ResumeSpawning() {
    onResumed.Invoke();
    StartSpawning(false, true, 0.0f);
}

eng::Routine PooledSpawner::Sequence(bool resume, float delay) {
    // Yielding before anything else lets StartSpawning store the handle first, even if
    // StartCoroutine runs the body at once; otherwise a sequence that finished immediately would
    // have its cleared handle overwritten.
    co_yield nullptr;
    if (delay > 0.0f) co_yield eng::WaitForSeconds{delay};
    if (!resume) onStarted.Invoke();
    while (true) {
        // The count is tested after the wait, so onFinished comes one interval after the last
        // spawn: with an amount of 3 and an interval of 1 second, spawns fall at 0, 1 and 2
        // seconds and the finish at about 3.
        if (!spawnForever && spawnedCount >= spawnAmount) {
            // Cleared before the event and the despawn, so a disable that either one causes finds
            // no running routine in EndOnDisable and does not raise onFinished again.
            _routine = {};
            onFinished.Invoke();
            if (startMode == SpawnerStartMode::WhenEnabled && despawnWhenFinished) DespawnSelf();
            co_return;
        }
        SpawnNext();
        ++spawnedCount;
        const float wait = NextInterval();
        if (wait > 0.0f) {
            co_yield eng::WaitForSeconds{wait};
        } else {
            co_yield nullptr;  // one spawn a frame, never an endless frame
        }
    }
}

// In random mode the clamped limits and the drawn value are written back to the public fields, so
// interval holds the latest draw and its configured value is lost. Equal limits skip the draw.
float PooledSpawner::NextInterval() {
    if (randomInterval) {
        minInterval = std::max(minInterval, 0.0f);
        maxInterval = std::max(maxInterval, 0.0f);
        interval = minInterval == maxInterval ? minInterval : eng::Random::Range(minInterval, maxInterval);
    }
    return interval;
}

// Weights 50, 0 and 30 give the totals 50, -1 and 80. A draw of 49 picks index 0, while 50 to 79
// pick index 2. The comparison must be strict, or a draw of 50 would still fall to the first entry
// and shift the odds.
int PooledSpawner::PickFromDraw(const std::vector<int>& runningTotals, int draw) {
    for (std::size_t i = 0; i < runningTotals.size(); ++i) {
        if (runningTotals[i] != -1 && runningTotals[i] > draw) return static_cast<int>(i);
    }
    return -1;
}

template <class Entry>
int PooledSpawner::WeightedDraw(const std::vector<Entry>& entries) {
    // _scratch is refilled for each draw, so the prefab draw and the place draw can share it as
    // long as one finishes before the other begins. When all weights are 0 the total is 0, no
    // random number is drawn and the result is -1.
    const int total = RunningTotals(entries, _scratch);
    const int draw = total > 0 ? eng::Random::Range(0, total) : 0;
    return PickFromDraw(_scratch, draw);
}

int PooledSpawner::ChoosePrefabIndex() {
    if (prefabs.empty()) return -1;
    if (prefabSelection == SpawnSelection::WeightedRandom) {
        const int i = WeightedDraw(prefabs);
        return (i < 0 || prefabs[static_cast<std::size_t>(i)].prefab == nullptr) ? -1 : i;
    }
    // The cursor moves even onto an entry without a prefab: that call yields -1 and the next one
    // goes on to the following entry. A weighted draw that lands on such an entry is not repeated
    // either.
    prefabCursor = Advance(prefabCursor, prefabs.size());
    return prefabs[static_cast<std::size_t>(prefabCursor)].prefab == nullptr ? -1 : prefabCursor;
}

void PooledSpawner::TakePlacementFrom(const eng::Ref<eng::Transform>& from) {
    _placement.position = from->position();
    if (copyRotation) _placement.rotation = from->rotation();
    if (copyScale) _placement.scale = from->localScale();
    if (parentToPoint) _placement.parent = from;
}

void PooledSpawner::ChoosePlacement() {
    const eng::Ref<eng::Transform> self = transform();
    // Takes precedence over both lists and leaves their cursors where they are.
    if (spawnAtSelf) {
        TakePlacementFrom(self);
        return;
    }
    const bool transforms = pointSource == SpawnPointSource::Transforms;
    int index = -1;
    if (pointSelection == SpawnSelection::WeightedRandom) {
        if (transforms && !spawnPoints.empty()) index = WeightedDraw(spawnPoints);
        if (!transforms && !positions.empty()) index = WeightedDraw(positions);
    } else if (transforms && !spawnPoints.empty()) {
        index = pointCursor = Advance(pointCursor, spawnPoints.size());
    } else if (!transforms && !positions.empty()) {
        index = positionCursor = Advance(positionCursor, positions.size());
    }
    // An index of -1, from an empty list or from weights that are all 0, means the spawner's own
    // place.
    if (transforms) {
        const eng::Ref<eng::Transform> point =
            index >= 0 ? spawnPoints[static_cast<std::size_t>(index)].point : eng::Ref<eng::Transform>();
        TakePlacementFrom(point != nullptr ? point : self);
    } else {
        // Sets the position alone; rotation, scale and parent stay as the last TakePlacementFrom
        // left them, or at their defaults.
        _placement.position =
            index >= 0 ? positions[static_cast<std::size_t>(index)].position : self->position();
    }
}

eng::Ref<eng::Transform> PooledSpawner::SpawnAtPlacement(const eng::Ref<eng::Transform>& prefab) {
    ChoosePlacement();
    if (copyScale)
        return ObjectPool::Spawn(prefab, _placement.parent, _placement.position, _placement.rotation,
                                 _placement.scale);
    return ObjectPool::Spawn(prefab, _placement.parent, _placement.position, _placement.rotation);
}

eng::Ref<eng::Transform> PooledSpawner::SpawnNext() {
    const int i = ChoosePrefabIndex();
    if (i < 0) {
        eng::Debug::LogWarning(eng::Format(text::kNoPrefabChosen, gameObject()->name()), this);
        return {};
    }
    return SpawnAtPlacement(prefabs[static_cast<std::size_t>(i)].prefab);
}

eng::Ref<eng::Transform> PooledSpawner::SpawnPrefab(const eng::Ref<eng::Transform>& prefab) {
    // Refuses prefabs that are not on the list. The prefab cursor does not move, but a sequential
    // place cursor still does.
    if (prefab == nullptr || !ContainsPrefab(prefab)) return {};
    return SpawnAtPlacement(prefab);
}

eng::Ref<eng::Transform> PooledSpawner::TrySpawnNext() {
    if (!CanSpawnMore()) return {};
    // Counted before the attempt, so a spawn that yields nothing still uses up one of the amount.
    ++spawnedCount;
    return SpawnNext();
}

eng::Ref<eng::Transform> PooledSpawner::TrySpawnPrefab(const eng::Ref<eng::Transform>& prefab) {
    if (!CanSpawnMore()) return {};
    ++spawnedCount;
    return SpawnPrefab(prefab);
}

void PooledSpawner::DespawnSelf() { ObjectPool::Despawn(transform()); }

void PooledSpawner::AddPrefab(const eng::Ref<eng::Transform>& prefab, int weight) {
    // Adding a listed prefab again is ignored and does not change its weight; SetPrefabWeight does
    // that.
    if (prefab == nullptr || ContainsPrefab(prefab)) return;
    prefabs.emplace_back(prefab, Clamped(weight));
}

void PooledSpawner::RemovePrefab(const eng::Ref<eng::Transform>& prefab) {
    const int i = IndexOfPrefab(prefab);
    if (i >= 0) prefabs.erase(prefabs.begin() + i);
}

void PooledSpawner::ReplacePrefab(const eng::Ref<eng::Transform>& old,
                                  const eng::Ref<eng::Transform>& replacement) {
    if (old == nullptr || replacement == nullptr) return;
    const int i = IndexOfPrefab(old);
    // The entry keeps its index and weight, so the spawn order and the odds stay the same.
    if (i >= 0) prefabs[static_cast<std::size_t>(i)].prefab = replacement;
}

void PooledSpawner::SetPrefabWeight(const eng::Ref<eng::Transform>& prefab, int weight) {
    const int i = IndexOfPrefab(prefab);
    if (i >= 0) prefabs[static_cast<std::size_t>(i)].weight = Clamped(weight);
}

void PooledSpawner::SetPositionWeight(int index, int weight) {
    if (index < 0 || index >= static_cast<int>(positions.size())) return;
    positions[static_cast<std::size_t>(index)].weight = Clamped(weight);
}

void PooledSpawner::SetSpawnPointWeight(const eng::Ref<eng::Transform>& point, int weight) {
    const int i = IndexOfSpawnPoint(point);
    if (i >= 0) spawnPoints[static_cast<std::size_t>(i)].weight = Clamped(weight);
}

int PooledSpawner::IndexOfPrefab(const eng::Ref<eng::Transform>& prefab) const {
    // A null argument must not match entries whose own reference is empty.
    if (prefab == nullptr) return -1;
    for (std::size_t i = 0; i < prefabs.size(); ++i)
        if (prefabs[i].prefab == prefab) return static_cast<int>(i);
    return -1;
}

int PooledSpawner::IndexOfSpawnPoint(const eng::Ref<eng::Transform>& point) const {
    if (point == nullptr) return -1;
    for (std::size_t i = 0; i < spawnPoints.size(); ++i)
        if (spawnPoints[i].point == point) return static_cast<int>(i);
    return -1;
}

bool PooledSpawner::HasAnyPrefab() const {
    return std::any_of(prefabs.begin(), prefabs.end(), [](const auto& e) { return e.prefab != nullptr; });
}

bool PooledSpawner::HasAnySpawnPoint() const {
    return std::any_of(spawnPoints.begin(), spawnPoints.end(),
                       [](const auto& e) { return e.point != nullptr; });
}

eng::Event<>& PooledSpawner::EventOf(SpawnerEvent event) {
    switch (event) {
        case SpawnerEvent::Started:
            return onStarted;
        case SpawnerEvent::Stopped:
            return onStopped;
        case SpawnerEvent::Resumed:
            return onResumed;
        case SpawnerEvent::Paused:
            return onPaused;
        // Leaves the switch for the final return, which also gives values outside the enum a valid
        // reference.
        case SpawnerEvent::Finished:
            break;
    }
    return onFinished;
}

void PooledSpawner::InvokeEvent(SpawnerEvent event) { EventOf(event).Invoke(); }

}  // namespace game
