#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

namespace flow {

/// A row of heart images mirroring the game manager's lives: full hearts for the current lives, empty
/// ones up to the maximum, the rest hidden. The hearts are rebuilt once at start, replacing every child
/// of this object, and refreshed every frame.
class LivesDisplay : public eng::MonoBehaviour {
    ENG_COMPONENT(LivesDisplay, eng::MonoBehaviour)
public:
    /// Hearts are named this prefix followed by their index.
    static constexpr const char* HeartNamePrefix = "Heart";

    eng::Ref<eng::Sprite> HeartFull;
    eng::Ref<eng::Sprite> HeartEmpty;
    eng::Vector2 HeartSize = eng::Vector2(50.0f, 50.0f);
    /// Must not change after the hearts are built.
    int NumberOfHearts = 10;
    ENG_FIELDS(HeartFull, HeartEmpty, HeartSize, NumberOfHearts)

    virtual void Initialization();
    /// Destroys every child, then creates NumberOfHearts full hearts.
    virtual void InitializeHearts();
    virtual void UpdateHearts();

protected:
    void Start() override;
    void Update() override;

    std::vector<eng::Ref<eng::Image>> _hearts;
};

}  // namespace flow
