/*
 * Stores the player's sound settings in PlayerPrefs and passes changes on to a running
 * SoundDirector. Small helpers turn a missing key into an empty optional and an empty optional
 * into a deleted key. Saving writes the preference first and then touches the manager, so a
 * setting is kept even while no manager exists. Bus and group names also go into a
 * separator-delimited list.
 */
#include "audio/SoundPrefs.h"

#include "audio/AudioConstants.h"
#include "audio/SoundDirector.h"
#include "engine/persist/PlayerPrefs.h"

namespace audio {

namespace {

using eng::PlayerPrefs;

// Uses the lookup that does not log, since saving without a manager is a normal case.
bool ManagerExists() { return SoundDirector::InstanceNoLog() != nullptr; }

std::optional<float> LoadFloat(std::string_view key) {
    // The key is tested first so that a stored 0 can be told apart from a setting never stored.
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    return PlayerPrefs::GetFloat(key);
}

std::optional<bool> LoadFlag(std::string_view key) {
    if (!PlayerPrefs::HasKey(key)) return std::nullopt;
    // Flags are kept as integers: SaveFlag writes 1 or 0, and any non-zero value reads as true.
    return PlayerPrefs::GetInt(key) != 0;
}

// Stores the value, or deletes the key for an absent one; true when a value was stored.
bool SaveFloat(std::string_view key, std::optional<float> value) {
    if (!value) {
        PlayerPrefs::DeleteKey(key);
        return false;
    }
    PlayerPrefs::SetFloat(key, *value);
    return true;
}

bool SaveFlag(std::string_view key, std::optional<bool> value) {
    if (!value) {
        PlayerPrefs::DeleteKey(key);
        return false;
    }
    PlayerPrefs::SetInt(key, *value ? 1 : 0);
    return true;
}

std::string Key(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key.append(name);
    return key;
}

// Storing the lone separator for a missing list gives ListName a leading separator to match
// against.
std::string NameList(std::string_view key) {
    if (!PlayerPrefs::HasKey(key)) PlayerPrefs::SetString(key, text::kSavedNameSeparator);
    return PlayerPrefs::GetString(key);
}

// Appends the name to the list unless it is listed.
void ListName(std::string_view key, std::string_view name) {
    std::string list = NameList(key);
    // The name is searched with a separator on both sides, so part of a longer name does not count
    // as listed. With | as the separator, the list |Music| does not contain |Mus|, and adding Mus
    // gives |Music|Mus|.
    std::string entry(text::kSavedNameSeparator);
    entry.append(name).append(text::kSavedNameSeparator);
    if (list.find(entry) != std::string::npos) return;
    // The list already ends with a separator, so only the name and a closing one are added.
    list.append(name).append(text::kSavedNameSeparator);
    PlayerPrefs::SetString(key, list);
}

}  // namespace

std::optional<float> SoundPrefs::LoadMasterVolume() { return LoadFloat(text::kMasterVolumeKey); }

void SoundPrefs::SaveMasterVolume(std::optional<float> volume) {
    // Deleting the entry yields false, so the manager keeps its current volume and *volume is not
    // read while empty.
    if (SaveFloat(text::kMasterVolumeKey, volume) && ManagerExists()) SoundDirector::SetMasterVolume(*volume);
}

std::optional<bool> SoundPrefs::LoadGroupsMuted() { return LoadFlag(text::kGroupsMutedKey); }

void SoundPrefs::SaveGroupsMuted(std::optional<bool> muted) {
    if (SaveFlag(text::kGroupsMutedKey, muted) && ManagerExists()) SoundDirector::SetGroupsMuted(*muted);
}

std::optional<float> SoundPrefs::LoadMusicMasterVolume() { return LoadFloat(text::kMusicMasterVolumeKey); }

void SoundPrefs::SaveMusicMasterVolume(std::optional<float> volume) {
    if (SaveFloat(text::kMusicMasterVolumeKey, volume) && ManagerExists())
        SoundDirector::SetMusicMasterVolume(*volume);
}

std::optional<bool> SoundPrefs::LoadMusicMuted() { return LoadFlag(text::kMusicMutedKey); }

void SoundPrefs::SaveMusicMuted(std::optional<bool> muted) {
    if (SaveFlag(text::kMusicMutedKey, muted) && ManagerExists()) SoundDirector::SetMusicMuted(*muted);
}

std::optional<float> SoundPrefs::LoadBusVolume(std::string_view busName) {
    return LoadFloat(Key(text::kBusVolumeKeyPrefix, busName));
}

void SoundPrefs::SaveBusVolume(std::string_view busName, float volume) {
    PlayerPrefs::SetFloat(Key(text::kBusVolumeKeyPrefix, busName), volume);
    // Without a manager the volume is stored but the name is not listed.
    if (!ManagerExists()) return;
    if (SoundDirector::FindBus(busName) != nullptr) SoundDirector::ApplyBusVolume(busName, volume);
    // The name is listed even when the manager has no bus called that.
    ListName(text::kSavedBusNamesKey, busName);
}

std::optional<float> SoundPrefs::LoadGroupVolume(std::string_view groupName) {
    return LoadFloat(Key(text::kGroupVolumeKeyPrefix, groupName));
}

// Follows the same order as SaveBusVolume: store, stop without a manager, apply to a known group,
// then list the name.
void SoundPrefs::SaveGroupVolume(std::string_view groupName, float volume) {
    PlayerPrefs::SetFloat(Key(text::kGroupVolumeKeyPrefix, groupName), volume);
    if (!ManagerExists()) return;
    if (SoundDirector::FindGroup(groupName, false) != nullptr)
        SoundDirector::ApplyGroupVolume(groupName, volume);
    ListName(text::kSavedGroupNamesKey, groupName);
}

std::string SoundPrefs::SavedBusNames() { return NameList(text::kSavedBusNamesKey); }

// Replaces the whole list unchecked. ListName relies on a separator before and after each name, so
// the text passed here has to keep that form.
void SoundPrefs::SetSavedBusNames(std::string_view names) {
    PlayerPrefs::SetString(text::kSavedBusNamesKey, names);
}

std::string SoundPrefs::SavedGroupNames() { return NameList(text::kSavedGroupNamesKey); }

void SoundPrefs::SetSavedGroupNames(std::string_view names) {
    PlayerPrefs::SetString(text::kSavedGroupNamesKey, names);
}

void SoundPrefs::ApplySavedSettings() {
    // The condition tests whether a value is present, not the value itself, so a stored volume of
    // 0 or a stored false is applied too. Bus and group volumes are not applied here.
    if (const std::optional<float> master = LoadMasterVolume()) SoundDirector::SetMasterVolume(*master);
    if (const std::optional<bool> muted = LoadGroupsMuted()) SoundDirector::SetGroupsMuted(*muted);
    if (const std::optional<float> music = LoadMusicMasterVolume())
        SoundDirector::SetMusicMasterVolume(*music);
    if (const std::optional<bool> muted = LoadMusicMuted()) SoundDirector::SetMusicMuted(*muted);
}

}  // namespace audio
