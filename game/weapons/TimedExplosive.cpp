/*
 * Runs a fuse that starts over on each enabling: Prime resets the state, and Update adds up frame
 * time against two thresholds, first the blast, then the removal. Both are tested in the same
 * call, so one very long frame passes through both.
 */
#include "game/weapons/TimedExplosive.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/Instantiate.h"
#include "foundation/pools/PoolableObject.h"

namespace game {

void TimedExplosive::OnEnable() { Prime(); }

void TimedExplosive::Prime() {
    if (blastArea == nullptr) {
        eng::Debug::LogWarning(std::string(NoAreaLineStart) + gameObject()->name() + NoAreaLineEnd,
                               GetInstanceID());
        // Without an area there is nothing to set off: the fuse never runs.
        SetEnabled(false);
        return;
    }
    blastArea->SetIsTrigger(true);
    blastArea->SetEnabled(false);
    _poolable = GetComponent<foundation::PoolableObject>();
    if (foundation::PoolableObject* poolable = _poolable.Get()) poolable->LifeTime = 0.0f;
    // A pooled instance comes back with its old values, so the traces of the last blast are
    // cleared here.
    _fuseElapsed = 0.0f;
    _blasted = false;
    _removed = false;
}

void TimedExplosive::Update() {
    _fuseElapsed += eng::Time::deltaTime();
    // With the defaults this happens at 2 s and the removal at 3 s; `_blasted` keeps later frames
    // from spawning the effect again.
    if (_fuseElapsed >= fuseTime && !_blasted) {
        blastArea->SetEnabled(true);
        if (blastEffect != nullptr) {
            const eng::Ref<eng::GameObject> effect =
                eng::Instantiate(blastEffect, transform()->position(), transform()->rotation());
            effect->transform()->SetLocalScale(transform()->localScale());
        }
        _blasted = true;
    }
    if (_fuseElapsed >= fuseTime + blastDuration) {
        if (foundation::PoolableObject* poolable = _poolable.Get()) {
            poolable->Destroy();
        } else if (!_removed) {
            _removed = true;
            gameObject()->SetActive(false);
        }
    }
}

}  // namespace game
