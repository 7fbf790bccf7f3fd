#pragma once

namespace waves {

/// What the level settings ask of a synchronised spawner. The spawner (in waves/spawners, which
/// this layer may not include) is a component that implements it; the level settings find it on
/// the children of their spawner holder with GetComponent<ISyncroSpawner>().
class ISyncroSpawner {
public:
    virtual ~ISyncroSpawner() = default;

    /// A wave begins (false) or the current wave starts again (true); true when the spawner takes
    /// part in it.
    virtual bool BeginWave(bool restarting) = 0;

    /// The key the level settings order their spawners by (a random key or the list position);
    /// the spawner itself never reads it.
    virtual int OrderKey() const = 0;
    virtual void SetOrderKey(int key) = 0;
};

}  // namespace waves
