#pragma once

namespace eng {

/// Something that finishes later (a scene load, a request, a resource load). A routine that yields one
/// resumes in phase 6 of the frame in which isDone() is first seen true.
class AsyncOperationBase {
public:
    virtual ~AsyncOperationBase() = default;
    virtual bool isDone() const = 0;
};

}  // namespace eng
