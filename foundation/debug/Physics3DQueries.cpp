#include "foundation/debug/Physics3DQueries.h"

#include "engine/core/StaticState.h"

namespace foundation {

namespace {

std::shared_ptr<Physics3DQueries>& Installed() {
    static eng::StaticState<std::shared_ptr<Physics3DQueries>> installed;
    return installed.get();
}

}  // namespace

bool Physics3DQueries::Raycast(const eng::Vector3&, const eng::Vector3&, RaycastHit3D& hit, float, int) {
    hit = RaycastHit3D{};
    return false;
}

std::optional<eng::Bounds> Physics3DQueries::ColliderBounds(const eng::Ref<eng::GameObject>&) {
    return std::nullopt;
}

Physics3DQueries& Physics3DQueries::Current() {
    static Physics3DQueries emptyWorld;
    return Installed() != nullptr ? *Installed() : emptyWorld;
}

void Physics3DQueries::Install(std::shared_ptr<Physics3DQueries> queries) {
    Installed() = std::move(queries);
}

}  // namespace foundation
