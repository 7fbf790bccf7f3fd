/*
 * Builds the scene the health tests share and turns what happens in it into data they can compare.
 * Effects, health bars, sounds and events write into one log, Order(), so a test can check how the
 * steps of a hit interleave and not just that they happened. The HealthTest constructor spawns
 * objects in the order of their references: popup and timer bar before the combo manager, players
 * before the level manager. SpawnCharacter is used for its two players as well as for a test's own
 * characters, and log lines about unknown presets stand in for visible shakes.
 */
#pragma once

// A level for the game's health: the progress managers (points land on the game manager), the upgrade
// values, a combo manager recording its popups, a camera rig with a shake extension that knows no
// presets (so every shake logs the preset it was asked for), a level manager recording the players it
// is asked to kill, recording weapon sounds and a recorder of the damage, points and flash events.
// Stepped at 1/64 s.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "camera/Lensrig2D.h"
#include "camera/extensions/Shake.h"
#include "character/Character.h"
#include "character/PointsEvent.h"
#include "character/SWDamageTakenEvent.h"
#include "character/TalonfieldController.h"
#include "character/services/IHealthBar.h"
#include "combat/weapons/WeaponSounds.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/PrefabRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "flow/level/LevelManager.h"
#include "foundation/EventManager.h"
#include "foundation/EventRecords.h"
#include "game/health/GameHealth.h"
#include "game/progress/ComboManager.h"
#include "game/progress/ComboPopup.h"
#include "game/progress/ComboTimerBar.h"
#include "game/progress/UpgradeStats.h"
#include "tests/game/progress/ProgressFixture.h"

