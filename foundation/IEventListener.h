#pragma once

namespace foundation {

/// Common base of every event listener: lets the event manager hold listeners of any record type.
class IEventListenerBase {
public:
    virtual ~IEventListenerBase() = default;
};

/// Receives records of type T raised through the event manager.
template <class T>
class IEventListener : public IEventListenerBase {
public:
    virtual void OnEvent(T record) = 0;
};

}  // namespace foundation
