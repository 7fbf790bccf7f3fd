#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace demo::ui {

/// A child interface object anchored at `anchor` of its parent, with `size`, `pivot` and its anchored
/// `position`.
eng::Ref<eng::GameObject> UiChild(const std::string& name, const eng::Ref<eng::GameObject>& parent,
                                  eng::Vector2 anchor, eng::Vector2 size, eng::Vector2 pivot = {0.5f, 0.5f},
                                  eng::Vector2 position = eng::Vector2::zero());

/// A child stretched over the whole of its parent.
eng::Ref<eng::GameObject> FullScreenChild(const std::string& name, const eng::Ref<eng::GameObject>& parent,
                                          eng::Vector2 pivot = {0.5f, 0.5f});

/// A black fader over the whole canvas, at full alpha (what a fade-out covers with). Added last, so it
/// draws over everything before it.
eng::Ref<eng::GameObject> AddFader(const eng::Ref<eng::GameObject>& canvas);

}  // namespace demo::ui
