#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector2.h"

namespace foundation {

/// A serialisable event carrying a joystick's value; scenes bind handlers taking a Vector2 to it.
class JoystickEvent : public eng::Event<eng::Vector2> {};

}  // namespace foundation
