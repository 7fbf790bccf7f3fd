#pragma once

#include <vector>

#include "engine/services/tween/TweenService.h"

namespace eng {

/// A tween service for tests of code that tweens: it records what was started and cancelled and runs
/// nothing by itself; the test drives a tween with Advance and Complete.
class RecordingTweenService final : public TweenService {
public:
    struct Record {
        int id = 0;
        TweenDesc desc;  // with every option set since
        bool cancelled = false;
        bool completed = false;
    };

    int Start(TweenDesc desc) override;
    TweenDesc* Settings(int id) override;
    void Cancel(int id) override;
    void Cancel(const Object& target) override;
    void CancelAll() override;
    bool IsTweening(int id) const override;
    int count() const override;
    /// Counts ticks; tweens do not move.
    void Tick(double deltaTime, double unscaledDeltaTime) override;

    /// Every tween started, in order, finished ones included.
    const std::vector<Record>& started() const { return _records; }
    /// The record of that id, or null.
    const Record* Find(int id) const;
    /// Ids passed to Cancel(id), in order (also for ids that were not running).
    const std::vector<int>& cancelledIds() const { return _cancelledIds; }
    int ticks() const { return _ticks; }

    /// Calls the running tween's step with that eased progress.
    void Advance(int id, float eased);
    /// Finishes the running tween as its last tick would: the final step, then the completion.
    void Complete(int id);

private:
    Record* FindMutable(int id);

    std::vector<Record> _records;
    std::vector<int> _cancelledIds;
    int _nextId = 1;
    int _ticks = 0;
};

}  // namespace eng
