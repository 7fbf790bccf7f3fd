/*
 * Simulates particle systems on the CPU: it emits, moves, collides and removes particles kept in
 * parallel arrays, one array per property. The module's Tracker lists the enabled systems and its
 * Step calls Simulate on them, collecting collisions that are told to both objects once the
 * systems have moved. Within Simulate the existing particles advance first and new ones are
 * spawned afterwards, already aged to the end of the step. Play, Stop and Pause merely set flags
 * that the next Simulate reads, apart from the optional clearing in Stop.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Dispatch.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"

namespace eng {

using Hits = std::vector<std::pair<Ref<GameObject>, Ref<GameObject>>>;

// ---- the module ----

class ParticleSystems::Tracker final : public EngineObserver {
public:
    void OnComponentEnabled(Component& component) override {
        auto* system = dynamic_cast<ParticleSystem*>(&component);
        if (system == nullptr) return;
        // The search keeps the list free of duplicates; a system listed twice would be simulated
        // twice per step.
        if (std::find(systems.begin(), systems.end(), system) == systems.end()) systems.push_back(system);
        system->OnEnabledInWorld();
    }
    void OnComponentDisabled(Component& component) override {
        if (auto* system = dynamic_cast<ParticleSystem*>(&component)) std::erase(systems, system);
    }
    // The list holds raw pointers, so a system must leave it when it is destroyed as well as when
    // it is disabled.
    void OnObjectDestroying(Object& object) override {
        if (auto* system = dynamic_cast<ParticleSystem*>(&object)) std::erase(systems, system);
    }

    void Step() {
        // The loop runs over a copy because systems may join or leave the list meanwhile. A
        // pointer from the copy is only compared with the live list until it is found there, so a
        // destroyed system is not dereferenced.
        snapshot.assign(systems.begin(), systems.end());
        hits.clear();
        for (ParticleSystem* system : snapshot) {
            // A callback of an earlier system may have removed a later one.
            if (std::find(systems.begin(), systems.end(), system) == systems.end()) continue;
            system->Simulate(system->StepDelta(), hits);
        }
        // Messages wait until the systems have been simulated, so a callback that clears, emits or
        // destroys cannot change particle arrays while they are being walked.
        for (const auto& [hitObject, systemObject] : hits) {
            Tell(hitObject, systemObject);
            Tell(systemObject, hitObject);
        }
    }

    static void Tell(const Ref<GameObject>& receiver, const Ref<GameObject>& other) {
        GameObject* object = receiver.Get();
        if (object == nullptr || !object->activeInHierarchy() || object->IsPendingDestroy()) return;
        // The receivers are gathered as Refs first, since a callback may add or destroy components
        // of this very object. Each is looked up again just before its call, and one destroyed by
        // an earlier callback is skipped.
        std::vector<Ref<MonoBehaviour>> receivers;
        for (Component* component : object->components()) {
            auto* mb = dynamic_cast<MonoBehaviour*>(component);
            if (mb != nullptr && !mb->IsPendingDestroy()) receivers.emplace_back(mb);
        }
        for (const Ref<MonoBehaviour>& ref : receivers) {
            MonoBehaviour* mb = ref.Get();
            if (mb == nullptr || mb->IsPendingDestroy()) continue;
            detail::GuardedCall(*mb, [&] { mb->OnParticleCollision(other); });
        }
    }

    std::vector<ParticleSystem*> systems;
    std::vector<ParticleSystem*> snapshot;
    Hits hits;
};

ParticleSystems::ParticleSystems(Engine& engine) : _tracker(std::make_unique<Tracker>()) {
    Tracker* tracker = _tracker.get();
    engine.AddObserver(tracker);
    engine.JoinEnabledComponents(*tracker, {&ParticleSystem::StaticType()});
    engine.AddSystem(
        Phase::Animation, "particles", [tracker] { tracker->Step(); }, Engine::SystemOrder::After);
}

ParticleSystems::~ParticleSystems() = default;

void ParticleSystems::Step() { _tracker->Step(); }

// ---- the system ----

namespace {

Vector3 Axis2D(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return {std::cos(r), std::sin(r), 0.0f};
}

// The step of particles that meet nothing, down the arrays: the same arithmetic as Advance. `Depth`
// false skips z, which then stays put; `SideGravity` false skips adding an x gravity of zero. Returns 1
// when the particle died.
template <bool Depth, bool SideGravity>
int FreeStep(std::size_t i, float dt, float gx, float gy, float gz, float* __restrict px,
             float* __restrict py, float* __restrict pz, float* __restrict vx, float* __restrict vy,
             float* __restrict vz, float* __restrict life) {
    life[i] -= dt;
    if constexpr (SideGravity) vx[i] += gx;
    // Gravity arrives already multiplied by dt. Velocity changes before position, so the move uses
    // the new velocity, as in Advance.
    vy[i] += gy;
    px[i] += vx[i] * dt;
    py[i] += vy[i] * dt;
    if constexpr (Depth) {
        vz[i] += gz;
        pz[i] += vz[i] * dt;
    }
    return life[i] <= 0.0f ? 1 : 0;
}

// Whether one died. Blocks of a fixed length, which the compiler turns into vector code.
template <bool Depth, bool SideGravity>
bool FreeSteps(std::size_t n, float dt, Vector3 g, float* __restrict px, float* __restrict py,
               float* __restrict pz, float* __restrict vx, float* __restrict vy, float* __restrict vz,
               float* __restrict life) {
    constexpr std::size_t block = 4;
    const float gx = g.x, gy = g.y, gz = g.z;
    // One flag per lane, joined at the end, so the blocks stay in vector registers.
    int lanes[block] = {};
    std::size_t i = 0;
    // With n = 10 the blocks start at 0 and 4, and particles 8 and 9 go through the single-step
    // loop below.
    for (; i + block <= n; i += block) {
        for (std::size_t k = 0; k < block; ++k)
            lanes[k] |= FreeStep<Depth, SideGravity>(i + k, dt, gx, gy, gz, px, py, pz, vx, vy, vz, life);
    }
    int dead = 0;
    for (; i < n; ++i) dead |= FreeStep<Depth, SideGravity>(i, dt, gx, gy, gz, px, py, pz, vx, vy, vz, life);
    for (const int lane : lanes) dead |= lane;
    return dead != 0;
}

}  // namespace

// Runs at the first random draw and has no effect while _seeded is set, so changing randomSeed
// after that does not alter the running sequence.
void ParticleSystem::Seed() {
    if (_seeded) return;
    _seeded = true;
    std::uint32_t seed = randomSeed;
    if (useAutoRandomSeed) {
        Engine* engine = Engine::currentOrNull();
        ParticleSystems* module = engine != nullptr ? engine->Find<ParticleSystems>() : nullptr;
        seed = module != nullptr ? module->NextSeed() : 0x9e3779b9u;
    }
    // Zero must not get in: xorshift maps zero to zero, and every later draw would be 0.
    _rng = seed != 0 ? seed : 0x6d2b79f5u;
}

float ParticleSystem::NextFloat() {
    Seed();
    // xorshift32: the system's own sequence.
    _rng ^= _rng << 13;
    _rng ^= _rng >> 17;
    _rng ^= _rng << 5;
    // The upper 24 bits are divided by 2^24, giving 0 up to but not including 1. A float holds 24
    // bits exactly, so the largest value, 16777215 / 16777216, does not round up to 1.
    return static_cast<float>(_rng >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::StepDelta() const {
    return _main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
}

void ParticleSystem::OnEnabledInWorld() {
    if (_main.playOnAwake) Play(false);
}

void ParticleSystem::Play(bool withChildren) {
    // Resuming from a pause keeps the clock, the emission carry and the fired bursts. Calling this
    // on a system that is already playing does not restart it.
    if (_paused) {
        _paused = false;
    } else if (!_playing) {
        _playing = true;
        _emitting = true;
        _time = 0.0f;
        _emitCarry = 0.0f;
        _burstDone.assign(_emission.bursts.size(), false);
        // Drawn at the play's first step, so settings written in the same frame count.
        _delayPending = true;
    }
    if (!withChildren) return;
    for (const Ref<ParticleSystem>& child : GetComponentsInChildren<ParticleSystem>()) {
        // The list already covers the descendants, so each child is called without its own
        // children; otherwise deeper systems would be visited repeatedly.
        if (child.Get() != this) child->Play(false);
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    // Particles already out are kept unless clearing is asked for. Simulate goes on moving them
    // until they die, although nothing new is emitted.
    _playing = false;
    _emitting = false;
    _paused = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ClearParticles();
    if (!withChildren) return;
    for (const Ref<ParticleSystem>& child : GetComponentsInChildren<ParticleSystem>()) {
        if (child.Get() != this) child->Stop(false, behavior);
    }
}

void ParticleSystem::Pause(bool withChildren) {
    // An idle, empty system is not marked as paused, because the next Play would then only lift
    // the pause and not start it.
    if (_playing || _particles.count() != 0) _paused = true;
    if (!withChildren) return;
    for (const Ref<ParticleSystem>& child : GetComponentsInChildren<ParticleSystem>()) {
        if (child.Get() != this) child->Pause(false);
    }
}

void ParticleSystem::Clear(bool withChildren) {
    ClearParticles();
    if (!withChildren) return;
    for (const Ref<ParticleSystem>& child : GetComponentsInChildren<ParticleSystem>()) {
        if (child.Get() != this) child->Clear(false);
    }
}

namespace {

// Whether a system on this active object or below it, other than `self`, is alive; a walk instead
// of a list, since despawners ask every frame.
bool AnyAliveBelow(const Transform& at, const ParticleSystem& self) {
    const GameObject& object = *at.owner();
    // Children of an inactive object are inactive in the hierarchy too, so the whole branch can be
    // skipped.
    if (!object.activeInHierarchy()) return false;
    for (Component* component : object.components()) {
        const auto* system = dynamic_cast<const ParticleSystem*>(component);
        if (system != nullptr && system != &self && system->IsAlive(false)) return true;
    }
    for (const Transform* child : at.children()) {
        if (AnyAliveBelow(*child, self)) return true;
    }
    return false;
}

}  // namespace

bool ParticleSystem::IsAlive(bool withChildren) const {
    // Pausing leaves both _playing and the particles alone, so a paused system still counts as
    // alive.
    if (_playing || _particles.count() != 0) return true;
    if (!withChildren) return false;
    return AnyAliveBelow(*transform(), *this);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) Spawn(0.0f);
}

void ParticleSystem::Spawn(float age) {
    // A full system returns before any random number is drawn, so refused particles do not advance
    // the sequence.
    if (static_cast<int>(_particles.count()) >= _main.maxParticles) return;
    const float t = _main.duration > 0.0f ? _time / _main.duration : 0.0f;
    Vector3 position = Vector3::zero();
    Vector3 direction = Vector3::right();
    if (_shape.enabled) {
        switch (_shape.shapeType) {
            case ParticleSystemShapeType::Circle: {
                const float angle = NextFloat() * 360.0f;
                direction = Axis2D(angle);
                // The square root spreads particles evenly over the disc's area. A draw of 0.25
                // gives half the radius, and the disc within half the radius is a quarter of the
                // area.
                position = direction * (_shape.radius * std::sqrt(NextFloat()));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                // The draw is stretched from 0..1 to -1..1, so the angle opens to both sides of
                // the x axis: with angle 30, a draw of 0.75 gives 15 degrees.
                direction = Axis2D((NextFloat() * 2.0f - 1.0f) * _shape.angle);
                position = Vector3(0.0f, (NextFloat() * 2.0f - 1.0f) * _shape.radius, 0.0f);
                break;
            }
            case ParticleSystemShapeType::Box:
                position = Vector3((NextFloat() - 0.5f) * _shape.scale.x,
                                   (NextFloat() - 0.5f) * _shape.scale.y, 0.0f);
                break;
        }
    }
    // A random number is drawn for each of the three settings even when its mode ignores it, so
    // switching one from a constant to a range does not shift the draws of the others.
    const float lifetime = std::max(0.0f, _main.startLifetime.Evaluate(t, NextFloat()));
    const float size = _main.startSize.Evaluate(t, NextFloat());
    const float speed = _main.startSpeed.Evaluate(t, NextFloat());
    Vector3 velocity = direction * speed;
    // World particles are converted once, here, and do not follow the transform afterwards. Local
    // ones stay in the system's own coordinates.
    if (_main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform& tr = *transform();
        position = tr.TransformPoint(position);
        velocity = tr.TransformDirection(direction) * speed;
    }
    // The test comes after the draws, so a particle with no lifetime still uses up its share of
    // the random sequence.
    if (lifetime <= 0.0f) return;
    ParticleArrays& a = _particles;
    a.px.push_back(position.x);
    a.py.push_back(position.y);
    a.pz.push_back(position.z);
    a.vx.push_back(velocity.x);
    a.vy.push_back(velocity.y);
    a.vz.push_back(velocity.z);
    a.remainingLifetime.push_back(lifetime);
    a.startLifetime.push_back(lifetime);
    a.size.push_back(size);
    a.color.push_back(_main.startColor);
    ++_particleVersion;
    // Once set, the flag stays until the particles are cleared. AdvanceAll skips z while it is
    // false, so missing a z velocity here would freeze that particle's depth.
    _depthMotion = _depthMotion || velocity.z != 0.0f;
    // The catch-up step can collide, but passes no hit list, so it sends no message. If it uses up
    // the lifetime, the particle stays in the arrays until the next AdvanceAll removes it.
    if (age > 0.0f) Advance(a.count() - 1, age, GravityStep(age), nullptr);
}

ParticleSystem::Particle ParticleSystem::particle(int index) const {
    const ParticleArrays& a = _particles;
    const auto i = static_cast<std::size_t>(index);
    Particle p;
    // The checked access throws for an index out of range, including a negative one, which becomes
    // huge in the cast. The other arrays have the same length, so they need no check of their own.
    p.position = Vector3(a.px.at(i), a.py[i], a.pz[i]);
    p.velocity = Vector3(a.vx[i], a.vy[i], a.vz[i]);
    p.remainingLifetime = a.remainingLifetime[i];
    p.startLifetime = a.startLifetime[i];
    p.size = a.size[i];
    p.color = a.color[i];
    return p;
}

void ParticleSystem::ClearParticles() {
    ParticleArrays& a = _particles;
    for (std::vector<float>* v :
         {&a.px, &a.py, &a.pz, &a.vx, &a.vy, &a.vz, &a.remainingLifetime, &a.startLifetime, &a.size})
        v->clear();
    a.color.clear();
    _depthMotion = false;
    ++_particleVersion;
}

void ParticleSystem::RemoveDead() {
    ParticleArrays& a = _particles;
    const std::size_t n = a.count();
    // Leading survivors are already in place, so copying starts after the first dead particle.
    // With lifetimes 1, 0, 2, 3 it stops at 1, then particle 2 moves to slot 1 and particle 3 to
    // slot 2, leaving three.
    std::size_t kept = 0;
    while (kept < n && !(a.remainingLifetime[kept] <= 0.0f)) ++kept;
    // Later survivors move down in order: emission order is drawing order.
    for (std::size_t i = kept; i < n; ++i) {
        if (a.remainingLifetime[i] <= 0.0f) continue;
        a.px[kept] = a.px[i];
        a.py[kept] = a.py[i];
        a.pz[kept] = a.pz[i];
        a.vx[kept] = a.vx[i];
        a.vy[kept] = a.vy[i];
        a.vz[kept] = a.vz[i];
        a.remainingLifetime[kept] = a.remainingLifetime[i];
        a.startLifetime[kept] = a.startLifetime[i];
        a.size[kept] = a.size[i];
        a.color[kept] = a.color[i];
        ++kept;
    }
    // Going through ClearParticles also resets _depthMotion, so an emptied system can use the
    // cheaper step without z again.
    if (kept == 0) {
        ClearParticles();
        return;
    }
    for (std::vector<float>* v :
         {&a.px, &a.py, &a.pz, &a.vx, &a.vy, &a.vz, &a.remainingLifetime, &a.startLifetime, &a.size})
        v->resize(kept);
    a.color.resize(kept);
}

// Gives the change in velocity over dt, in the space the particles are stored in. Gravity (0, -10)
// with modifier 0.5 and dt 0.02 gives (0, -0.1). In a rotated local system the result can also
// have x or z parts.
Vector3 ParticleSystem::GravityStep(float dt) const {
    if (_main.gravityModifier == 0.0f) return Vector3::zero();
    const Vector2 g = Physics2D::gravity() * _main.gravityModifier;
    const Vector3 worldG(g.x, g.y, 0.0f);
    const bool local = _main.simulationSpace == ParticleSystemSimulationSpace::Local;
    return (local ? transform()->InverseTransformDirection(worldG) : worldG) * dt;
}

void ParticleSystem::Advance(std::size_t i, float dt, const Vector3& gravityStep, Hits* hits) {
    ParticleArrays& a = _particles;
    a.remainingLifetime[i] -= dt;
    const Vector3 position(a.px[i], a.py[i], a.pz[i]);
    const Vector3 velocity = Vector3(a.vx[i], a.vy[i], a.vz[i]) + gravityStep;
    Vector3 next = position + velocity * dt;
    Vector3 nextVelocity = velocity;
    if (_collision.enabled) {
        const bool local = _main.simulationSpace == ParticleSystemSimulationSpace::Local;
        const Transform& tr = *transform();
        // Colliders live in world space, so local particles are converted for the query and the
        // result is converted back below.
        const Vector3 from = local ? tr.TransformPoint(position) : position;
        const Vector3 to = local ? tr.TransformPoint(next) : next;
        QueryFilter2D filter;
        filter.hitTriggers = false;
        const RaycastHit2D hit = Physics2D::Linecast(Vector2(from.x, from.y), Vector2(to.x, to.y),
                                                     _collision.collidesWith, filter);
        if (hit.collider != nullptr) {
            const Vector3 n(hit.normal.x, hit.normal.y, 0.0f);
            Vector3 v = local ? tr.TransformDirection(velocity) : velocity;
            // Mirrors the velocity at the surface, then scales it. With v (3, -4), n (0, 1),
            // bounce 0.5 and dampen 0.2, the mirrored (3, 4) is multiplied by 0.4 and becomes
            // (1.2, 1.6).
            v = (v - n * (2.0f * Vector3::Dot(v, n))) * (_collision.bounce * (1.0f - _collision.dampen));
            // The particle stops at the contact for the rest of this step, lifted slightly along
            // the normal so that the next cast does not start on the surface.
            const Vector3 at = Vector3(hit.point.x, hit.point.y, from.z) + n * 1e-4f;
            next = local ? tr.InverseTransformPoint(at) : at;
            nextVelocity = local ? tr.InverseTransformDirection(v) : v;
            // The loss is a share of what remains: 2 seconds left with a loss of 0.25 become 1.5.
            a.remainingLifetime[i] *= 1.0f - _collision.lifetimeLoss;
            if (hits != nullptr && _collision.sendCollisionMessages)
                hits->emplace_back(hit.collider->gameObject(), gameObject());
        }
    }
    a.px[i] = next.x;
    a.py[i] = next.y;
    a.pz[i] = next.z;
    a.vx[i] = nextVelocity.x;
    a.vy[i] = nextVelocity.y;
    a.vz[i] = nextVelocity.z;
    _depthMotion = _depthMotion || nextVelocity.z != 0.0f;
}

void ParticleSystem::AdvanceAll(float dt, const Vector3& gravityStep, Hits& hits) {
    ParticleArrays& a = _particles;
    const std::size_t n = a.count();
    if (n == 0) return;
    ++_particleVersion;
    bool died = false;
    // Collisions need a cast per particle, so they take the slower path through Advance. Without
    // them the arrays can be processed in blocks.
    if (_collision.enabled) {
        for (std::size_t i = 0; i < n; ++i) {
            Advance(i, dt, gravityStep, &hits);
            died = died || a.remainingLifetime[i] <= 0.0f;
        }
    } else {
        // This has to be settled before the step is chosen, because gravity along z moves
        // particles that had no depth motion so far.
        _depthMotion = _depthMotion || gravityStep.z != 0.0f;
        const bool side = gravityStep.x != 0.0f;
        const auto run = _depthMotion ? (side ? &FreeSteps<true, true> : &FreeSteps<true, false>)
                                      : (side ? &FreeSteps<false, true> : &FreeSteps<false, false>);
        died = run(n, dt, gravityStep, a.px.data(), a.py.data(), a.pz.data(), a.vx.data(), a.vy.data(),
                   a.vz.data(), a.remainingLifetime.data());
    }
    if (died) RemoveDead();
}

void ParticleSystem::Simulate(float dt, Hits& hits) {
    // Written as a negation so that a NaN dt is turned away together with zero and negative ones.
    if (_paused || !(dt > 0.0f)) return;
    if (!_playing && _particles.count() == 0) return;
    // Existing particles move before emission, because Spawn ages new ones itself; in the other
    // order they would be moved twice in this step.
    AdvanceAll(dt, GravityStep(dt), hits);

    if (_playing && _emitting) {
        if (_delayPending) {
            _delayPending = false;
            _delayLeft = std::max(0.0f, _main.startDelay.Evaluate(0.0f, NextFloat()));
        }
        float left = dt;
        // Only the time left after the delay emits: with 0.03 of delay left and dt 0.05, the
        // remaining 0.02 goes to emission.
        if (_delayLeft > 0.0f) {
            const float used = std::min(left, _delayLeft);
            _delayLeft -= used;
            left -= used;
        }
        // A burst list resized during play gets fresh flags. Bursts earlier than _time still do
        // not fire in this pass, since they fail the due test.
        if (_burstDone.size() != _emission.bursts.size()) _burstDone.assign(_emission.bursts.size(), false);
        // One step can cross the end of the duration. With duration 1, _time 0.9 and 0.3 left, a
        // looping system handles 0.1, wraps to 0 and handles the other 0.2.
        while (left > 0.0f && _emitting) {
            // Without a positive duration the step would have no length and the loop would not
            // end, so nothing is emitted here.
            if (!(_main.duration > 0.0f)) {
                if (!_main.loop) _emitting = false;
                break;
            }
            const float step = std::min(left, _main.duration - _time);
            const float end = _time + step;
            if (_emission.enabled) {
                const float rate = _emission.rateOverTime.Evaluate(_time / _main.duration, NextFloat());
                if (rate > 0.0f) {
                    // The carry holds the fraction of a particle still owed. With rate 10, step
                    // 0.25 and carry 0.6 it reaches 3.1: three particles come out and 0.1 stays.
                    // With 0.25 left, their ages are 0.21, 0.11 and 0.01.
                    const float before = _emitCarry;
                    _emitCarry += rate * step;
                    const int n = static_cast<int>(std::floor(_emitCarry));
                    _emitCarry -= static_cast<float>(n);
                    // Each particle is aged by the part of the frame after its moment of emission.
                    for (int j = 1; j <= n; ++j)
                        Spawn(std::max(0.0f, left - (static_cast<float>(j) - before) / rate));
                }
                for (std::size_t k = 0; k < _emission.bursts.size(); ++k) {
                    const Burst& burst = _emission.bursts[k];
                    // The start counts and the end does not, so a burst on the border of two steps
                    // belongs to the later one. At the end of the duration there is no later step
                    // in the pass, so a burst exactly there is included.
                    const bool due = burst.time >= _time &&
                                     (burst.time < end || (end >= _main.duration && burst.time <= end));
                    if (_burstDone[k] || !due) continue;
                    _burstDone[k] = true;
                    for (int i = 0; i < burst.count; ++i) Spawn(std::max(0.0f, left - (burst.time - _time)));
                }
            }
            _time = end;
            left -= step;
            if (_time >= _main.duration) {
                if (_main.loop) {
                    // The clock and burst flags start over, but _emitCarry is kept, so the
                    // emission rate stays even across the wrap.
                    _time = 0.0f;
                    _burstDone.assign(_emission.bursts.size(), false);
                } else {
                    _emitting = false;
                }
            }
        }
    }
    // A system that has finished emitting counts as playing until its last particle is gone, which
    // keeps IsAlive true for that long.
    if (_playing && !_emitting && _particles.count() == 0) _playing = false;
}

}  // namespace eng
