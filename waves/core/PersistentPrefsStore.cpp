/*
 * Holds named, typed values in one in-memory table and moves that table to and from a single text
 * file. The first operation that touches the table goes through Loaded, which runs Load once; from
 * then on getters and setters work in memory, and the disk is touched again just by Save. Setters,
 * getters with a default and deletions raise a shared `changed` flag that Save looks at. When the
 * file is there but could not be read or moved away, `saveBlocked` keeps Save from replacing it.
 * Reading a value as another type goes through its text, and for integers and floats the entry
 * then takes the new type.
 */
#include "waves/core/PersistentPrefsStore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/persist/AtomicFile.h"
#include "engine/persist/File.h"
#include "engine/persist/TextEncoding.h"
#include "engine/persist/nrbf/RecordFile.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PrefsStoreFile.h"

namespace waves {

namespace {

using Kind = PrefsValue::Kind;

// 4 << 20 is 4,194,304 bytes. Load asks for one byte more, so a file of exactly this size is still
// read, while a larger one shows itself without being read whole.
constexpr std::size_t kMaxFileBytes = 4u << 20;
// Reports of one file beyond this are summed up in one more.
constexpr int kMaxReports = 20;

// The one state behind the static methods. `saveBlocked` is raised while loading and is not
// lowered again, so the table then lives in memory alone.
struct StoreState {
    bool loaded = false;
    // Set by the first change and never cleared: every later Save writes.
    bool changed = false;
    // A file that is there but was not read must not be written over.
    bool saveBlocked = false;
    // Fixed by Load, so Save writes to the same path that was read.
    std::string filePath;
    // Keys compare exactly; the file lists entries in table order.
    eng::OrderedMap<std::string, PrefsValue, eng::Ordinal> entries;
    std::string saveBuffer;  // kept between saves for its capacity
};

// A function-local static is built at the first call, so the store does not depend on the order in
// which other sources set up their statics.
StoreState& Statics() {
    static eng::StaticState<StoreState> state;
    return state.get();
}

// Turns one parse problem into one throttled message. The arguments after each text fill its
// placeholders by position, so their order has to match the text.
void Report(const PrefsStoreFile::Problem& problem) {
    using Problem = PrefsStoreFile::Problem;
    switch (problem.kind) {
        case Problem::Kind::ShortLine:
            LevelSettings::LogThrottled(eng::Format(texts::kStoreShortLine, problem.line, problem.fieldCount),
                                        true);
            break;
        case Problem::Kind::ExtraFields:
            LevelSettings::LogThrottled(
                eng::Format(texts::kStoreExtraFields, problem.line, problem.fieldCount, problem.key), true);
            break;
        case Problem::Kind::UnknownTag:
            LevelSettings::LogThrottled(
                eng::Format(texts::kStoreUnknownTag, problem.tag, problem.line, problem.key));
            break;
        case Problem::Kind::BadValue:
            LevelSettings::LogThrottled(
                eng::Format(texts::kStoreBadValue, problem.key, problem.line, problem.tag), true);
            break;
    }
}

// Moves a file that is too large to a free name next to it, which leaves the store's own path open
// for the next Save. Needs `filePath` to be set already.
void SetAside(StoreState& state) {
    const std::string target = eng::nrbf::FreeBadPath(state.filePath);
    try {
        eng::File::Move(state.filePath, target);
        eng::Debug::LogWarning(eng::Format(texts::kStoreTooLarge, state.filePath, target));
    } catch (const eng::ScriptError& error) {
        // The large file is still at the store's path, so a Save would replace it.
        state.saveBlocked = true;
        eng::Debug::LogWarning(eng::Format(texts::kStoreUnreadable, state.filePath, error.what()));
    }
}

void Load(StoreState& state) {
    // Set before the work, so a failed load is not tried again, and a store call made from one of
    // the reports below does not start a second load.
    state.loaded = true;
    state.filePath = PersistentPrefsStore::FilePath();
    eng::AtomicFile::RemoveStaleTemporaries(state.filePath);
    // A first run: the table stays empty and saving stays allowed.
    if (!eng::File::Exists(state.filePath)) return;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = eng::File::ReadPrefix(state.filePath, kMaxFileBytes + 1);
    } catch (const eng::ScriptError& error) {
        // The content is unknown but may be good, so it is kept from being replaced by the empty
        // table.
        state.saveBlocked = true;
        eng::Debug::LogWarning(eng::Format(texts::kStoreUnreadable, state.filePath, error.what()));
        return;
    }
    if (bytes.size() > kMaxFileBytes) {
        SetAside(state);
        return;
    }
    const std::string text = eng::TextEncoding::DecodeFileText(bytes);
    int problems = 0;
    // Entries go straight into the table and not through the Set template, so loading leaves
    // `changed` down and a Save without a later change writes nothing.
    PrefsStoreFile::Parse(
        text, [&](std::string key, PrefsValue value) { state.entries.Set(std::move(key), std::move(value)); },
        [&](const PrefsStoreFile::Problem& problem) {
            // The count goes on past the limit, since the summary below needs the full number: 25
            // problems give 20 reports and one more that names the other 5.
            if (++problems <= kMaxReports) Report(problem);
        });
    if (problems > kMaxReports) {
        LevelSettings::LogThrottled(eng::Format(texts::kStoreMoreProblems, problems - kMaxReports), true);
    }
}

StoreState& Loaded() {
    StoreState& state = Statics();
    if (!state.loaded) Load(state);
    return state;
}

// Null when the key is missing. The pointer leads to the entry in the table itself, which is what
// lets ReadInt and ReadFloat convert it in place.
PrefsValue* Find(std::string_view key) { return Loaded().entries.Find(key); }

template <class T>
void Set(std::string_view key, T value) {
    StoreState& state = Loaded();
    // An entry that exists is changed in place and keeps its position in the table, hence in the
    // file. The fields of its former kind keep their old content, so `kind` has to be looked at
    // before any of them.
    if (PrefsValue* entry = state.entries.Find(key)) {
        if constexpr (std::is_same_v<T, int>) {
            entry->kind = Kind::Int;
            entry->intValue = value;
        } else if constexpr (std::is_same_v<T, float>) {
            entry->kind = Kind::Float;
            entry->floatValue = value;
        } else if constexpr (std::is_same_v<T, bool>) {
            entry->kind = Kind::Bool;
            entry->boolValue = value;
        } else {
            entry->kind = Kind::String;
            entry->text.assign(value);
        }
    } else {
        // A view may not outlive the caller's text, so the table gets a string of its own.
        if constexpr (std::is_same_v<T, std::string_view>) {
            state.entries.Add(std::string(key), PrefsValue::Of(std::string(value)));
        } else {
            state.entries.Add(std::string(key), PrefsValue::Of(value));
        }
    }
    // Old and new value are not compared: setting the same value again also makes the next Save
    // write.
    state.changed = true;
}

// The entry's value as an integer: its own, or its text parsed (the entry then holds the integer).
std::optional<int> ReadInt(PrefsValue& entry) {
    if (entry.kind == Kind::Int) return entry.intValue;
    if (entry.kind == Kind::None) return std::nullopt;
    int value = 0;
    // A String entry with the text "12" becomes an Int entry of 12, and the next read returns it
    // without parsing. Text that does not parse leaves the entry as it was.
    if (!eng::TryParseInt(PrefsStoreFile::ValueText(entry), value)) return std::nullopt;
    entry.kind = Kind::Int;
    entry.intValue = value;
    return value;
}

// Works as ReadInt does, with the float parser of PrefsStoreFile. The kind can go back and forth:
// an Int entry of 3 read here becomes a Float entry of 3, and a later ReadInt has to go through
// the text again.
std::optional<float> ReadFloat(PrefsValue& entry) {
    if (entry.kind == Kind::Float) return entry.floatValue;
    if (entry.kind == Kind::None) return std::nullopt;
    float value = 0.0f;
    if (!PrefsStoreFile::TryParseFloat(PrefsStoreFile::ValueText(entry), value)) return std::nullopt;
    entry.kind = Kind::Float;
    entry.floatValue = value;
    return value;
}

// Takes the entry as const, so unlike its integer and float twins it keeps the entry's kind and
// parses again at the next call.
std::optional<bool> ReadBool(const PrefsValue& entry) {
    if (entry.kind == Kind::Bool) return entry.boolValue;
    if (entry.kind == Kind::None) return std::nullopt;
    bool value = false;
    if (!eng::TryParseBool(PrefsStoreFile::ValueText(entry), value)) return std::nullopt;
    return value;
}

}  // namespace