namespace gametest {

using Log = std::vector<std::string>;

/// Where the probes below write, in call order; emptied by the fixture.
inline Log& Order() {
    // One log per program: the function is inline, so all sources including this header share the
    // same static. It outlives a single test, which is why the fixture has to clear it.
    static Log order;
    return order;
}

/// Notes its object's name in Order() as it wakes: an effect copy appearing.
class WakeProbe : public eng::MonoBehaviour {
    ENG_COMPONENT(WakeProbe, eng::MonoBehaviour)
protected:
    // Runs when a copy wakes, so the entry marks the moment of instantiation, for example "effect
    // Sparks(Clone)".
    void Awake() override { Order().push_back("effect " + gameObject()->name()); }
};

/// A health bar noting each update, with the number of shake warnings logged by then.
class ProbeHealthBar : public eng::MonoBehaviour, public character::IHealthBar {
    ENG_COMPONENT(ProbeHealthBar, eng::MonoBehaviour)
public:
    void UpdateBar(float current, float, float, bool show) override {
        // Updates with show false leave no entry. The cast drops the fraction, so a health of 6
        // reads "bar 6" and not "bar 6.000000".
        if (show) Order().push_back("bar " + std::to_string(static_cast<int>(current)));
    }
};

// Replaces only the outputs, popups and sounds; multiplier, timer and the other combo rules remain
// those of the real manager, so tests can check them.
class RecordingCombo : public game::ComboManager {
    ENG_COMPONENT(RecordingCombo, game::ComboManager)
public:
    Log popups;
    void ShowTextPopup(const std::string& text) override { popups.push_back(text); }
    void PlaySound2D(const std::string&) override {}
};

/// A level manager that takes its players as given and records the ones it is asked to kill.
class RecordingLevelManager : public flow::LevelManager {
    ENG_COMPONENT(RecordingLevelManager, flow::LevelManager)
public:
    std::vector<eng::Ref<character::Character>> killed;
    // Does nothing to the player, so its state after the call is what GameHealth alone left
    // behind.
    void KillPlayer(eng::Ref<character::Character> player) override { killed.push_back(player); }

protected:
    // Left empty because the fixture hands over existing players through SetPlayers; creating more
    // here would add players the tests do not know.
    void InstantiatePlayableCharacters() override {}
    void Start() override {}
};

// Notes only sounds played at a place; following sounds and stops are accepted without a trace, so
// they never appear in Order().
class RecordingSounds : public combat::WeaponSounds::Backend {
public:
    void PlaySoundAtTransform(std::string_view group, eng::Ref<eng::Transform> at) override {
        // The view is copied into a string first, since it cannot be joined to a literal directly.
        // The transform must be set, because its object's name is read here.
        Order().push_back("sound " + std::string(group) + " at " + at->gameObject()->name());
    }
    void PlaySoundFollowingTransform(std::string_view, eng::Ref<eng::Transform>) override {}
    void StopSoundGroupOfTransform(eng::Ref<eng::Transform>, std::string_view) override {}
};

// Listens from construction to destruction. Damage and flash events also go into Order(), whereas
// points events are only stored, so a log comparison does not see them.
class HealthEvents : public foundation::IEventListener<character::SWDamageTakenEvent>,
                     public foundation::IEventListener<character::PointsEvent>,
                     public foundation::IEventListener<foundation::FlashEvent> {
public:
    std::vector<character::SWDamageTakenEvent> damage;
    std::vector<character::PointsEvent> points;
    std::vector<eng::Color> flashes;
    // Optional hook, called while the damage event is still being dispatched; it lets a test look
    // at the health in the middle of a hit.
    std::function<void()> onDamage;

    // Registers this very object by reference, so it has to stay at its address until the
    // destructor has removed it from all three lists.
    HealthEvents() {
        foundation::EventManager::AddListener<character::SWDamageTakenEvent>(*this);
        foundation::EventManager::AddListener<character::PointsEvent>(*this);
        foundation::EventManager::AddListener<foundation::FlashEvent>(*this);
    }
    ~HealthEvents() override {
        foundation::EventManager::RemoveListener<character::SWDamageTakenEvent>(*this);
        foundation::EventManager::RemoveListener<character::PointsEvent>(*this);
        foundation::EventManager::RemoveListener<foundation::FlashEvent>(*this);
    }
    // A copy would never have been registered, yet its destructor would try to remove it, so
    // copying is ruled out.
    HealthEvents(const HealthEvents&) = delete;
    HealthEvents& operator=(const HealthEvents&) = delete;

    void OnEvent(character::SWDamageTakenEvent record) override {
        damage.push_back(record);
        // Noted before the hook runs, so whatever the hook writes follows "event" in the log.
        Order().push_back("event");
        if (onDamage) onDamage();
    }
    void OnEvent(character::PointsEvent record) override { points.push_back(record); }
    void OnEvent(foundation::FlashEvent record) override {
        flashes.push_back(record.FlashColor);
        Order().push_back("flash");
    }
};

class HealthTest : public ProgressTest {
protected:
    // The beginning of the warning for an unknown preset; ShakeWarnings appends the preset's name.
    // If the wording of that warning changes, this must change with it, or the counts drop to 0.
    static constexpr const char* kNoPreset = "Shake: no shake preset named ";

