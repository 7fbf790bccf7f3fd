/*
 * Keeps the pool's provider in per-run static state and asks it anew on each Get, so callers
 * follow a replaced provider without any pool being cached here.
 */
#include "flow/services/ObjectPoolService.h"

#include <utility>

#include "engine/core/StaticState.h"

namespace flow {

namespace {

ObjectPoolService::Provider& Installed() {
    static eng::StaticState<ObjectPoolService::Provider> provider;
    return *provider;
}

}  // namespace

void ObjectPoolService::SetProvider(Provider provider) { Installed() = std::move(provider); }

eng::Ref<IObjectPool> ObjectPoolService::Get() {
    const Provider& provider = Installed();
    return provider ? provider() : eng::Ref<IObjectPool>();
}

}  // namespace flow
