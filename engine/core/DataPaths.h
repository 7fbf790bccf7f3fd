#pragma once

#include <string>

namespace eng {

// Where the game keeps its files. The data root is per user: `$XDG_DATA_HOME/platformer`, else
// `$HOME/.local/share/platformer`, computed on first use. The game's --data-dir and the test fixture
// replace it; ResetStaticState() restores the default.
class DataPaths {
public:
    // The data root. Preferences and the local leaderboard sit directly in it.
    static const std::string& root();
    // Replaces the data root until the next reset.
    static void SetRoot(std::string path);
    // `<root>/persistent`, the folder for record saves.
    static std::string persistentDataPath();
    // The default root from the environment, ignoring SetRoot.
    static std::string DefaultRoot();
};

}  // namespace eng
