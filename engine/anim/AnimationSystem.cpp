#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {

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
        if (at != _animators.end() && at->id() == id) return;
        _animators.insert(at, Ref<Animator>(static_cast<Animator*>(&component)));
    }

    void OnComponentDisabled(Component& component) override {
        if (!component.GetType().IsSubclassOf(Animator::StaticType())) return;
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
            if (animator == nullptr || animator->IsPendingDestroy() || !animator->isActiveAndEnabled())
                continue;
            animator->Tick(dt);
        }
    }

private:
    std::vector<Ref<Animator>>::iterator Position(int id) {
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

// Installed registries; each lives as long as its engine's system list.
std::vector<AnimatorRegistry*>& Registries() {
    static std::vector<AnimatorRegistry*> registries;
    return registries;
}

struct RegistryOwner {
    std::unique_ptr<AnimatorRegistry> registry;
    explicit RegistryOwner(Engine& engine) : registry(std::make_unique<AnimatorRegistry>(engine)) {
        Registries().push_back(registry.get());
    }
    ~RegistryOwner() { std::erase(Registries(), registry.get()); }
    RegistryOwner(const RegistryOwner&) = delete;
    RegistryOwner& operator=(const RegistryOwner&) = delete;
};

}  // namespace

bool Animation::IsInstalled(const Engine& engine) {
    for (const AnimatorRegistry* registry : Registries()) {
        if (&registry->engine() == &engine) return true;
    }
    return false;
}

void Animation::Install(Engine& engine) {
    if (IsInstalled(engine)) return;
    auto owner = std::make_shared<RegistryOwner>(engine);
    AnimatorRegistry* registry = owner->registry.get();
    engine.AddObserver(registry);
    // Animators that woke before the system existed join it now.
    engine.ForEachObject([registry](Object& object) {
        auto* animator = dynamic_cast<Animator*>(&object);
        if (animator == nullptr || animator->IsPendingDestroy() || !animator->isActiveAndEnabled()) return;
        if (!animator->owner()->isAsset()) registry->OnComponentEnabled(*animator);
    });
    engine.AddSystem(
        Phase::Animation, "animators", [owner] { owner->registry->Run(); }, Engine::SystemOrder::Before);
}

}  // namespace eng
