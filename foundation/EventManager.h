#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/StaticState.h"
#include "foundation/IEventListener.h"

namespace foundation {

namespace detail {

// One subscription. A component is held through a pin, so its memory stays valid and its destruction
// can be seen; a plain object through the owner's weak_ptr, or by address when subscribed by reference.
struct EventSubscription {
    enum class Kind : std::uint8_t { Component, Shared, Plain };

    IEventListenerBase* listener = nullptr;  // the interface to call (for Shared, taken from `shared`)
    const void* identity = nullptr;          // the most derived object: listener identity
    eng::Pinned<eng::Object> pin;
    std::weak_ptr<IEventListenerBase> shared;
    Kind kind = Kind::Plain;
    bool removed = false;  // unsubscribed or found dead during a delivery; dropped when it ends
};

// The listeners of one record type. Present only while it holds a listener. Removed entries are only
// marked; the list is compacted when a delivery ends, or once marks pass half of it, so removing is
// linear (the identity scan) without closing the list up on every call.
struct EventChannel {
    static constexpr std::size_t kFirstSweep = 16;

    std::vector<EventSubscription> subscriptions;
    std::size_t removedCount = 0;       // entries marked removed, not yet dropped
    std::size_t sweepAt = kFirstSweep;  // a subscription at this size first drops dead entries
    int deliveryDepth = 0;              // raises of this type currently on the stack
};

// Per-run state: one channel slot per record type seen this run (null when the type has no listener).
struct EventRegistry {
    std::vector<std::unique_ptr<EventChannel>> channels;
};

inline EventRegistry& Registry() {
    static eng::StaticState<EventRegistry> registry;
    return *registry;
}

// A dense index per record type, fixed for the process (type identity, not run state).
std::size_t SlotFor(std::type_index type);
// The slot of a type already seen, or SIZE_MAX.
std::size_t FindSlot(std::type_index type);

template <class T>
std::size_t SlotOf() {
    static const std::size_t slot = SlotFor(std::type_index(typeid(T)));
    return slot;
}

inline EventChannel* ChannelAt(std::size_t slot) {
    EventRegistry& registry = Registry();
    return slot < registry.channels.size() ? registry.channels[slot].get() : nullptr;
}

void Add(std::size_t slot, EventSubscription subscription);
void Remove(std::size_t slot, const void* identity);
bool Exists(std::size_t slot, const void* identity);
// After the outermost delivery: drops marked entries, and the channel when it is empty.
void CompactAfterDelivery(std::size_t slot, EventChannel& channel) noexcept;

inline const void* IdentityOf(const IEventListenerBase& listener) {
    return dynamic_cast<const void*>(&listener);
}

// Keeps a channel's delivery depth right on every exit path, a throwing listener included.
class DeliveryScope {
public:
    DeliveryScope(std::size_t slot, EventChannel& channel) : _slot(slot), _channel(channel) {
        ++_channel.deliveryDepth;
    }
    ~DeliveryScope() {
        if (--_channel.deliveryDepth == 0 && _channel.removedCount > 0) CompactAfterDelivery(_slot, _channel);
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    std::size_t _slot;
    EventChannel& _channel;
};

}  // namespace detail

/// The program-wide typed event bus. A record's exact C++ type is its channel; raising calls every
/// listener of that type synchronously, in subscription order, each with its own copy of the record.
///
/// A component listener is pinned at subscription: once its destruction takes effect it is skipped and
/// dropped (while pending destruction it is still called). A plain object subscribed through a weak_ptr
/// is dropped once it expires; one subscribed by reference must unsubscribe before it dies.
/// Unsubscribing during a delivery only marks the entry; the list is compacted when the outermost
/// delivery of that type ends, so no listener is skipped. Exceptions from `OnEvent` reach the raiser.
/// The registry lasts for the run (scene loads keep it) and is emptied by the static-state reset.
class EventManager {
public:
    /// Subscribes a component (or a plain object, by address) to records of type T; a second
    /// subscription of the same object is ignored.
    template <class T>
    static void AddListener(IEventListener<T>& listener) {
        IEventListenerBase& base = listener;
        detail::EventSubscription subscription;
        subscription.listener = &base;
        subscription.identity = detail::IdentityOf(base);
        if (eng::Object* object = dynamic_cast<eng::Object*>(&base)) {
            if (object->IsDestroyed()) return;
            subscription.pin = eng::Pinned<eng::Object>(object);
            if (subscription.pin.pointerUnchecked() == nullptr) return;  // no engine to hold it
            subscription.kind = detail::EventSubscription::Kind::Component;
        }
        detail::Add(detail::SlotOf<T>(), std::move(subscription));
    }

