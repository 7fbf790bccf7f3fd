/*
 * Works out the per-user data folder and keeps the chosen root in one shared optional. An empty
 * optional means not chosen yet: reading the root fills it from the environment, a replacement
 * overwrites it, and a static reset empties it so that the next read computes it again.
 */
#include "engine/core/DataPaths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "engine/core/StaticState.h"

namespace eng {

namespace {

std::optional<std::string>& Root() {
    static std::optional<std::string> root = [] {
        OnStaticReset([] { Root().reset(); });
        return std::optional<std::string>();
    }();
    return root;
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return home;
    // No HOME (a service account): fall back to the password database.
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    // On success the strings of entry point into buffer, so pw_dir must be copied into the
    // returned string before this function ends.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] != '\0') {
        return found->pw_dir;
    }
    return ".";
}

}  // namespace

std::string DataPaths::DefaultRoot() {
    // Relative values are ignored, as the XDG rules ask.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/platformer";
    return HomeFolder() + "/.local/share/platformer";
}

const std::string& DataPaths::root() {
    auto& root = Root();
    // The reference handed out points into the optional, so it must not be kept across a reset.
    if (!root) root = DefaultRoot();
    return *root;
}

void DataPaths::SetRoot(std::string path) { Root() = std::move(path); }

std::string DataPaths::persistentDataPath() {
    const std::string& base = root();
    // Both /data and /data/ give /data/persistent.
    if (!base.empty() && base.back() == '/') return base + "persistent";
    return base + "/persistent";
}

}  // namespace eng
