/*
 * Alternates a material colour between two values on a timer, leaving early if the renderer is
 * destroyed during a wait.
 */
#include "foundation/ImageFlicker.h"

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace foundation {

namespace {

constexpr const char* ColorProperty = "_Color";

}  // namespace

eng::Routine ImageFlicker::Flicker(eng::Ref<eng::Renderer> renderer, eng::Color initialColor,
                                   eng::Color flickerColor, float flickerSpeed, float flickerDuration) {
    if (renderer == nullptr || !renderer->material()->HasProperty(ColorProperty) ||
        initialColor == flickerColor) {
        co_return;
    }
    const float stop = eng::Time::time() + flickerDuration;
    // The deadline is tested only between full blinks: with speed 0.1 and duration 0.25, a blink
    // begun at 0.2 still finishes, so the routine ends at about 0.4.
    while (eng::Time::time() < stop) {
        renderer->material()->SetColor(ColorProperty, flickerColor);
        co_yield eng::WaitForSeconds{flickerSpeed};
        if (renderer == nullptr) co_return;
        renderer->material()->SetColor(ColorProperty, initialColor);
        co_yield eng::WaitForSeconds{flickerSpeed};
        if (renderer == nullptr) co_return;
    }
    renderer->material()->SetColor(ColorProperty, initialColor);
}

}  // namespace foundation
