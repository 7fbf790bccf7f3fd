#pragma once

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace eng {
class Collider2D;
}

namespace combat {

/// A trigger that stops an entering character's horizontal input from being reversed while it is upside
/// down.
class ReverseInputDisabler : public eng::MonoBehaviour {
    ENG_COMPONENT(ReverseInputDisabler, eng::MonoBehaviour)
protected:
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
};

}  // namespace combat
