#pragma once

class b2Fixture;
class b2World;

namespace eng {

/// For benchmarks and tools that hold the engine's 2D physics against the solver underneath it; not for
/// game code, which goes through Physics2D. Every call acts on the current engine's world.
class Physics2DDiagnostics {
public:
    /// The solver's world under the current engine's 2D physics (owned by it), or null when physics is not
    /// installed. Valid until the engine goes; call Physics2D::SyncTransforms() first for current poses.
    static b2World* Solver();
    /// The layer of the collider the fixture belongs to, or -1 for a fixture the engine did not make.
    static int LayerOf(const b2Fixture& fixture);
    /// One fixed step of `dt` seconds outside the frame loop: the sync, the solver's step, the bodies'
    /// poses back to their transforms, then the contact and trigger messages. Nothing without physics.
    static void Step(float dt);
};

}  // namespace eng
