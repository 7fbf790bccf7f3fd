#pragma once

#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "flow/gui/PointsFormat.h"

namespace eng {
class Text;
}

namespace flow {

/// A text on its own object that counts up from 0 to the game manager's points over one second.
class PointsCounter : public eng::MonoBehaviour {
    ENG_COMPONENT(PointsCounter, eng::MonoBehaviour)
public:
    static constexpr float CountDuration = 1.0f;
    /// The tween library's ease of the count.
    static constexpr int CountEase = 15;

    /// The pattern the counted value is written with (see PointsFormat).
    std::string NumberFormat = PointsFormat::DefaultPattern;
    ENG_FIELDS(NumberFormat)

protected:
    void Start() override;

    eng::Ref<eng::Text> _text;
};

}  // namespace flow
