#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Format.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PoolManager.h"
#include "waves/core/PrefabPool.h"
#include "waves/core/WorldVariableTracker.h"
#include "waves/spawners/ItemTrackers.h"
#include "waves/spawners/SyncroSpawnedTracker.h"
#include "waves/spawners/TriggeredSpawnedTracker.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

namespace {

/// The item's first tracker of ours when it has no synchronised spawner's tracker; else null, for
/// TriggeredSpawnerV2::ReplaceTracker.
[[gnu::always_inline]] inline TriggeredSpawnedTracker* OwnTracker(const eng::GameObject& object) {
    const ItemTrackers found = FindItemTrackers(object);
    return found.syncro != nullptr ? nullptr : found.triggered;
}

}  // namespace

[[gnu::hot]] void TriggeredSpawnerV2::FinishSpawnedItem(eng::Ref<eng::Transform> item,
                                                        TriggeredWaveProgress& progress,
                                                        TriggeredEventType kind) {
    progress.spawnedItems.push_back(item);
    eng::GameObject& object = *item->owner();
    TriggeredSpawnedTracker* tracker = OwnTracker(object);
    if (tracker == nullptr) [[unlikely]]
        tracker = ReplaceTracker(object);
    // Looked up after the take-over, which may run game code. A listener may have replaced the run
    // during this step: then the item reports to nothing.
    const RunPtr* current = FindActiveRun(kind, progress.settings->customEventName);
    if (tracker != nullptr) [[likely]] {
        if (current != nullptr && current->get() == &progress) [[likely]] {
            tracker->Init(SelfRef(), kind, progress.settings->customEventName, &progress);
        } else {
            tracker->Init(SelfRef(), kind, {}, nullptr);
        }
    }
    FinishItemAsBase(item, progress, kind);
}

void TriggeredSpawnerV2::AttachTracker(eng::Ref<eng::Transform> instance, TriggeredEventType kind,
                                       const RunPtr& progress) {
    const RunPtr held = progress;
    const std::string_view name =
        held != nullptr ? std::string_view(held->settings->customEventName) : std::string_view();
    if (TriggeredSpawnedTracker* tracker = TakeOverItem(*instance->owner()))
        tracker->Init(SelfRef(), kind, name, held.get());
}

TriggeredSpawnedTracker* TriggeredSpawnerV2::TakeOverItem(eng::GameObject& object) {
    if (TriggeredSpawnedTracker* tracker = OwnTracker(object)) return tracker;
    return ReplaceTracker(object);
}

TriggeredSpawnedTracker* TriggeredSpawnerV2::ReplaceTracker(eng::GameObject& object) {
    return ReplaceItemTracker<TriggeredSpawnedTracker, SyncroSpawnedTracker>(object).Get();
}

[[gnu::hot]] void TriggeredSpawnerV2::SpawnedItemDespawned(eng::Ref<eng::Transform> item,
                                                           TriggeredEventType kind,
                                                           std::string_view customEventName,
                                                           const TriggeredWaveProgress* progress) {
    if (progress == nullptr || !item) return;
    // Reports of a run that was ended, replaced or reset are ignored.
    const RunPtr* current = FindActiveRun(kind, customEventName);
    if (current == nullptr || current->get() != progress) return;
    TriggeredWaveProgress& run = **current;
    // Only an item in the list counts: a newer run at an ended run's address holds none of its items.
    // A plain walk: the list is short, and an unrolled search would make the report's code long.
    auto held = run.spawnedItems.begin();
    while (held != run.spawnedItems.end() && !held->SameObject(item)) ++held;
    if (held == run.spawnedItems.end()) return;
    run.lastDespawned = item;
    run.spawnedItems.erase(held);
    // A run still spawning is not eliminated, however many of its items are gone.
    if (!run.spawnedItems.empty() || !run.finished) return;
    if (!run.settings->completeByElimination) {
        // Only the time is kept: nothing runs that could end or replace the run.
        if (run.eliminatedTime < 0.0f) run.eliminatedTime = eng::Time::time();
        return;
    }
    // Held through the completion, whose listener, bonus and events may end or replace the run.
    const RunPtr holder = *current;
    CompleteRun(*holder, kind);
}

