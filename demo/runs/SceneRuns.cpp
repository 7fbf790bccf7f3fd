/*
 * Lists the compiled-in replays in a static table, so the returned span stays valid after the
 * call; the start screen's entry stays first.
 */
#include "demo/runs/SceneRuns.h"

#include "demo/runs/ArenaRun.h"
#include "demo/runs/Level1Run.h"
#include "demo/runs/Level2Run.h"

namespace demo::runs {

std::span<const SceneRun> SceneRuns() {
    static const SceneRun kRuns[] = {
        {"StartScreen", kLevel1RunSource, Level1RunText()},
        {"Level2", kLevel2RunSource, Level2RunText()},
        {"Arena", kArenaRunSource, ArenaRunText()},
    };
    return kRuns;
}

}  // namespace demo::runs