// Asks for presence alone: an entry of kind None counts as there.
bool PersistentPrefsStore::HasKey(std::string_view key) { return Find(key) != nullptr; }

// The parameter type of each setter picks the branch in Set at compile time.
void PersistentPrefsStore::SetInt(std::string_view key, int value) { Set(key, value); }
void PersistentPrefsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void PersistentPrefsStore::SetBool(std::string_view key, bool value) { Set(key, value); }
void PersistentPrefsStore::SetString(std::string_view key, std::string_view value) { Set(key, value); }

// A missing key and an unreadable value both give 0; HasKey tells them apart. Nothing is added to
// the table here.
int PersistentPrefsStore::GetInt(std::string_view key) {
    PrefsValue* entry = Find(key);
    return entry != nullptr ? ReadInt(*entry).value_or(0) : 0;
}

float PersistentPrefsStore::GetFloat(std::string_view key) {
    PrefsValue* entry = Find(key);
    return entry != nullptr ? ReadFloat(*entry).value_or(0.0f) : 0.0f;
}

bool PersistentPrefsStore::GetBool(std::string_view key) {
    const PrefsValue* entry = Find(key);
    return entry != nullptr && ReadBool(*entry).value_or(false);
}

std::optional<std::string> PersistentPrefsStore::GetString(std::string_view key) {
    const PrefsValue* entry = Find(key);
    if (entry == nullptr) return std::nullopt;
    return PrefsStoreFile::ValueText(*entry);
}

