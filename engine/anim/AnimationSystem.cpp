/*
 * Ticks the enabled animators of an engine once per animation phase. A registry observes the
 * engine and keeps a list sorted by instance id, which gives a steady creation order. The
 * Animation object owns that registry and connects it to the engine as observer and as system.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace detail {

// The enabled animators of one engine, sorted by instance id (creation order), kept up to date by the
// engine's enable and disable notices.
class AnimatorRegistry final : public EngineObserver {
public:
    explicit AnimatorRegistry(Engine& engine) : _engine(engine) {}

    Engine& engine() const { return _engine; }

    void OnComponentEnabled(Component& component) override {
        if (!component.GetType().IsSubclassOf(Animator::StaticType())) return;
        const int id = component.GetInstanceID();
        const auto at = Position(id);
        // An animator reported twice is kept once, otherwise it would tick twice per frame.
        if (at != _animators.end() && at->id() == id) return;
        _animators.insert(at, Ref<Animator>(static_cast<Animator*>(&component)));
    }

    void OnComponentDisabled(Component& component) override {
        if (!component.GetType().IsSubclassOf(Animator::StaticType())) return;
        // Disabling also resets the animator, whereas destroying only takes it off the list.
        Remove(component.GetInstanceID());
        static_cast<Animator&>(component).ResetToDefaults();
    }

    void OnObjectDestroying(Object& object) override {
        if (object.GetType().IsSubclassOf(Animator::StaticType())) Remove(object.GetInstanceID());
    }

    void Run() {
        const double dt = _engine.clocks().deltaTime;
        // A snapshot: animators and their behaviours may enable, disable or create animators.
        _snapshot.assign(_animators.begin(), _animators.end());
        for (const Ref<Animator>& ref : _snapshot) {
            Animator* animator = ref.Get();
            // Checked again for each entry, because an animator ticked earlier in this pass may
            // have disabled or destroyed this one.
            if (animator == nullptr || animator->IsPendingDestroy() || !animator->isActiveAndEnabled())
                continue;
            animator->Tick(dt);
        }
    }

private:
    std::vector<Ref<Animator>>::iterator Position(int id) {
        // Finds the first id not below the wanted one. With 3, 7 and 9, asking for 8 gives 9: the
        // place to insert, but no match, so callers compare ids.
        return std::lower_bound(_animators.begin(), _animators.end(), id,
                                [](const Ref<Animator>& a, int value) { return a.id() < value; });
    }
    void Remove(int id) {
        const auto at = Position(id);
        if (at != _animators.end() && at->id() == id) _animators.erase(at);
    }

    Engine& _engine;
    std::vector<Ref<Animator>> _animators;
    std::vector<Ref<Animator>> _snapshot;
};

}  // namespace detail

Animation::Animation(Engine& engine) : _registry(std::make_unique<detail::AnimatorRegistry>(engine)) {
    detail::AnimatorRegistry* registry = _registry.get();
    engine.AddObserver(registry);
    // Takes in animators that were enabled before the observer was added.
    engine.JoinEnabledComponents(*registry, {&Animator::StaticType()});
    engine.AddSystem(
        Phase::Animation, "animators", [registry] { registry->Run(); }, Engine::SystemOrder::Before);
}

// Defined here because deleting the registry needs its complete type.
Animation::~Animation() = default;

}  // namespace eng
