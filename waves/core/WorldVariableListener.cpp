#include "waves/core/WorldVariableListener.h"

namespace waves {

void WorldVariableListener::UpdateValue(int /*newValue*/, int /*oldValue*/) {}

void WorldVariableListener::UpdateFloatValue(float /*newValue*/, float /*oldValue*/) {}

}  // namespace waves
