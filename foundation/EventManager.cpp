/*
 * Keeps the subscription lists behind the typed event bus. A record type maps to a fixed slot, and
 * the slot to a channel that is created on the first subscription and dropped once compaction
 * leaves it empty. Removal only marks an entry; Compact erases marked and dead ones, and must not
 * run while a delivery is walking the list by index.
 */
#include "foundation/EventManager.h"

#include <algorithm>
#include <unordered_map>

namespace foundation {

namespace detail {

namespace {

// Type -> slot survives the static-state reset: cached slots in SlotOf<T>() must stay valid.
std::unordered_map<std::type_index, std::size_t>& Slots() {
    static std::unordered_map<std::type_index, std::size_t> slots;
    return slots;
}

bool IsLive(const EventSubscription& entry) {
    if (entry.removed) return false;
    switch (entry.kind) {
        case EventSubscription::Kind::Component: {
            // The pin keeps the memory readable after destruction, so the object can be asked
            // whether it is destroyed.
            const eng::Object* object = entry.pin.pointerUnchecked();
            return object != nullptr && !object->IsDestroyed();
        }
        case EventSubscription::Kind::Shared:
            return !entry.shared.expired();
        case EventSubscription::Kind::Plain:
            return true;
    }
    return false;
}

// Outside a delivery: drops marked and dead entries and, when nothing is left, the channel itself.
void Compact(std::size_t slot, EventChannel& channel, bool dropWhenEmpty = true) {
    std::vector<EventSubscription>& list = channel.subscriptions;
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const EventSubscription& e) { return !IsLive(e); }),
        list.end());
    channel.removedCount = 0;
    // Doubling keeps sweeps rare as the list grows: 20 survivors put the next sweep at 40, while 5
    // leave it at 16.
    channel.sweepAt = std::max(EventChannel::kFirstSweep, 2 * list.size());
    // This frees the channel, so the caller's reference is dead afterwards and nothing may touch
    // it.
    if (dropWhenEmpty && list.empty()) Registry().channels[slot].reset();
}

}  // namespace

std::size_t SlotFor(std::type_index type) {
    auto& slots = Slots();
    // The size is read before the insertion, so new types get 0, 1, 2 and so on, while a known
    // type keeps its slot.
    auto [it, inserted] = slots.try_emplace(type, slots.size());
    return it->second;
}

std::size_t FindSlot(std::type_index type) {
    const auto& slots = Slots();
    auto it = slots.find(type);
    return it == slots.end() ? SIZE_MAX : it->second;
}

void Add(std::size_t slot, EventSubscription subscription) {
    EventRegistry& registry = Registry();
    // Growing the vector moves only the owning pointers. The channels stay where they are, so a
    // delivery holding one survives a listener that subscribes to another type.
    if (slot >= registry.channels.size()) registry.channels.resize(slot + 1);
    std::unique_ptr<EventChannel>& channel = registry.channels[slot];
    if (channel == nullptr) channel = std::make_unique<EventChannel>();
    // Now and then drop listeners that died without unsubscribing, so a type that is never raised
    // does not keep them forever.
    if (channel->deliveryDepth == 0 && channel->subscriptions.size() >= channel->sweepAt) {
        // The channel must outlive this sweep even when it comes out empty, because the new entry
        // is added to it below.
        Compact(slot, *channel, /*dropWhenEmpty=*/false);
    }
    for (const EventSubscription& entry : channel->subscriptions) {
        // A dead or marked entry with the same identity does not block a new subscription.
        if (entry.identity == subscription.identity && IsLive(entry)) return;
    }
    channel->subscriptions.push_back(std::move(subscription));
}

void Remove(std::size_t slot, const void* identity) {
    EventChannel* channel = ChannelAt(slot);
    if (channel == nullptr) return;
    for (EventSubscription& entry : channel->subscriptions) {
        // An expired weak entry may share the address of a newer object: only a live entry matches.
        if (entry.identity != identity || !IsLive(entry)) continue;
        entry.removed = true;
        ++channel->removedCount;
        break;
    }
    // Compacts once marks exceed half the list: with 4 entries, 2 marks wait and the third
    // triggers it. During a delivery this is left to the end of the outermost one.
    if (channel->deliveryDepth == 0 && 2 * channel->removedCount > channel->subscriptions.size()) {
        Compact(slot, *channel);
    }
}

bool Exists(std::size_t slot, const void* identity) {
    const EventChannel* channel = ChannelAt(slot);
    if (channel == nullptr) return false;
    for (const EventSubscription& entry : channel->subscriptions) {
        if (entry.identity == identity && IsLive(entry)) return true;
    }
    return false;
}

void CompactAfterDelivery(std::size_t slot, EventChannel& channel) noexcept { Compact(slot, channel); }

}  // namespace detail

bool EventManager::SubscriptionExists(std::type_index type, const IEventListenerBase& listener) {
    const std::size_t slot = detail::FindSlot(type);
    return slot != SIZE_MAX && detail::Exists(slot, detail::IdentityOf(listener));
}

std::size_t EventManager::ListenerCount(std::type_index type) {
    const std::size_t slot = detail::FindSlot(type);
    const detail::EventChannel* channel = slot == SIZE_MAX ? nullptr : detail::ChannelAt(slot);
    if (channel == nullptr) return 0;
    std::size_t count = 0;
    for (const detail::EventSubscription& entry : channel->subscriptions) {
        // Entries are tested one by one because marked and dead ones stay in the list until it is
        // compacted, so its size can be too high.
        if (detail::IsLive(entry)) ++count;
    }
    return count;
}

bool EventManager::IsRegistered(std::type_index type) {
    const std::size_t slot = detail::FindSlot(type);
    return slot != SIZE_MAX && detail::ChannelAt(slot) != nullptr;
}

}  // namespace foundation
