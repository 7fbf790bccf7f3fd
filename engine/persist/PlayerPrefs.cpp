/*
 * Keeps typed settings in a static in-memory Store and writes them to a text file when Save is
 * called. The accessors go through Loaded, which reads the file on first use and again when the
 * data path changes. Setters and deletions then touch memory alone, so a change not followed by
 * Save is lost at a static reset or when the process ends. Save writes one line per entry, and
 * ParseLine reads it back.
 */
#include "engine/persist/PlayerPrefs.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/Directory.h"
#include "engine/persist/File.h"
#include "engine/persist/Path.h"
#include "engine/persist/PrefsEscaping.h"
#include "engine/persist/TextEncoding.h"

namespace eng {

namespace {

constexpr std::string_view Header = "# playerprefs 1";

struct Entry {
    char type = 'i';  // 'i', 'f' or 's'
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
};

struct Store {
    bool loaded = false;
    std::string path;  // the file the entries came from
    std::map<std::string, Entry, std::less<>> entries;
};

Store& RawStore() {
    static Store store = [] {
        OnStaticReset([] { RawStore() = Store{}; });
        return Store{};
    }();
    return store;
}

using PrefsEscaping::AppendEscaped;
using PrefsEscaping::Unescape;

// 0.1f becomes "0.100000001", which ParseFloat turns back into the same float. Long results such
// as "-1.17549435e-38" fit well within the buffer.
std::string FloatText(float value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[32];
    // Nine significant digits identify every float exactly.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 9);
    return std::string(buffer, result.ptr);
}

std::optional<float> ParseFloat(std::string_view text) {
    if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
    if (text == "inf") return std::numeric_limits<float>::infinity();
    if (text == "-inf") return -std::numeric_limits<float>::infinity();
    // from_chars also accepts other spellings of infinity and NaN. This test of the first
    // character and the isfinite test below leave the three words above as the only ones allowed.
    if (text.empty() ||
        !(text.front() == '-' || text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    int value = 0;
    // Takes decimal digits with an optional '-'. A leading space or '+' is refused, as are
    // trailing characters and a number too large for int.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// One entry line; false when it is malformed.
bool ParseLine(std::string_view line, Store& store) {
    // A line is a type letter, a key and a value, parted by exactly two tabs. In "i\tcoins\t42"
    // the tabs are at 1 and 7, so the key is the 5 characters from 2 and the value starts at 8. A
    // raw tab inside a key or value would be a third one and makes the line malformed.
    const std::size_t firstTab = line.find('\t');
    if (firstTab != 1) return false;
    const std::size_t secondTab = line.find('\t', 2);
    if (secondTab == std::string_view::npos || line.find('\t', secondTab + 1) != std::string_view::npos) {
        return false;
    }
    const std::optional<std::string> key = Unescape(line.substr(2, secondTab - 2));
    if (!key) return false;
    const std::string_view valueText = line.substr(secondTab + 1);
    Entry entry;
    entry.type = line[0];
    switch (entry.type) {
        case 'i': {
            const std::optional<int> value = ParseInt(valueText);
            if (!value) return false;
            entry.intValue = *value;
            break;
        }
        case 'f': {
            const std::optional<float> value = ParseFloat(valueText);
            if (!value) return false;
            entry.floatValue = *value;
            break;
        }
        case 's': {
            std::optional<std::string> value = Unescape(valueText);
            if (!value) return false;
            entry.stringValue = std::move(*value);
            break;
        }
        default:
            return false;
    }
    store.entries[*key] = std::move(entry);  // a repeated key keeps its last value
    return true;
}

void Load(Store& store, const std::string& path) {
    store = Store{};
    // Set before reading, so a missing or unreadable file leaves an empty store that counts as
    // loaded and is not tried again on each access.
    store.loaded = true;
    store.path = path;
    AtomicFile::RemoveStaleTemporaries(path);
    if (!File::Exists(path)) return;
    std::vector<std::string> lines;
    try {
        lines = File::ReadAllLines(path);
    } catch (const IOError& error) {
        Debug::LogWarning(Format("Cannot read the preferences: {0}", error.what()));
        return;
    }
    int malformed = 0;
    std::size_t firstMalformed = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // A first line other than the header counts as malformed and is skipped, but the lines
        // after it are still read. An empty file has no lines and gives no warning.
        const bool ok = i == 0 ? line == Header : line.empty() || ParseLine(line, store);
        if (ok) continue;
        if (malformed++ == 0) firstMalformed = i + 1;
    }
    if (malformed > 0) {
        Debug::LogWarning(Format("Skipped {0} malformed line(s) of '{1}', the first at line {2}", malformed,
                                 path, firstMalformed));
    }
}

Store& Loaded() {
    Store& store = RawStore();
    const std::string path = PlayerPrefs::FilePath();
    // The path is compared on each call; when it differs, Load replaces the whole store, unsaved
    // entries included.
    if (!store.loaded || store.path != path) Load(store, path);
    return store;
}

// The pointer leads into the map and holds until the key is erased or the store is replaced, so
// callers read it at once.
const Entry* Find(std::string_view key) {
    const Store& store = Loaded();
    const auto it = store.entries.find(key);
    return it == store.entries.end() ? nullptr : &it->second;
}

// Adds a default entry for a new key. The setters assign a fresh Entry before filling it, so a key
// changed from string to int keeps no old text.
Entry& Slot(std::string_view key) {
    Store& store = Loaded();
    auto it = store.entries.find(key);
    if (it == store.entries.end()) it = store.entries.emplace(std::string(key), Entry{}).first;
    return it->second;
}

}  // namespace

std::string PlayerPrefs::FilePath() { return Path::Combine(DataPaths::root(), "playerprefs.txt"); }

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Entry& entry = Slot(key);
    entry = Entry{};
    entry.type = 'i';
    entry.intValue = value;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Entry* entry = Find(key);
    // The type must match, with no conversion: after SetFloat("x", 2) GetInt returns the default,
    // although HasKey is true.
    return entry != nullptr && entry->type == 'i' ? entry->intValue : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Entry& entry = Slot(key);
    entry = Entry{};
    entry.type = 'f';
    entry.floatValue = value;
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->type == 'f' ? entry->floatValue : defaultValue;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Entry& entry = Slot(key);
    entry = Entry{};
    entry.type = 's';
    entry.stringValue = std::string(value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Entry* entry = Find(key);
    return entry != nullptr && entry->type == 's' ? entry->stringValue : std::string(defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& store = Loaded();
    const auto it = store.entries.find(key);
    if (it != store.entries.end()) store.entries.erase(it);
}

void PlayerPrefs::DeleteAll() { Loaded().entries.clear(); }

void PlayerPrefs::Save() {
    const Store& store = Loaded();
    std::string text(Header);
    text += '\n';
    // The map is sorted by key, so the same entries give the same text whatever order they were
    // set in. Lines that Load skipped are not in the map and so are not written again.
    for (const auto& [key, entry] : store.entries) {
        text += entry.type;
        text += '\t';
        AppendEscaped(text, key);
        text += '\t';
        switch (entry.type) {
            case 'i':
                text += FormatInt(entry.intValue);
                break;
            case 'f':
                text += FloatText(entry.floatValue);
                break;
            default:
                AppendEscaped(text, entry.stringValue);
        }
        text += '\n';
    }
    // An IOError is logged and not passed on to the caller; the entries stay in memory, so a later
    // Save can write them.
    try {
        Directory::CreateDirectory(DataPaths::root());
        AtomicFile::WriteAllText(store.path, text);
    } catch (const IOError& error) {
        Debug::LogError(Format("Cannot save the preferences: {0}", error.what()));
    }
}

}  // namespace eng
