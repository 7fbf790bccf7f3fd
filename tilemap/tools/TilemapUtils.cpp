#include "tilemap/tools/TilemapUtils.h"

#include "engine/resources/Resources.h"

namespace tilemap {

eng::Ref<eng::Material> TilemapUtils::GetDefaultMaterial() {
    return eng::Resources::GetBuiltinResource<eng::Material>(eng::Material::kDefaultSpriteName);
}

}  // namespace tilemap
