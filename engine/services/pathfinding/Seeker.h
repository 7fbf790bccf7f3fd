#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/DelegateBinding.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"
#include "engine/services/pathfinding/Path.h"

namespace eng {

class Pathfinding;

/// Asks the pathfinder for paths on behalf of its object. A request is searched in phase 6 of the next
/// frame, against the graphs as they are then, and its callback comes right after the search, in request
/// order across seekers; never inside the call. A new request replaces a pending one, which never calls
/// back; so does cancelling. A seeker destroyed or deactivated before delivery never calls back, and a
/// callback bound to a component is not called once that component is destroyed.
class Seeker : public MonoBehaviour {
    ENG_COMPONENT(Seeker, MonoBehaviour)
public:
    using Callback = std::function<void(std::shared_ptr<const Path>)>;

    /// Binds the callback to a component: StartPath(a, b, RefTo(*this), &Enemy::OnPathComplete).
    template <class T>
    void StartPath(const Vector3& start, const Vector3& end, const Ref<T>& target,
                   void (T::*method)(std::shared_ptr<const Path>)) {
        StartPath(start, end, Bind(target, method));
    }
    /// A handler made by eng::Bind.
    template <class F>
    void StartPath(const Vector3& start, const Vector3& end, GuardedHandler<F> handler) {
        Request(start, end, Callback(std::move(handler.call)), handler.guard);
    }
    /// A plain callable, always called (unless the request is replaced or the seeker goes).
    void StartPath(const Vector3& start, const Vector3& end, Callback callback) {
        Request(start, end, std::move(callback), DelegateGuard{});
    }

    /// No request is pending.
    bool IsDone() const { return _serial == 0; }
    /// Drops the pending request; it never calls back.
    void CancelCurrentPathRequest() { _serial = 0; }

private:
    friend class Pathfinding;

    void Request(const Vector3& start, const Vector3& end, Callback callback, DelegateGuard guard);

    Vector3 _start;
    Vector3 _end;
    Callback _callback;
    DelegateGuard _guard;
    std::uint64_t _serial = 0;  // the pending request's number, 0 when none is pending
};

}  // namespace eng
