/*
 * Keeps one current tween service in static state, next to the engine that ticks it, and forwards
 * the static tween calls to it. Building the module installs a TweenSystem and registers the
 * update step that drives it. The calls that start a tween pack their arguments into a TweenDesc,
 * hand it to the service and wrap the result in a Tween. Starting needs an installed service,
 * while the cancels and the query pass quietly without one.
 */
#include "engine/services/tween/Tweens.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/core/Transform.h"
#include "engine/services/tween/BezierPath.h"
#include "engine/services/tween/TweenSystem.h"

namespace eng {

namespace {

struct Installation {
    std::shared_ptr<TweenService> service;
    const Engine* engine = nullptr;  // the engine whose update phase ticks it
};

StaticState<Installation>& Current() {
    static StaticState<Installation> current;
    return current;
}

}  // namespace

Tweens::Tweens(Engine& engine) {
    Installation& current = *Current();
    current.service = std::make_shared<TweenSystem>();
    current.engine = &engine;
    // The check against the current engine matters once a second engine has installed the module:
    // the first engine's system stays registered but returns early, so the shared service is not
    // ticked by both.
    engine.AddSystem(
        Phase::Update, "tweens",
        [&engine] {
            const Installation& now = *Current();
            if (now.engine != &engine || !now.service) return;
            // Keep the service alive through its own tick even if a callback replaces it.
            const std::shared_ptr<TweenService> service = now.service;
            const Clocks& clocks = engine.clocks();
            service->Tick(clocks.deltaTime, clocks.unscaledDeltaTime);
        },
        Engine::SystemOrder::After);
}

TweenService& Tweens::service() {
    const Installation& current = *Current();
    if (!current.service) throw InvalidOperationError("Tweens: no tween service is installed");
    return *current.service;
}

bool Tweens::installed() { return Current()->service != nullptr; }

// A null service leaves nothing installed: the tick returns early, the cancels do nothing and
// service() throws.
void Tweens::SetService(std::shared_ptr<TweenService> service) { Current()->service = std::move(service); }

Tween Tweens::Move(Ref<Transform> target, std::span<const Vector3> path, float seconds) {
    auto bezier = std::make_shared<BezierPath>();
    // Returns before the service is looked up, so a bad path gives the invalid tween even when no
    // service is installed.
    if (!bezier->Build(path)) return Tween();
    TweenDesc desc;
    desc.kind = TweenDesc::Kind::Move;
    desc.target = target;
    desc.seconds = seconds;
    desc.step = [target, bezier = std::move(bezier)](float eased, bool) {
        // The table's end is the path's last point exactly.
        target->SetPosition(bezier->point(eased));
    };
    return Tween(service().Start(std::move(desc)));
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
    return DelayedCall(Ref<Object>(), seconds, std::move(callback));
}

Tween Tweens::DelayedCall(Ref<Object> target, float seconds, std::function<void()> callback) {
    TweenDesc desc;
    desc.kind = TweenDesc::Kind::DelayedCall;
    desc.target = target;
    // The wait goes into the delay; seconds keeps its default and no step is set, so the callback
    // is the only work.
    desc.delay = seconds;
    desc.onComplete = std::move(callback);
    return Tween(service().Start(std::move(desc)));
}

// Without a service there is nothing to cancel: components that cancel in OnDisable or OnDestroy may
// run after the service is gone.
void Tweens::Cancel(int id) {
    if (installed()) service().Cancel(id);
}

void Tweens::Cancel(const Object& target) {
    if (installed()) service().Cancel(target);
}

void Tweens::Cancel(const Ref<Object>& target) {
    // An empty reference yields null here and cancels nothing, so it never reaches the service.
    if (const Object* object = target.Get(); object != nullptr && installed()) service().Cancel(*object);
}

void Tweens::CancelAll() {
    if (installed()) service().CancelAll();
}

bool Tweens::IsTweening(int id) { return installed() && service().IsTweening(id); }

}  // namespace eng
