/*
 * Looks up a spawner's configured waves and clears them outside play. The grouping by event feeds
 * the elimination query, which keeps only enabled waves that complete by elimination. Both hand
 * out views into the spawner's own records, which changing the wave lists can leave dangling.
 */
#include <algorithm>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "waves/spawners/TriggeredSpawnerV2.h"

namespace waves {

using Kind = TriggeredEventType;

bool TriggeredSpawnerV2::UsesPrefabPool(eng::Ref<eng::Transform> poolTransform) {
    if (!poolTransform) return false;
    // Pools are matched by name, so another pool object of the same name matches too.
    const std::string name = poolTransform->gameObject()->name();
    for (const Kind kind : SingleWaveKinds()) {
        const TriggeredWaveSettings* first = FirstWave(kind);
        if (first != nullptr && WaveUsesPool(*first, name)) return true;
    }
    return std::any_of(customEventWaves.begin(), customEventWaves.end(),
                       [&](const TriggeredWaveSettings& wave) { return WaveUsesPool(wave, name); });
}

// Each call rebuilds the one shared list, so do not call this again while iterating an earlier
// result.
const TriggeredSpawnerV2::WavesByEvent& TriggeredSpawnerV2::GetWavesByEvent() {
    _wavesByEvent.clear();
    for (const Kind kind : SingleWaveKinds()) {
        // The custom-event list sits between the 2D trigger exit and the button in declaration order.
        if (kind == Kind::ButtonClicked && !customEventWaves.empty())
            _wavesByEvent.emplace_back(Kind::CustomEvent, std::span<TriggeredWaveSettings>(customEventWaves));
        if (TriggeredWaveSettings* first = FirstWave(kind))
            _wavesByEvent.emplace_back(kind, std::span<TriggeredWaveSettings>(first, 1));
    }
    return _wavesByEvent;
}

std::vector<TriggeredWaveEntry> TriggeredSpawnerV2::GetEliminationWaves() {
    std::vector<TriggeredWaveEntry> entries;
    for (const auto& [kind, list] : GetWavesByEvent()) {
        for (TriggeredWaveSettings& settings : list) {
            if (settings.isEnabled && settings.completeByElimination) entries.push_back({kind, &settings});
        }
    }
    return entries;
}

void TriggeredSpawnerV2::Reset() {
    // A run points at its settings record, so emptying the lists during play would leave it
    // dangling.
    if (eng::Application::isPlaying()) return;
    for (const Kind kind : SingleWaveKinds()) *WavesOf(kind) = WaveList();
    customEventWaves = WaveList();
}

}  // namespace waves
