#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace waves {

/// The framework's process-wide store of named, typed values (text, 32-bit integer, boolean, 32-bit
/// float) that survives restarts: the world variables keep their values here.
///
/// The whole table lives in memory and in one text file in the persistent data folder (format in
/// PrefsStoreFile.h). The file is read at the first use of any operation and written whole, through
/// an atomic write, only by Save, and only once something has changed (a set, a getter adding its
/// default, a deletion that removed something); from then on every Save writes. Keys compare
/// exactly, letter case included.
///
/// Bad files never stop the game: a line of fewer than three fields is skipped, a line of more is
/// read from its first three, an entry with an unknown tag or a value its tag does not accept is kept
/// with no value (and written back as it was read), each with a report. A file above 4 MiB is not
/// read: it is kept aside as `<file>.bad` and the store starts empty.
class PersistentPrefsStore {
public:
    static bool HasKey(std::string_view key);

    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetBool(std::string_view key, bool value);
    static void SetString(std::string_view key, std::string_view value);

    /// 0 when missing or without a value; another type's text is parsed, and when it parses the
    /// entry becomes an integer entry (without counting as a change); 0 when it does not.
    static int GetInt(std::string_view key);
    /// The float twin of GetInt ("1,5" reads as 1.5 too).
    static float GetFloat(std::string_view key);
    /// False when missing or without a value; another type's text is parsed as a boolean, else false.
    static bool GetBool(std::string_view key);
    /// None when missing; otherwise the value as text ("" without a value).
    static std::optional<std::string> GetString(std::string_view key);

    // With a default: a missing key is added with the default (a change) and gives it. Otherwise as
    // above, with the default in place of 0, false and "" for text that does not parse and for an
    // entry without a value.
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    static bool GetBool(std::string_view key, bool defaultValue);
    static std::string GetString(std::string_view key, std::string_view defaultValue);

    /// Removes the entry; a removal counts as a change.
    static void DeleteKey(std::string_view key);
    /// Removes every entry; counts as a change when there were any.
    static void DeleteAll();

    /// Writes the file when anything has changed. On failure one warning names the path and the old
    /// file stays as it was; the table is kept, so a later Save writes it.
    static void Save();

    /// The persistent data path with the store's file name appended.
    static std::string FilePath();
};

}  // namespace waves
