#pragma once

#include <functional>

#include "engine/core/Ref.h"

namespace flow {

/// The game's saved progress as the game manager sees it: loading fills the game manager's progress
/// fields, saving writes them.
class IProgressStore {
public:
    virtual ~IProgressStore() = default;
    virtual void Load() = 0;
    virtual void Save() = 0;
};

/// Where the progress store comes from. The game layer installs a provider (which finds or creates its
/// manager); without one there is no store. Per-run state, emptied by the static-state reset.
class ProgressStore {
public:
    using Provider = std::function<eng::Ref<IProgressStore>()>;

    /// Replaces the provider (an empty function removes it).
    static void SetProvider(Provider provider);
    static bool HasProvider();
    /// The provider's store, or null without a provider.
    static eng::Ref<IProgressStore> Get();
};

}  // namespace flow
