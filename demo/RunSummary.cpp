/*
 * Turns the finished summary of a run into its printed report and its exit status. Both functions
 * only read the summary, so either can be called first and as often as needed. The report is built
 * up in one string, run facts first, then a line per completed level, then totals and pictures.
 */
#include "demo/RunSummary.h"

#include "engine/core/runtime/NumberText.h"

namespace demo {

namespace {

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// The value goes in unescaped, so a line break inside it would split the entry in two.
void Line(std::string& out, const char* name, const std::string& value) {
    out += name;
    out += ": ";
    out += value;
    out += '\n';
}

}  // namespace

std::string FormatRunSummary(const RunSummary& summary) {
    std::string out;
    Line(out, "scene", summary.scene.empty() ? "none" : summary.scene);
    Line(out, "frames", eng::FormatInt(summary.frames));
    Line(out, "game time", eng::FormatDouble(summary.gameTime) + " s");
    Line(out, "seed", eng::FormatInt(summary.seed));
    Line(out, "scenes entered", eng::FormatInt(summary.scenesEntered));
    Line(out, "lives", summary.lives ? eng::FormatInt(*summary.lives) : "not counted");
    std::string completed;
    for (const RunSummary::Level& level : summary.levels) {
        if (!completed.empty()) completed += ", ";
        completed += level.scene;
    }
    Line(out, "levels completed", completed.empty() ? "none" : completed);
    for (const RunSummary::Level& level : summary.levels) {
        const std::string name = "level " + level.scene;
        // Collects the two optional parts with their leading commas, so a level with neither adds
        // nothing. With waves 3 and score 120 the line reads "items 2, waves 3, score 120, keys
        // 0".
        std::string waves;
        if (level.waves) waves += ", waves " + eng::FormatInt(*level.waves);
        if (level.score) waves += ", score " + eng::FormatInt(*level.score);
        Line(out, name.c_str(),
             "time " + eng::FormatFloat(level.time) + " s, points " + eng::FormatInt(level.points) +
                 ", deaths " + eng::FormatInt(level.deaths) + ", coins " + eng::FormatInt(level.coins) +
                 ", kills " + eng::FormatInt(level.kills) + ", shots " + eng::FormatInt(level.shots) +
                 ", reloads " + eng::FormatInt(level.reloads) + ", items " + eng::FormatInt(level.items) +
                 waves + ", keys " + eng::FormatInt(level.keys) + ", save written " +
                 YesNo(level.saveWritten));
    }
    Line(out, "deaths", eng::FormatInt(summary.deaths));
    Line(out, "points", eng::FormatInt(summary.points));
    Line(out, "coins", eng::FormatInt(summary.coins));
    // Left out entirely when there is no value, unlike lives, which prints "not counted".
    if (summary.keptKills) Line(out, "kept kills", eng::FormatInt(*summary.keptKills));
    Line(out, "exit reached", YesNo(summary.exitReached));
    Line(out, "save file", summary.saveFile.empty() ? "none" : summary.saveFile);
    Line(out, "save written", YesNo(summary.saveWritten));
    for (const RunSummary::Screenshot& shot : summary.screenshots) {
        Line(out, "screenshot",
             shot.path + " (" + eng::FormatInt(shot.width) + "x" + eng::FormatInt(shot.height) + ")");
    }
    return out;
}

int RunExitStatus(const RunSummary& summary) {
    if (summary.errorsLogged > 0) return 1;
    if (summary.exitReached && !summary.saveWritten) return 1;
    // Still needed after the check above: with one level completed unsaved and a second under way,
    // exitReached is false, and only this loop returns 1.
    for (const RunSummary::Level& level : summary.levels) {
        if (!level.saveWritten) return 1;
    }
    return 0;
}

}  // namespace demo