    /// Subscribes a plain object its owner keeps in a shared_ptr; dropped once it expires.
    template <class T>
    static void AddListener(std::weak_ptr<IEventListener<T>> listener) {
        std::shared_ptr<IEventListener<T>> locked = listener.lock();
        if (locked == nullptr) return;
        detail::EventSubscription subscription;
        subscription.identity = detail::IdentityOf(*locked);
        subscription.shared = std::weak_ptr<IEventListenerBase>(std::shared_ptr<IEventListenerBase>(locked));
        subscription.kind = detail::EventSubscription::Kind::Shared;
        detail::Add(detail::SlotOf<T>(), std::move(subscription));
    }

    /// Unsubscribes the object from records of type T; nothing when it is not subscribed.
    template <class T>
    static void RemoveListener(IEventListener<T>& listener) {
        detail::Remove(detail::SlotOf<T>(), detail::IdentityOf(listener));
    }

    /// Delivers the record to every listener of T before returning. Allocates nothing.
    template <class T>
    static void TriggerEvent(T record) {
        const std::size_t slot = detail::SlotOf<T>();
        detail::EventChannel* channel = detail::ChannelAt(slot);
        if (channel == nullptr) return;
        detail::DeliveryScope scope(slot, *channel);
        // By index over the live list: listeners added meanwhile are called too.
        for (std::size_t i = 0; i < channel->subscriptions.size(); ++i) {
            detail::EventSubscription& entry = channel->subscriptions[i];
            if (entry.removed) continue;
            switch (entry.kind) {
                case detail::EventSubscription::Kind::Component: {
                    const eng::Object* object = entry.pin.pointerUnchecked();
                    if (object == nullptr || object->IsDestroyed()) {
                        entry.removed = true;
                        ++channel->removedCount;
                        continue;
                    }
                    static_cast<IEventListener<T>*>(entry.listener)->OnEvent(record);
                    break;
                }
                case detail::EventSubscription::Kind::Shared: {
                    std::shared_ptr<IEventListenerBase> alive = entry.shared.lock();
                    if (alive == nullptr) {
                        entry.removed = true;
                        ++channel->removedCount;
                        continue;
                    }
                    static_cast<IEventListener<T>*>(alive.get())->OnEvent(record);
                    break;
                }
                case detail::EventSubscription::Kind::Plain:
                    static_cast<IEventListener<T>*>(entry.listener)->OnEvent(record);
                    break;
            }
            // `entry` may be gone now: a listener added during the call can move the list.
        }
    }

    /// True when that very object is subscribed (and alive) for the record type.
    static bool SubscriptionExists(std::type_index type, const IEventListenerBase& listener);

    /// Live subscriptions of the record type (diagnostics and tests).
    static std::size_t ListenerCount(std::type_index type);
    /// Whether the registry holds an entry for the record type: only while it has a listener.
    static bool IsRegistered(std::type_index type);
};

/// The subscribe/unsubscribe pair called on the listener itself: exactly AddListener / RemoveListener.
class EventListenerExtensions {
public:
    template <class T>
    static void Subscribe(IEventListener<T>& listener) {
        EventManager::AddListener<T>(listener);
    }
    template <class T>
    static void Subscribe(std::weak_ptr<IEventListener<T>> listener) {
        EventManager::AddListener<T>(std::move(listener));
    }
    template <class T>
    static void Unsubscribe(IEventListener<T>& listener) {
        EventManager::RemoveListener<T>(listener);
    }
};

}  // namespace foundation
