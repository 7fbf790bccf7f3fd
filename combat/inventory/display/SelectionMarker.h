#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng

namespace combat {

/// A frame that glides to the selected interface object, reaching its position, scale and size in
/// 1 / TransitionSpeed seconds of unscaled time (so also while the game is paused).
class SelectionMarker : public eng::MonoBehaviour {
    ENG_COMPONENT(SelectionMarker, eng::MonoBehaviour)
public:
    float TransitionSpeed = 5.0f;
    /// Closer than this the marker counts as arrived.
    float MinimalTransitionDistance = 0.01f;
    ENG_FIELDS(TransitionSpeed, MinimalTransitionDistance)

protected:
    void Start() override;
    void Update() override;

    eng::Ref<eng::RectTransform> _rectTransform;
    eng::Ref<eng::GameObject> _currentSelection;
    eng::Vector3 _originPosition = eng::Vector3::zero();
    eng::Vector3 _originLocalScale = eng::Vector3::one();
    eng::Vector2 _originSizeDelta = eng::Vector2::zero();
    bool _originIsNull = true;
    float _timer = 0.0f;
};

}  // namespace combat
