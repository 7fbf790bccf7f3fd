#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

/// A texture of one colour as a sprite; pivot normalised, one pixel per unit unless told.
inline Ref<Sprite> SolidSprite(Color32 color, int width = 8, int height = 8,
                               Vector2 pivot = Vector2(0.0f, 0.0f), float pixelsPerUnit = 1.0f) {
    Ref<Texture2D> texture = Texture2D::Create(width, height);
    texture->SetFilterMode(FilterMode::Point);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) texture->SetPixel32(x, y, color);
    }
    return Sprite::Create(texture, Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)),
                          pivot, pixelsPerUnit);
}

// Cells of `cell` units from (x0, y0), `columns` x `rows`, laid out as tile chunks lay them (four
// corners each, the triangles (b+3, b, b+2), (b, b+3, b+1)), with corner colours that differ in some
// cells and see-through ones in others.
inline Ref<Mesh> CellMesh(float x0, float y0, float cell, int columns, int rows) {
    std::vector<Vector3> vertices;
    std::vector<Color32> colors;
    std::vector<int> triangles;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const auto b = static_cast<int>(vertices.size());
            const float x = x0 + cell * static_cast<float>(column), y = y0 + cell * static_cast<float>(row);
            vertices.insert(
                vertices.end(),
                {{x, y, 0.0f}, {x + cell, y, 0.0f}, {x, y + cell, 0.0f}, {x + cell, y + cell, 0.0f}});
            const auto shade = [&](int k) {
                return static_cast<std::uint8_t>((column * 37 + row * 11 + k * 53) % 256);
            };
            const bool lit = (column + row) % 3 == 0;
            const std::uint8_t alpha = (column * row) % 4 == 1 ? 128 : 255;
            for (int k = 0; k < 4; ++k) {
                const int j = lit ? k : 0;
                colors.push_back(Color32(shade(j), shade(j + 1), 255, alpha));
            }
            triangles.insert(triangles.end(), {b + 3, b, b + 2, b, b + 3, b + 1});
        }
    }
    Ref<Mesh> mesh = Mesh::Create();
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
    mesh->SetColors32(colors);
    return mesh;
}

/// A 64 × 36 back buffer drawn in full, and an orthographic camera showing world (0, 0)..(64, 36) at one
/// unit a pixel, so world positions are pixel positions.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetScreen(64, 36);
        world.EnableRasterisation();
    }

    Ref<Camera> AddCamera(const std::string& name = "Camera", Color background = Color::black()) {
        Ref<GameObject> object = world.Spawn(name);
        object->transform()->SetPosition(Vector3(32.0f, 18.0f, -10.0f));
        Ref<Camera> camera = object->AddComponent<Camera>();
        camera->SetOrthographic(true);
        camera->SetOrthographicSize(18.0f);
        camera->SetClearFlags(CameraClearFlags::SolidColor);
        camera->SetBackgroundColor(background);
        return camera;
    }

    Ref<SpriteRenderer> AddSprite(const std::string& name, Ref<Sprite> sprite, Vector3 position,
                                  int order = 0) {
        Ref<GameObject> object = world.Spawn(name);
        object->transform()->SetPosition(position);
        Ref<SpriteRenderer> renderer = object->AddComponent<SpriteRenderer>();
        renderer->SetSprite(sprite);
        renderer->SetSortingOrder(order);
        return renderer;
    }

    static Color32 Pixel(int x, int y) { return RenderSystem::screen().GetPixel(x, y); }

    TestWorld world;
};

inline std::ostream& operator<<(std::ostream& out, const Color32& c) {
    return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

inline constexpr Color32 kRed{255, 0, 0, 255};
inline constexpr Color32 kGreen{0, 255, 0, 255};
inline constexpr Color32 kBlue{0, 0, 255, 255};
inline constexpr Color32 kWhite{255, 255, 255, 255};
inline constexpr Color32 kBlack{0, 0, 0, 255};

}  // namespace eng::test
