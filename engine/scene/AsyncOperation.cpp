#include "engine/scene/AsyncOperation.h"

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"

namespace eng {

void AsyncOperation::Complete() {
    if (_done) return;
    _progress = 1.0f;
    _done = true;
    // The handlers may drop the last other reference to this operation.
    const auto keepAlive = shared_from_this();
    try {
        completed.Invoke(*this);
    } catch (const ScriptError& error) {
        Debug::LogException(error);
    }
}

}  // namespace eng