int PersistentPrefsStore::GetInt(std::string_view key, int defaultValue) {
    PrefsValue* entry = Find(key);
    if (entry == nullptr) {
        // Goes through the setter, so a plain read can make the next Save write. With no entry, a
        // default of 3 is stored, and a later call with a default of 5 gives 3.
        SetInt(key, defaultValue);
        return defaultValue;
    }
    // The default is handed back here without being stored, so the unreadable entry stays as it
    // is.
    return ReadInt(*entry).value_or(defaultValue);
}

float PersistentPrefsStore::GetFloat(std::string_view key, float defaultValue) {
    PrefsValue* entry = Find(key);
    if (entry == nullptr) {
        SetFloat(key, defaultValue);
        return defaultValue;
    }
    return ReadFloat(*entry).value_or(defaultValue);
}

bool PersistentPrefsStore::GetBool(std::string_view key, bool defaultValue) {
    const PrefsValue* entry = Find(key);
    if (entry == nullptr) {
        SetBool(key, defaultValue);
        return defaultValue;
    }
    return ReadBool(*entry).value_or(defaultValue);
}

std::string PersistentPrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    const PrefsValue* entry = Find(key);
    if (entry == nullptr) {
        SetString(key, defaultValue);
        return std::string(defaultValue);
    }
    return PrefsStoreFile::ValueText(*entry);
}

void PersistentPrefsStore::DeleteKey(std::string_view key) {
    StoreState& state = Loaded();
    if (state.entries.Remove(key)) state.changed = true;
}

void PersistentPrefsStore::DeleteAll() {
    StoreState& state = Loaded();
    // Returning early leaves `changed` alone, so emptying an empty table causes no write.
    if (state.entries.Count() == 0) return;
    state.entries.Clear();
    state.changed = true;
}

void PersistentPrefsStore::Save() {
    StoreState& state = Loaded();
    // Looked at before `saveBlocked`, so a refusal is reported just when there was something to
    // write.
    if (!state.changed) return;
    if (state.saveBlocked) {
        LevelSettings::LogThrottled(eng::Format(texts::kStoreSaveRefused, state.filePath), true);
        return;
    }
    std::string& text = state.saveBuffer;
    text.clear();
    for (const auto& [key, value] : state.entries) PrefsStoreFile::AppendEntry(text, key, value);
    try {
        // The whole text is built first and handed over in one call. A failure ends in a warning
        // here and does not reach the caller.
        eng::AtomicFile::WriteAllText(state.filePath, text);
    } catch (const eng::ScriptError& error) {
        eng::Debug::LogWarning(eng::Format(texts::kStoreSaveFailed, state.filePath, error.what()));
    }
    text.clear();
}

std::string PersistentPrefsStore::FilePath() {
    // The two parts are joined with nothing between them, so a separator has to come from one of
    // them.
    return eng::Application::persistentDataPath() + texts::kStoreFileName;
}

}  // namespace waves
