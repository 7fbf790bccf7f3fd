#pragma once

#include <functional>
#include <memory>

#include "engine/core/AsyncOperationBase.h"
#include "engine/core/runtime/Delegate.h"

namespace eng {

/// A background load: progress rises frame by frame; a scene load holds at 0.9 while activation is not
/// allowed. Routines can yield it and resume in phase 6 of the frame it is done.
class AsyncOperation : public AsyncOperationBase, public std::enable_shared_from_this<AsyncOperation> {
public:
    float progress() const { return _progress; }
    bool isDone() const override { return _done; }
    bool allowSceneActivation() const { return _allowActivation; }
    void SetAllowSceneActivation(bool value) { _allowActivation = value; }
    int priority() const { return _priority; }
    void SetPriority(int value) { _priority = value; }

    /// Called once, when the operation is done (errors thrown by handlers are logged).
    Delegate<AsyncOperation&> completed;

    /// Internal: the loaders' side.
    void SetProgress(float value) { _progress = value; }
    void Complete();

private:
    float _progress = 0.0f;
    bool _done = false;
    bool _allowActivation = true;
    int _priority = 0;
};

}  // namespace eng
