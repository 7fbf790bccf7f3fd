#pragma once

// The tile-like level the controller and ability benchmarks share: about 3,000 static 1 x 1 boxes (a
// floor row, steps, walls and a few one-way tiles every 20 units).

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/BoxCollider2D.h"

namespace bench {

inline void BuildTileLevel(int platformLayer, int oneWayLayer) {
    auto tile = [](float x, float y, int layer) {
        const eng::Ref<eng::GameObject> go = eng::GameObject::Create("Tile");
        go->SetLayer(layer);
        go->transform()->SetPosition({x, y, 0.0f});
        go->AddComponent<eng::BoxCollider2D>();
    };
    for (int x = 0; x < 2000; ++x) tile(static_cast<float>(x), 0.0f, platformLayer);
    for (int block = 0; block < 100; ++block) {
        const float x0 = static_cast<float>(block * 20);
        for (int y = 1; y <= 3; ++y) tile(x0 + 19.0f, static_cast<float>(y), platformLayer);  // wall
        tile(x0 + 10.0f, 1.0f, platformLayer);                                                // steps
        tile(x0 + 11.0f, 1.0f, platformLayer);
        tile(x0 + 11.0f, 2.0f, platformLayer);
        for (int x = 4; x < 8; ++x) tile(x0 + static_cast<float>(x), 3.0f, oneWayLayer);  // one-way tiles
    }
}

}  // namespace bench
