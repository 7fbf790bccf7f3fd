/*
 * Builds and serves the class-wide registry of world variables from the children of the scene's
 * tracker object. Lookups pass through Registry, which runs BuildRegistry first, so Awake and the
 * first lookup can come in either order. Setting a start value during a build can run notices that
 * call back into this class; the building flag lets those calls read the partial registry. Without
 * a tracker the registry is an empty map and the next lookup tries again. Destroying a tracker or
 * calling RebuildRegistry drops the map, so references into it must not be kept across such calls.
 */
#include "waves/core/WorldVariableTracker.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/StaticState.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/NumberText.h"
#include "engine/math/Numeric.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PersistentPrefsStore.h"
#include "waves/core/WorldVariableModifier.h"

namespace waves {

namespace {

using eng::Ref;
using eng::Transform;
using VariablePtr = std::shared_ptr<RuntimeWorldVariable>;

struct TrackerStatics {
    // No value means never built or dropped. A map that is present can still be partial during a
    // build, or empty because no tracker was found.
    std::optional<WorldVariableTracker::RegistryMap> registry;
    // Set once a build found a tracker; a build that found none is tried again at the next lookup.
    bool initialised = false;
    // True while the children are walked. BuildRegistry then returns at once if a map is present,
    // and RebuildRegistry does nothing, so a notice cannot start the walk over.
    bool building = false;
    Ref<WorldVariableTracker> instance;
    Ref<Transform> trackerTransform;
};

TrackerStatics& Statics() {
    static eng::StaticState<TrackerStatics> statics;
    return statics.get();
}

// The direct child of that exact name.
Ref<Transform> ChildNamed(const Transform& parent, std::string_view name) {
    const int count = parent.childCount();
    for (int i = 0; i < count; ++i) {
        const Ref<Transform> child = parent.GetChild(i);
        if (child->gameObject()->name() == name) return child;
    }
    return {};
}

void BuildRegistry() {
    TrackerStatics& statics = Statics();
    // A present map is kept when it is complete or still being filled. One left by a build that
    // found no tracker meets neither condition and is replaced here.
    if (statics.registry && (statics.initialised || statics.building)) return;
    statics.initialised = false;
    // Created before the tracker is looked for, so that Registry has a map to return even when the
    // scene has no tracker.
    statics.registry.emplace();
    const Ref<Transform> tracker = WorldVariableTracker::TrackerTransform();
    if (tracker == nullptr) return;

    statics.building = true;
    const bool playing = eng::Application::isPlaying();
    const int count = tracker->childCount();
    // Notices of a set may add or remove children during the walk. The starting count keeps added
    // ones from extending it, and the fresh childCount keeps the index in range after removals:
    // with 5 children cut to 3, the walk ends at index 3.
    for (int i = 0; i < count && i < tracker->childCount(); ++i) {
        const Ref<eng::GameObject> child = tracker->GetChild(i)->gameObject();
        const Ref<WorldVariable> definition = child->GetComponent<WorldVariable>();
        if (definition == nullptr) {
            LevelSettings::LogThrottled(eng::Format(texts::kVariableChildWithoutDefinition, child->name()));
            continue;
        }
        std::string name = child->name();
        // The first child in order wins. The map ignores letter case, so a child "gold" after
        // "Gold" is logged as a duplicate and its start value is never set.
        if (statics.registry->Contains(name)) {
            LevelSettings::LogThrottled(eng::Format(texts::kVariableDuplicate, name));
            continue;
        }
        auto variable = std::make_shared<RuntimeWorldVariable>(definition, name, definition->kind);
        // Outside play, or with another persistence value, the variable is registered without
        // writing its start value. The set comes before the Add below, so a lookup made from its
        // notices does not find this variable yet.
        if (playing && definition->persistence == 0) {
            if (definition->kind == WorldVariableKind::Float) {
                variable->SetFloatValue(definition->startFloatValue);
            } else {
                variable->SetIntValue(definition->startIntValue);
            }
        }
        // A notice of the set may have dropped the registry meanwhile.
        if (!statics.registry) break;
        statics.registry->Add(std::move(name), std::move(variable));
    }
    statics.building = false;
    // A registry dropped during the walk leaves the flag false, so the next lookup builds again.
    if (statics.registry) statics.initialised = true;
}

}  // namespace

VariablePtr WorldVariableTracker::FindWorldVariable(std::string_view name) {
    const RegistryMap& registry = Registry();
    if (const VariablePtr* found = registry.Find(name)) return *found;
    if (name != texts::kNoneName) LevelSettings::LogThrottled(eng::Format(texts::kVariableUnknown, name));
    return nullptr;
}

// Does the same lookup and logging as FindWorldVariable, but the caller holds no ownership:
// dropping the registry can free the variable behind the pointer.
RuntimeWorldVariable* WorldVariableTracker::FindWorldVariableUnshared(std::string_view name) {
    const RegistryMap& registry = Registry();
    if (const VariablePtr* found = registry.Find(name)) return found->get();
    if (name != texts::kNoneName) LevelSettings::LogThrottled(eng::Format(texts::kVariableUnknown, name));
    return nullptr;
}

bool WorldVariableTracker::HasWorldVariable(std::string_view name) { return Registry().Contains(name); }

bool WorldVariableTracker::IsIgnoredVariableName(std::string_view name) {
    const std::vector<std::string>& ignored = LevelSettings::IgnoredVariableNames();
    return std::find(ignored.begin(), ignored.end(), name) != ignored.end();
}

void WorldVariableTracker::ReportInvalidVariable(std::string_view variableName, const eng::Object* owner,
                                                 std::string_view fieldLabel, std::optional<int> levelIndex,
                                                 std::optional<int> waveIndex, std::string_view triggerName) {
    const std::string ownerName = owner != nullptr ? owner->name() : texts::kUnnamedOwner;
    std::string what = IsIgnoredVariableName(variableName)
                           ? eng::Format(texts::kNumberNoVariableChosen, fieldLabel, ownerName)
                           : eng::Format(texts::kNumberVariableMissing, fieldLabel, ownerName, variableName);
    // The trigger name wins over the level and wave. These need both indexes, which count from 0
    // and are shown from 1.
    if (!triggerName.empty()) {
        what += eng::Format(texts::kNumberReportTrigger, triggerName);
    } else if (levelIndex && waveIndex) {
        what += eng::Format(texts::kNumberReportWave, *levelIndex + 1, *waveIndex + 1);
    }
    LevelSettings::LogThrottled(what + ".");
}

void WorldVariableTracker::RebuildRegistry() {
    TrackerStatics& statics = Statics();
    if (statics.building) return;  // a notice of the build itself
    // Both resets are needed to get past the early return in BuildRegistry. In play, the new build
    // sets the start values of variables with persistence 0 again, replacing what they held.
    statics.registry.reset();
    statics.initialised = false;
    BuildRegistry();
}

void WorldVariableTracker::RefreshAllVariables() {
    // Tests the flag instead of calling Registry, so a refresh before a completed build does
    // nothing rather than starting one.
    if (!Statics().initialised) return;
    // A snapshot: notices may rebuild the registry.
    for (const VariablePtr& variable : Registry().Values()) {
        if (variable->Kind() == WorldVariableKind::Float) {
            variable->SetFloatValue(variable->StoredFloat());
        } else {
            variable->SetIntValue(variable->StoredInt());
        }
    }
}

std::optional<int> WorldVariableTracker::GetExistingIntValue(std::string_view name, int defaultValue) {
    // Searches the registry directly, so an unknown name gives none without the error that
    // FindWorldVariable logs.
    const VariablePtr* found = Registry().Find(name);
    if (found == nullptr) return std::nullopt;
    const std::string& key = (*found)->StoreKey();
    // The default is written only when the key is absent: with no stored value, a default of 10 is
    // stored and returned, and a later call with 20 still returns 10.
    if (!PersistentPrefsStore::HasKey(key)) PersistentPrefsStore::SetInt(key, defaultValue);
    return PersistentPrefsStore::GetInt(key);
}

std::optional<float> WorldVariableTracker::GetExistingFloatValue(std::string_view name, float defaultValue) {
    const VariablePtr* found = Registry().Find(name);
    if (found == nullptr) return std::nullopt;
    const std::string& key = (*found)->StoreKey();
    if (!PersistentPrefsStore::HasKey(key)) PersistentPrefsStore::SetFloat(key, defaultValue);
    return PersistentPrefsStore::GetFloat(key);
}

void WorldVariableTracker::SaveStore() { PersistentPrefsStore::Save(); }

const WorldVariableTracker::RegistryMap& WorldVariableTracker::Registry() {
    BuildRegistry();
    return *Statics().registry;
}

bool WorldVariableTracker::NeedsInitialisation() { return !Statics().initialised; }

Ref<WorldVariableTracker> WorldVariableTracker::Instance() {
    Ref<WorldVariableTracker>& cached = Statics().instance;
    // A search that finds nothing is not remembered, so each call searches again until a tracker
    // exists.
    if (cached == nullptr) cached = eng::Object::FindObjectOfType<WorldVariableTracker>();
    return cached;
}

Ref<Transform> WorldVariableTracker::TrackerTransform() {
    Ref<Transform>& cached = Statics().trackerTransform;
    if (cached == nullptr) {
        const Ref<WorldVariableTracker> tracker = Instance();
        if (tracker != nullptr) cached = tracker->transform();
    }
    return cached;
}

// Walks the scene objects instead of the registry, so it works without a build. Unlike registry
// lookups, the names must match in letter case.
Ref<WorldVariable> WorldVariableTracker::FindWorldVariableDefinition(std::string_view name) {
    const Ref<LevelSettings> settings = LevelSettings::Instance();
    if (settings == nullptr) return {};
    const Ref<Transform> holder = ChildNamed(*settings->transform(), texts::kWorldVariableHolder);
    if (holder == nullptr) return {};
    const Ref<Transform> child = ChildNamed(*holder, name);
    if (child == nullptr) return {};
    return child->GetComponent<WorldVariable>();
}

std::string WorldVariableTracker::KindDisplayName(WorldVariableKind kind) {
    std::string name;
    switch (kind) {
        case WorldVariableKind::Integer:
            name = "Integer";
            break;
        case WorldVariableKind::Float:
            name = "Float";
            break;
        default:
            name = eng::FormatInt(static_cast<int>(kind));  // as an unnamed value prints
    }
    name.erase(0, 1);
    // A kind outside the enumeration prints as a number, and a single digit is empty once its
    // first character is erased, so the guard keeps name[0] from being written on an empty string.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

void WorldVariableTracker::ClearRegistryOutsidePlay() {
    if (eng::Application::isPlaying()) return;
    Statics().registry.reset();
    Statics().initialised = false;
}

void WorldVariableTracker::IncrementCounter(Ref<WorldVariableTracker> instance) { ++instance->counter; }

// Does nothing further when an earlier lookup has already built the registry.
void WorldVariableTracker::Awake() { BuildRegistry(); }

void WorldVariableTracker::OnDestroy() {
    // The state belongs to the class, so destroying any tracker instance drops the registry for
    // every user. The next lookup builds it again from the tracker found then.
    TrackerStatics& statics = Statics();
    statics.registry.reset();
    statics.initialised = false;
}

void WorldVariableTracker::ApplyModifier(const WorldVariableModifier& modifier, const eng::Object* owner) {
    // Checked with Contains rather than FindWorldVariable so that the one error names the owner of
    // the modifier. The unknown name is tested before the kind, so a modifier with both problems
    // reports the name.
    if (!Registry().Contains(modifier.variableName)) {
        const std::string ownerName = owner != nullptr ? owner->name() : texts::kUnnamedOwner;
        LevelSettings::LogThrottled(
            eng::Format(texts::kModifierUnknownVariable, ownerName, modifier.variableName));
        return;
    }
    if (modifier.kind != WorldVariableKind::Integer && modifier.kind != WorldVariableKind::Float) {
        LevelSettings::LogThrottled(
            eng::Format(texts::kModifierBadKind, static_cast<int>(modifier.kind), modifier.variableName));
        return;
    }
    // Found without a second lookup error: the name is registered.
    const VariablePtr variable = *Registry().Find(modifier.variableName);
    // The local shared pointer keeps the variable alive for the whole call, even if the registry
    // is dropped while it runs.
    variable->ApplyModifier(modifier);
}

}  // namespace waves