    // The members are already constructed here, so `events` hears everything sent during this
    // set-up and `sounds` can be installed as the backend.
    HealthTest() {
        // 1/64 has an exact binary form, so durations such as 0.25 s and 0.5 s add up to exactly
        // 16 and 32 frames without rounding drift.
        world.SetDeltaTime(1.0 / 64.0);
        world.LockPhysicsToFrames(true);
        // Removes what an earlier test left in the shared log, before any object of this one
        // wakes.
        Order().clear();
        combat::WeaponSounds::SetBackend(sounds);
        upgrades =
            world.Spawn("Upgrades", [](eng::GameObject& go) { go.AddComponent<game::UpgradeStats>(); })
                ->GetComponent<game::UpgradeStats>();
        // Popup and bar come before the combo manager, because its build callback fetches their
        // components.
        const eng::Ref<eng::GameObject> popup = world.Spawn("Popup", [](eng::GameObject& go) {
            go.AddComponent<eng::Text>();
            go.AddComponent<eng::Animator>();
            go.AddComponent<game::ComboPopup>();
        });
        const eng::Ref<eng::GameObject> bar = world.Spawn("Bar", [](eng::GameObject& go) {
            // The image goes on the same object as the timer bar that refers to it.
            go.AddComponent<game::ComboTimerBar>()->image = go.AddComponent<eng::Image>();
        });
        const eng::Ref<audio::PlaylistPlayer> music = SpawnMusic({"Main"});
        combo = world
                    .Spawn("Combo",
                           [&](eng::GameObject& go) {
                               auto created = go.AddComponent<RecordingCombo>();
                               created->popup = popup->GetComponent<game::ComboPopup>();
                               created->timerBar = bar->GetComponent<game::ComboTimerBar>();
                               created->playlistPlayer = music;
                               created->playlistNames = {"Main"};
                           })
                    ->GetComponent<RecordingCombo>();
        // GameHealth's shakes need the extension on this rig; removing it makes a hit throw, which
        // one of the tests relies on.
        world.Spawn("Rig", [](eng::GameObject& go) {
            go.transform()->SetPosition({0.0f, 0.0f, -10.0f});
            go.AddComponent<eng::Camera>()->SetOrthographicSize(5.0f);
            go.AddComponent<camera::Lensrig2D>();
            go.AddComponent<camera::Shake>();
        });
        // Spawned before the level manager, whose build callback reads the Character of both.
        players = {SpawnCharacter("Player1", character::CharacterTypes::Player),
                   SpawnCharacter("Player2", character::CharacterTypes::Player)};
        levelManager = world
                           .Spawn("LevelManager",
                                  [&](eng::GameObject& go) {
                                      go.AddComponent<RecordingLevelManager>()->SetPlayers(
                                          {players[0]->GetComponent<character::Character>(),
                                           players[1]->GetComponent<character::Character>()});
                                  })
                           ->GetComponent<RecordingLevelManager>();
    }

    // The backend is global, so it is reset here; otherwise sounds of a later test would still
    // reach this fixture's recorder.
    ~HealthTest() override { combat::WeaponSounds::SetBackend(nullptr); }

    /// A character with a controller kept still, a 1x1 box, a health bar probe and GameHealth at 10 of
    /// 10 (no death force); `build` adjusts the health before the object wakes.
    eng::Ref<game::GameHealth> SpawnCharacter(const std::string& name, character::CharacterTypes type,
                                              const std::function<void(game::GameHealth&)>& build = {}) {
        return world
            .Spawn(name,
                   [&](eng::GameObject& go) {
                       go.AddComponent<eng::BoxCollider2D>()->SetSize({1.0f, 1.0f});
                       eng::AddKinematicBody2D(go);
                       const auto controller = go.AddComponent<character::TalonfieldController>();
                       // Without gravity a character stays where it was spawned, however many
                       // frames a test steps.
                       controller->DefaultParameters.Gravity = 0.0f;
                       go.AddComponent<ProbeHealthBar>();
                       const auto health = go.AddComponent<game::GameHealth>();
                       health->DeathForce = eng::Vector2(0.0f, 0.0f);
                       go.AddComponent<character::Character>()->CharacterType = type;
                       // Comes last, so that a test can override the defaults set above, and still
                       // before the object wakes. An empty function is skipped.
                       if (build) build(*health);
                   })
            ->GetComponent<game::GameHealth>();
    }

    // Counts shakes indirectly: no preset is known, so a request for one shows up as one warning
    // with its name.
    int ShakeWarnings(const std::string& preset) {
        return world.log().Count(eng::LogType::Warning, kNoPreset + preset);
    }

    // Shared with the sound service while it is installed as the backend.
    std::shared_ptr<RecordingSounds> sounds = std::make_shared<RecordingSounds>();
    HealthEvents events;
    eng::Ref<game::UpgradeStats> upgrades;
    eng::Ref<RecordingCombo> combo;
    // Index 0 is the first player given to the level manager, and the one the healer test expects
    // to be healed.
    std::vector<eng::Ref<game::GameHealth>> players;
    eng::Ref<RecordingLevelManager> levelManager;
};

}  // namespace gametest
