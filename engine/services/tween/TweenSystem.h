#pragma once

#include <vector>

#include "engine/services/tween/TweenService.h"

namespace eng {

/// The tween service the engine runs: tweens in one flat array sorted by id (ids only grow), ticked by
/// index so callbacks may start and cancel tweens freely.
class TweenSystem final : public TweenService {
public:
    int Start(TweenDesc desc) override;
    TweenDesc* Settings(int id) override;
    void Cancel(int id) override;
    void Cancel(const Object& target) override;
    void CancelAll() override;
    bool IsTweening(int id) const override;
    int count() const override;
    void Tick(double deltaTime, double unscaledDeltaTime) override;

private:
    struct Entry {
        int id = 0;
        int startFrame = 0;  // first frame whose tick advances it
        bool done = false;
        double elapsed = 0.0;
        TweenDesc desc;
    };

    Entry* Find(int id);
    const Entry* Find(int id) const;
    // Runs one callback of the entry; a script error is logged and ends the tween.
    template <class F>
    void Guarded(Entry& entry, F&& fn);
    void Advance(Entry& entry, double deltaTime, double unscaledDeltaTime);
    // Ends a tick: finished tweens leave, those started during it join.
    void Settle();

    std::vector<Entry> _entries;
    // Tweens started while a tick runs join after it, so the array never moves under a callback.
    std::vector<Entry> _incoming;
    bool _ticking = false;
    int _nextId = 1;
};

}  // namespace eng