void TriggeredSpawnerV2::CompleteRun(TriggeredWaveProgress& progress, TriggeredEventType kind) {
    if (progress.eliminatedTime >= 0.0f) return;
    progress.eliminatedTime = eng::Time::time();
    TriggeredWaveSettings& wave = *progress.settings;
    if (!wave.completeByElimination) return;
    if (TriggeredSpawnerListener* heard = Listener()) heard->EliminationWaveCompleted(kind, wave);
    // Without a last item (nothing was spawned) the bonus appears at the spawner.
    const eng::Vector3 where =
        progress.lastDespawned ? progress.lastDespawned->position() : CachedTransform()->position();
    SpawnCompletionBonus(wave, where);
    LevelSettings::RemoveTriggeredWaveRequirement(kind, eng::Ref<eng::MonoBehaviour>(this),
                                                  wave.customEventName);
    ApplyCompletionActions(wave);
}

void TriggeredSpawnerV2::SpawnCompletionBonus(TriggeredWaveSettings& settings, const eng::Vector3& position) {
    if (!settings.completeByElimination || !settings.bonusEnabled) return;
    if (eng::Random::Range(0, 100) >= settings.bonusChance.Value()) return;
    switch (settings.bonusSource) {
        case WaveSpawnSource::SpecificPrefab: {
            if (!settings.bonusPrefab) {
                LevelSettings::LogThrottled(
                    eng::Format("Level {0}, wave {1}: a triggered wave's completion bonus has no prefab.",
                                LevelSettings::DisplayLevelNumber(), LevelSettings::DisplayWaveNumber()));
                return;
            }
            const int quantity = settings.bonusQuantity.Value();
            for (int i = 0; i < quantity; ++i) {
                if (!PoolManager::SpawnPrefabUnderPool(settings.bonusPrefab, position,
                                                       eng::Quaternion::identity()))
                    return;
            }
            return;
        }
        case WaveSpawnSource::FromPrefabPool: {
            const eng::Ref<PrefabPool> pool = LevelSettings::GetPrefabPool(settings.bonusPrefabPoolName);
            if (!pool) {
                LevelSettings::LogThrottled(eng::Format(
                    "Level {0}, wave {1}: a triggered wave's completion bonus draws from prefab pool "
                    "'{2}', which does not exist.",
                    LevelSettings::DisplayLevelNumber(), LevelSettings::DisplayWaveNumber(),
                    settings.bonusPrefabPoolName));
                return;
            }
            const int quantity = settings.bonusQuantity.Value();
            for (int i = 0; i < quantity; ++i) {
                const eng::Ref<eng::Transform> prefab = pool->GetNextItem();
                if (!prefab) {
                    LevelSettings::LogThrottled(eng::Format(
                        "Prefab pool '{0}' gave no completion bonus prefab.", settings.bonusPrefabPoolName));
                    return;
                }
                if (!PoolManager::SpawnPrefabUnderPool(prefab, position, eng::Quaternion::identity())) return;
            }
            return;
        }
        default:
            return;
    }
}

void TriggeredSpawnerV2::ApplyCompletionActions(TriggeredWaveSettings& settings) {
    if (!settings.useCompletionActions) return;
    const eng::Ref<eng::Transform> self = CachedTransform();
    for (const WorldVariableModifier& modifier : settings.completionModifiers.modifiers) {
        WorldVariableTracker::ApplyModifier(modifier, self.Get());
    }
    if (!settings.fireCompletionCustomEvents) return;
    for (const CustomEventEntry& entry : settings.completionCustomEvents) {
        LevelSettings::FireNamedCustomEvent(entry.customEventName, self);
    }
}

}  // namespace waves
