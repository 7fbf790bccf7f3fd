#pragma once

#include <cstdint>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"

namespace eng {
class BoxCollider2D;
}  // namespace eng

namespace character {

class Character;
class TalonfieldController;

/// Keeps a character inside the level manager's rectangle: for each side it does nothing, holds the
/// character at the edge, or kills it. A scene without a level manager is left alone.
class CharacterLevelBounds : public eng::MonoBehaviour {
    ENG_COMPONENT(CharacterLevelBounds, eng::MonoBehaviour)
public:
    enum class BoundsBehavior : std::int32_t { Nothing = 0, Constrain = 1, Kill = 2 };

    BoundsBehavior Top = BoundsBehavior::Constrain;
    BoundsBehavior Bottom = BoundsBehavior::Kill;
    BoundsBehavior Left = BoundsBehavior::Constrain;
    BoundsBehavior Right = BoundsBehavior::Constrain;
    ENG_FIELDS(Top, Bottom, Left, Right)

    virtual void ApplyBoundsBehavior(BoundsBehavior behavior, eng::Vector2 constrainedPosition);

protected:
    void Start() override;
    void Update() override;

    /// Copied once at start.
    eng::Bounds _bounds;
    eng::Ref<TalonfieldController> _controller;
    eng::Ref<Character> _character;
    eng::Ref<eng::BoxCollider2D> _boxCollider;
};

}  // namespace character
