/*
 * Keeps the store's provider in per-run static state and calls it on each Get. HasProvider only
 * tests for one, so asking does not make the provider find or create anything.
 */
#include "flow/services/ProgressStore.h"

#include <utility>

#include "engine/core/StaticState.h"

namespace flow {

namespace {

ProgressStore::Provider& Installed() {
    static eng::StaticState<ProgressStore::Provider> provider;
    return *provider;
}

}  // namespace

void ProgressStore::SetProvider(Provider provider) { Installed() = std::move(provider); }

bool ProgressStore::HasProvider() { return static_cast<bool>(Installed()); }

eng::Ref<IProgressStore> ProgressStore::Get() {
    const Provider& provider = Installed();
    return provider ? provider() : eng::Ref<IProgressStore>();
}

}  // namespace flow
