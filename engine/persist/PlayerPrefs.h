#pragma once

#include <string>
#include <string_view>

namespace eng {

// Small per-user settings: 32-bit ints, floats and strings under text keys. Absent is not 0: each
// getter returns the caller's default when the key is missing or holds another type.
//
// The store lives in `<data root>/playerprefs.txt`, read on first use (and again when the data root
// changes), written by Save() through AtomicFile. The file is UTF-8: a header line "# playerprefs 1",
// then one entry a line, type (`i`, `f`, `s`), tab, key, tab, value. Keys and strings escape `\\`,
// `\t`, `\n`, `\r` and other control characters (`\xHH`), so any text round-trips; floats are written
// with 9 significant digits (exact) or `nan`, `inf`, `-inf`. A malformed line is skipped (one warning
// per file read); a repeated key keeps its last value. The file holds no secrets.
class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the store now. A failure is logged as an error; nothing is thrown.
    static void Save();

    // `<data root>/playerprefs.txt`.
    static std::string FilePath();
};

}  // namespace eng
