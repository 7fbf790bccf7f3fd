#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/particles/MinMaxCurve.h"

namespace eng {

class Engine;
class GameObject;

enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemShapeType { Circle = 0, Cone = 1, Box = 2 };

/// A system of particles in the local XY plane (the game is 2D), emitted along the system's local +x
/// within its shape, advanced in the animation phase on scaled time (unscaled with useUnscaledTime).
/// Each system draws from its own generator, never the global one.
class ParticleSystem : public Component {
    ENG_OBJECT(ParticleSystem, Component)
public:
    struct MainModule {
        float duration = 5.0f;
        bool loop = true;
        bool playOnAwake = true;
        /// Drawn once per Play; delays the first cycle only.
        MinMaxCurve startDelay = 0.0f;
        MinMaxCurve startLifetime = 5.0f;
        MinMaxCurve startSpeed = 5.0f;
        MinMaxCurve startSize = 1.0f;
        Color startColor = Color::white();
        float gravityModifier = 0.0f;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        bool useUnscaledTime = false;
    };
    struct Burst {
        float time = 0.0f;
        int count = 1;
    };
    struct EmissionModule {
        bool enabled = true;
        MinMaxCurve rateOverTime = 10.0f;
        /// Each goes off once per cycle, at its time into the cycle.
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25.0f;             // cone: degrees either side of +x
        float radius = 1.0f;             // circle and cone
        Vector3 scale = Vector3::one();  // box
    };
    struct CollisionModule {
        bool enabled = false;
        int collidesWith = -1;
        bool sendCollisionMessages = false;
        float bounce = 1.0f;
        float dampen = 0.0f;
        float lifetimeLoss = 0.0f;
    };
    /// One particle as particle(i) gives it.
    struct Particle {
        Vector3 position;  // in the simulation space
        Vector3 velocity;
        float remainingLifetime = 0.0f;
        float startLifetime = 0.0f;
        float size = 1.0f;
        Color color = Color::white();
    };
    /// The live particles in emission order, one array per attribute: entry i of each is particle i.
    /// The step runs down the arrays; their storage is kept when particles die.
    struct ParticleArrays {
        std::vector<float> px, py, pz;  // position in the simulation space
        std::vector<float> vx, vy, vz;
        std::vector<float> remainingLifetime, startLifetime, size;
        std::vector<Color> color;
        std::size_t count() const { return remainingLifetime.size(); }
    };

    ParticleSystem() = default;

    MainModule& main() { return _main; }
    const MainModule& main() const { return _main; }
    EmissionModule& emission() { return _emission; }
    ShapeModule& shape() { return _shape; }
    CollisionModule& collision() { return _collision; }
    std::uint32_t randomSeed = 0;
    bool useAutoRandomSeed = true;

    /// Starts a stopped or finished system at time 0, resumes a paused one, leaves a playing one.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes the live particles only.
    void Clear(bool withChildren = true);
    void Emit(int count);
    /// Playing or holding a live particle, here or (withChildren) in a descendant's system.
    bool IsAlive(bool withChildren = true) const;

    bool isPlaying() const { return _playing && !_paused; }
    bool isEmitting() const { return _playing && _emitting && !_paused; }
    bool isPaused() const { return _paused; }
    bool isStopped() const { return !_playing && !_paused && _particles.count() == 0; }
    int particleCount() const { return static_cast<int>(_particles.count()); }
    /// Time into the current cycle.
    float time() const { return _time; }
    /// Live particle `index` (0 .. particleCount() - 1, oldest first).
    Particle particle(int index) const;
    const ParticleArrays& particleArrays() const { return _particles; }
    /// Bumped by every change of the live particles (a step, an emission, a clear).
    std::uint64_t particleVersion() const { return _particleVersion; }

    // Internal: the module's step.
    void Simulate(float dt, std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>>& hits);
    float StepDelta() const;
    void OnEnabledInWorld();

private:
    float NextFloat();
    void Spawn(float age);
    Vector3 GravityStep(float dt) const;
    void Advance(std::size_t index, float dt, const Vector3& gravityStep,
                 std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>>* hits);
    void AdvanceAll(float dt, const Vector3& gravityStep,
                    std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>>& hits);
    void RemoveDead();
    void ClearParticles();
    void Seed();

    MainModule _main;
    EmissionModule _emission;
    ShapeModule _shape;
    CollisionModule _collision;

    ParticleArrays _particles;
    std::uint64_t _particleVersion = 0;
    // Whether a live particle may move in z (the step skips z while none does: the game is 2D).
    bool _depthMotion = false;
    bool _playing = false;
    bool _paused = false;
    bool _emitting = false;
    bool _seeded = false;
    bool _delayPending = false;
    float _time = 0.0f;
    float _delayLeft = 0.0f;
    float _emitCarry = 0.0f;
    std::vector<bool> _burstDone;
    std::uint32_t _rng = 1;

public:
    ENG_FIELDS(_main, _emission, _shape, _collision, randomSeed, useAutoRandomSeed)
};

/// Steps every playing particle system in the animation phase and delivers particle collisions after
/// the step. Installed by the engine host.
class ParticleSystems final : public EngineModule {
public:
    explicit ParticleSystems(Engine& engine);
    ~ParticleSystems() override;
    /// The next automatic seed of this engine.
    std::uint32_t NextSeed() { return ++_seeds * 2654435761u; }
    /// The animation-phase work the engine runs each frame: every playing system advanced, then the
    /// collision messages. Public so benchmarks can time it alone.
    void Step();

    class Tracker;

private:
    std::unique_ptr<Tracker> _tracker;
    std::uint32_t _seeds = 0;
};

}  // namespace eng
