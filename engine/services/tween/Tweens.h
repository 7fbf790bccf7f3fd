#pragma once

#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/services/tween/Tween.h"
#include "engine/services/tween/TweenService.h"

namespace eng {

class Engine;
class Transform;

/// The tween facade game code calls. It forwards to the current service: the engine's TweenSystem once
/// the module is installed (Engine::Install<Tweens>()), or a fake a test put in its place.
class Tweens final : public EngineModule {
public:
    /// Makes a TweenSystem the current service and ticks the current service at the end of every
    /// update phase of that engine, after every Update.
    explicit Tweens(Engine& engine);
    /// The current service; raises InvalidOperationError when none is installed.
    static TweenService& service();
    static bool installed();
    /// Replaces the current service (a recording fake, say); the engine ticks whichever is current.
    static void SetService(std::shared_ptr<TweenService> service);

    /// A tween of a float, Vector3 or Color from `from` to `to` over `seconds`: `onUpdate` gets
    /// from + (to - from) * ease(progress) each tick and exactly `to` on the last.
    template <class T>
    static Tween Value(Ref<Object> target, T from, T to, float seconds,
                       std::type_identity_t<std::function<void(const T&)>> onUpdate) {
        static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color>,
                      "value tweens exist for float, Vector3 and Color");
        TweenDesc desc;
        desc.kind = TweenDesc::Kind::Value;
        desc.target = target;
        desc.seconds = seconds;
        desc.step = [from, to, update = std::move(onUpdate)](float eased, bool last) {
            if (update) update(last ? to : from + (to - from) * eased);
        };
        return Tween(service().Start(std::move(desc)));
    }
    template <class T>
    static Tween Value(T from, T to, float seconds,
                       std::type_identity_t<std::function<void(const T&)>> onUpdate) {
        return Value<T>(Ref<Object>(), from, to, seconds, std::move(onUpdate));
    }

    /// Moves the transform along a bezier path given in groups of four points (start, end control,
    /// start control, end) at constant speed along its arc length, the ease applied to the overall
    /// progress; it ends exactly on the last point. A bad point count logs an error and gives the
    /// invalid tween.
    static Tween Move(Ref<Transform> target, std::span<const Vector3> path, float seconds);

    /// Calls `callback` once, in the first tick whose elapsed time reaches `seconds`.
    static Tween DelayedCall(float seconds, std::function<void()> callback);
    static Tween DelayedCall(Ref<Object> target, float seconds, std::function<void()> callback);

    /// The cancels and IsTweening do nothing (false) without a service.
    static void Cancel(int id);
    /// Cancels every tween of that object.
    static void Cancel(const Object& target);
    static void Cancel(const Ref<Object>& target);
    static void CancelAll();
    static bool IsTweening(int id);
};

}  // namespace eng
