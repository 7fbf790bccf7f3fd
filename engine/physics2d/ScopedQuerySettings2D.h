#pragma once

namespace eng {

/// Saves both global query switches and restores them when the scope ends, however it ends.
class ScopedQuerySettings2D {
public:
    ScopedQuerySettings2D();
    ~ScopedQuerySettings2D();
    ScopedQuerySettings2D(const ScopedQuerySettings2D&) = delete;
    ScopedQuerySettings2D& operator=(const ScopedQuerySettings2D&) = delete;

private:
    bool _startInColliders;
    bool _hitTriggers;
};

}  // namespace eng
