// The custom events of the level settings: the receiver table, firing with its duplicate guard,
// candidate selection by mode and filter, payloads and the queries.
#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/Format.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/math/Random.h"
#include "foundation/pools/AnonymousRecord4.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/ILevelEventReceiver.h"
#include "waves/core/LevelSettings.h"
#include "waves/core/PrefabPool.h"

namespace waves {

namespace {

using eng::Ref;
using eng::Transform;

// One receiver's entry under one event name. The transform is the one handed over at registration;
// distance and origin checks use it, not the receiver's own position.
struct Registration {
    Ref<ILevelEventReceiver> receiver;
    Ref<Transform> transform;
    // The receiver's interface, resolved once at registration: valid exactly while `receiver` is
    // alive (a live object never moves), so delivery checks the handle and skips the cross-cast.
    ILevelEventReceiver* target = nullptr;

    ILevelEventReceiver* Live() const { return receiver.IsAlive() ? target : nullptr; }
};
// Receivers of one name in registration order; compared by identity.
using ReceiverList = std::vector<Registration>;

// One delivery's candidates. Each firing depth has its own, so a receiver that fires another event
// inside ReceiveEvent never disturbs the walk it is called from; the buffers keep their room.
struct DeliveryBuffers {
    // Copies of the registrations the mode lets through, so a receiver that registers or
    // unregisters during delivery changes the table and not the list being walked.
    std::vector<Registration> candidates;
    // Filled only when a closest or random filter has to choose among more candidates than its
    // quantity.
    std::vector<EventReceiverCandidate> ranked;
};

// Payload and origin of one firing under delivery. FirePayload refuses a hash that is already
// listed, so a hash stands here at most once and lookups may stop at the first match.
struct FiringEntry {
    int hash = 0;
    EventPayload payload;
    Ref<Transform> origin;
};

struct EventStatics {
    // Names compare ignoring case here, while definitions compare exactly.
    eng::OrderedMap<std::string, ReceiverList, eng::OrdinalIgnoreCase> receivers;
    // The payloads and origins of the events being delivered right now (a few nested at most).
    std::vector<FiringEntry> firing;
    // A deque, so a nested firing that adds a depth leaves the outer buffers where they are.
    std::deque<DeliveryBuffers> buffers;
    // The number of firings now holding buffers, and so the index of the next free set. It is 0
    // while nothing is being delivered.
    int depth = 0;
};

EventStatics& Statics() {
    static eng::StaticState<EventStatics> statics;
    return statics.get();
}

// Bounds how many receivers ExcludeReceiversOnOrigin takes out: with 25 on the origin's object,
// the first 20 go and 5 stay.
constexpr int kMaxExcludedOnOrigin = 20;
constexpr int kRandomRankLimit = 1000;

constexpr std::string_view kNoEvent = texts::kNoEventName;
constexpr std::string_view kFirstPicker = texts::kFirstPickerPlaceholder;
constexpr std::string_view kThirdReserved = texts::kUnnamedOwner;

// Placeholder texts that stand in for an event name. The comparison is exact, so a name differing
// only in letter case is an ordinary one.
bool IsReservedName(std::string_view name) {
    return name == kNoEvent || name == kFirstPicker || name == kThirdReserved;
}

// Searches in list order with exact case, so the first of two definitions with one name is used.
// The pointer goes into the settings' vector and is good only until that vector changes.
LevelCustomEvent* FindDefinition(LevelSettings& settings, std::string_view eventName) {
    for (LevelCustomEvent& definition : settings.customEvents) {
        if (definition.eventName == eventName) return &definition;
    }
    return nullptr;
}

ReceiverList::iterator FindRegistration(ReceiverList& list, const Ref<ILevelEventReceiver>& receiver) {
    return std::find_if(list.begin(), list.end(),
                        [&](const Registration& r) { return r.receiver == receiver; });
}

// Takes the buffers of the next firing depth and gives them back on every exit.
class DepthScope {
public:
    DepthScope() : _statics(Statics()) {
        // Grows by at most one set per level. The first firing ever finds 0 sets at depth 0 and
        // adds one; a firing nested in it finds 1 set at depth 1 and adds another; later firings
        // reuse both.
        if (static_cast<int>(_statics.buffers.size()) <= _statics.depth) _statics.buffers.emplace_back();
        _buffers = &_statics.buffers[static_cast<std::size_t>(_statics.depth)];
        ++_statics.depth;
        // Emptied on entry, not on exit: the handles of the last delivery at this depth stay in
        // the buffers until the next firing that reaches it.
        _buffers->candidates.clear();
        _buffers->ranked.clear();
    }
    ~DepthScope() { --_statics.depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;

    DeliveryBuffers& buffers() { return *_buffers; }

private:
    EventStatics& _statics;
    DeliveryBuffers* _buffers;
};

// Removes the payload entry of a firing on every exit.
class PayloadScope {
public:
    // Create it right after the entry was pushed. It finds the entry by hash rather than by
    // position or pointer, since nested payload firings push to the same vector and may move its
    // elements.
    explicit PayloadScope(int hash) : _hash(hash) {}
    ~PayloadScope() {
        auto& firing = Statics().firing;
        const auto it = std::find_if(firing.begin(), firing.end(),
                                     [&](const FiringEntry& entry) { return entry.hash == _hash; });
        if (it != firing.end()) firing.erase(it);
    }
    PayloadScope(const PayloadScope&) = delete;
    PayloadScope& operator=(const PayloadScope&) = delete;

private:
    int _hash;
};

void Deliver(const std::vector<Registration>& list, std::string_view eventName,
             const eng::Vector3& originPos) {
    // By index: a receiver may fire other events, which use buffers of their own.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Asked anew at each step, because a receiver called earlier in this walk may have
        // destroyed a later one.
        if (ILevelEventReceiver* receiver = list[i].Live()) receiver->ReceiveEvent(eventName, originPos);
    }
}

// The same walk for a filtered list. These records carry no resolved interface, so each handle is
// resolved at its turn and gives nothing for a destroyed receiver.
void Deliver(const std::vector<EventReceiverCandidate>& list, std::string_view eventName,
             const eng::Vector3& originPos) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (ILevelEventReceiver* receiver = list[i].receiver.Get())
            receiver->ReceiveEvent(eventName, originPos);
    }
}

}  // namespace

Ref<PrefabPool> LevelSettings::GetPrefabPool(std::string_view poolName) {
    if (poolName.empty() || poolName == texts::kNoneName) return {};
    const LevelSettings* settings = Instance().Get();
    if (settings == nullptr) return {};
    const Ref<Transform> holder = settings->transform()->Find(texts::kPrefabPoolsHolderName);
    if (holder == nullptr) return {};
    for (int i = 0; i < holder->childCount(); ++i) {
        const Ref<Transform> child = holder->GetChild(i);
        // The first child with the name settles the result: a later child of the same name is not
        // tried, even when this one carries no pool.
        if (child->gameObject()->name() == poolName) return child->gameObject()->GetComponent<PrefabPool>();
    }
    return {};
}

// Asks the receiver about each name defined at this moment and files it under those it accepts. A
// definition added afterwards is not picked up until the receiver registers again.
void LevelSettings::RegisterEventReceiver(Ref<ILevelEventReceiver> receiver,
                                          Ref<Transform> receiverTransform) {
    if (IsQuitting()) return;
    LevelSettings* settings = Instance().Get();
    ILevelEventReceiver* target = receiver.Get();
    if (settings == nullptr || target == nullptr) return;
    auto& table = Statics().receivers;
    for (const LevelCustomEvent& definition : settings->customEvents) {
        if (!target->ListensToEvent(definition.eventName)) continue;
        // The table ignores letter case, so definitions "Boom" and "boom" share one list; the
        // search for an existing entry keeps a receiver that listens to both from being held, and
        // called, twice.
        if (ReceiverList* list = table.Find(definition.eventName)) {
            if (FindRegistration(*list, receiver) == list->end()) {
                list->push_back({receiver, receiverTransform, target});
            }
        } else {
            table.Add(definition.eventName, ReceiverList{{receiver, receiverTransform, target}});
        }
    }
}

void LevelSettings::UnregisterEventReceiver(Ref<ILevelEventReceiver> receiver) {
    auto& table = Statics().receivers;
    LevelSettings* settings = Instance().Get();
    // Without level settings there are no definitions to go by, so each list is searched. This
    // comes before the quitting check, so such a removal still happens while the application
    // quits.
    if (settings == nullptr) {
        for (auto& entry : table) {
            ReceiverList& list = entry.second;
            const auto it = FindRegistration(list, receiver);
            if (it != list.end()) list.erase(it);
        }
        return;
    }
    if (IsQuitting()) return;
    ILevelEventReceiver* target = receiver.Get();
    for (const LevelCustomEvent& definition : settings->customEvents) {
        // A destroyed receiver can no longer say what it listens to: it leaves every name.
        if (target != nullptr && !target->ListensToEvent(definition.eventName)) continue;
        // Only the entry leaves; the name keeps its list even when it becomes empty.
        // FireCustomEvent relies on this when it looks a list up a second time.
        if (ReceiverList* list = table.Find(definition.eventName)) {
            const auto it = FindRegistration(*list, receiver);
            if (it != list->end()) list->erase(it);
        }
    }
}

void LevelSettings::FireNamedCustomEvent(std::string_view eventName, Ref<Transform> origin) {
    if (IsReservedName(eventName)) return;
    FireCustomEvent(eventName, origin, true);
}

// Runs in fixed stages: refuse unusable calls, apply the duplicate guard, collect candidates by
// mode, cut them down by filter, deliver. Delivery is synchronous, so the receivers have run by
// the time this returns, and one of them may fire further events from within its call.
void LevelSettings::FireCustomEvent(std::string_view eventName, Ref<Transform> origin, bool warnOnDuplicate) {
    if (IsQuitting() || IsReservedName(eventName)) return;
    const Transform* originTransform = origin.Get();
    if (originTransform == nullptr) {
        LevelSettings::LogThrottled(
            eng::Format("Custom event '{0}' was fired without an origin.", eventName));
        return;
    }
    LevelSettings* settings = Instance().Get();
    LevelCustomEvent* definition = settings != nullptr ? FindDefinition(*settings, eventName) : nullptr;
    if (definition == nullptr) {
        LevelSettings::LogThrottled(
            eng::Format("Custom event '{0}' is not defined in the level settings.", eventName));
        return;
    }

    const int frame = eng::Time::frameCount();
    const LevelEventReceiveMode mode = definition->receiveMode;
    const int modeNumber = static_cast<int>(mode);
    // Read once: the guard's hash, the distance checks and each ReceiveEvent call use this same
    // position, even if a receiver moves or destroys the origin during delivery.
    const eng::Vector3 originPos = originTransform->position();
    // The modes tied to the origin, OriginOnly to OriginAndParents, are guarded per position. Two
    // objects at different places may fire the event in one frame, while a second firing from the
    // same place is dropped.
    if (modeNumber >= 4 && modeNumber <= 8) {
        const int hash = HashEventOrigin(eventName, originPos);
        auto& origins = definition->frameOrigins;
        // The set holds one frame's origins only. The first firing in a later frame empties it, so
        // a position used in frame 50 is free again in frame 51.
        if (origins && origins->frame != frame) {
            origins->frame = frame;
            origins->originHashes.clear();
        }
        if (!origins) origins.emplace().frame = frame;
        auto& hashes = origins->originHashes;
        if (std::find(hashes.begin(), hashes.end(), hash) != hashes.end()) {
            if (warnOnDuplicate) {
                eng::Debug::LogWarning(
                    eng::Format("Custom event '{0}' was fired twice this frame from the position of '{1}'; "
                                "the second firing is dropped.",
                                eventName, originTransform->gameObject()->name()));
            }
            return;
        }
        // Noted before delivery, so a receiver that answers by firing the same event from the same
        // position is stopped here instead of recursing without end.
        hashes.push_back(hash);
    } else {
        // The remaining modes allow one firing per frame from anywhere. The field starts at -1, so
        // a firing in frame 0 passes; a second one in that frame finds 0 >= 0 and is dropped.
        if (definition->lastFiredFrame >= frame) {
            if (warnOnDuplicate) {
                eng::Debug::LogWarning(eng::Format(
                    "Custom event '{0}' was fired twice this frame; the second firing is dropped.",
                    eventName));
            }
            return;
        }
        // Set before the receivers are looked up: a firing that reaches nobody still uses up the
        // event's turn for this frame, and a receiver cannot fire the event again from inside its
        // own delivery.
        definition->lastFiredFrame = frame;
    }

    const bool verbose = settings->verboseLogging;
    if (verbose) eng::Debug::Log(eng::Format("Firing custom event '{0}'.", eventName));

    EventStatics& statics = Statics();
    ReceiverList* registered = statics.receivers.Find(eventName);
    // Nobody has registered for the name so far. This ends the hierarchy modes too, although they
    // search the objects themselves and not the table.
    if (registered == nullptr) return;

    // Must live until the function returns, as both candidate lists belong to it. Releasing it
    // earlier would let a nested firing clear the list being walked.
    DepthScope scope;
    std::vector<Registration>* candidates = &scope.buffers().candidates;
    switch (mode) {
        case LevelEventReceiveMode::Never:
            if (verbose) {
                eng::Debug::LogWarning(eng::Format(
                    "Custom event '{0}' is set never to be received; nothing is delivered.", eventName));
            }
            return;
        case LevelEventReceiveMode::OriginChildren:
        case LevelEventReceiveMode::OriginAndChildren:
        case LevelEventReceiveMode::OriginParents:
        case LevelEventReceiveMode::OriginAndParents: {
            const bool below = mode == LevelEventReceiveMode::OriginChildren ||
                               mode == LevelEventReceiveMode::OriginAndChildren;
            const bool includeOrigin = mode == LevelEventReceiveMode::OriginAndChildren ||
                                       mode == LevelEventReceiveMode::OriginAndParents;
            // Here the candidates come from the object hierarchy, in the order of the component
            // search. The table only supplies their transforms.
            const auto found = below ? FindReceiversBelow(origin, eventName, includeOrigin)
                                     : FindReceiversAbove(origin, eventName, includeOrigin);
            // The search may have registered or unregistered receivers: look the list up again.
            registered = statics.receivers.Find(eventName);
            for (const Ref<ILevelEventReceiver>& receiver : found) {
                // An unregistered receiver is still a candidate, but with an empty transform. It
                // gets the event when no ranking is needed and is left out when the closest or
                // random filter has to choose.
                const auto it = FindRegistration(*registered, receiver);
                candidates->push_back(
                    {receiver, it != registered->end() ? it->transform : Ref<Transform>(), receiver.Get()});
            }
            break;
        }
        // Always, WithinDistance, BeyondDistance and OriginOnly walk the registrations in the
        // order they were made.
        default: {
            float limit = 0.0f;
            if (mode == LevelEventReceiveMode::WithinDistance ||
                mode == LevelEventReceiveMode::BeyondDistance) {
                // Squared, to compare with squared lengths and spare a root per receiver. A
                // distance of 10 gives 100; a receiver offset by (6, 0, 8) has 36 + 64 = 100 and
                // passes in both distance modes, since both include the limit.
                limit = definition->distance.Value() * definition->distance.Value();
            }
            // The index moves on only past a living entry. After an erase the next entry has slid
            // into place i and must be looked at there.
            for (std::size_t i = 0; i < registered->size();) {
                const Registration& entry = (*registered)[i];
                if (entry.receiver == nullptr) {
                    // Destroyed without unregistering: never called, and forgotten here.
                    registered->erase(registered->begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                ++i;
                const Transform* at = entry.transform.Get();
                bool keep = true;
                if (mode == LevelEventReceiveMode::WithinDistance) {
                    // A receiver whose transform is missing or destroyed has no position to
                    // measure, so neither distance mode keeps it.
                    keep = at != nullptr && (at->position() - originPos).sqrMagnitude() <= limit;
                } else if (mode == LevelEventReceiveMode::BeyondDistance) {
                    keep = at != nullptr && (at->position() - originPos).sqrMagnitude() >= limit;
                } else if (mode == LevelEventReceiveMode::OriginOnly) {
                    // Compares the registered transform with the origin, so a receiver registered
                    // with another object's transform counts as being on that object.
                    keep = entry.transform == origin;
                }
                if (keep) candidates->push_back(entry);
            }
            break;
        }
    }

    const LevelEventReceiverFilter filter = definition->receiverFilter;
    if (filter == LevelEventReceiverFilter::AllReceivers) {
        Deliver(*candidates, eventName, originPos);
        return;
    }
    const int quantity = definition->filterQuantity.Value();
    const int count = static_cast<int>(candidates->size());
    // Nothing to choose, so ranking is skipped and candidate order kept. With a quantity of 3,
    // three candidates are all served here, while five go on to be ranked. A lone candidate is
    // served whatever the quantity.
    if (count <= quantity || count < 2) {
        Deliver(*candidates, eventName, originPos);
        return;
    }
    std::vector<EventReceiverCandidate>& ranked = scope.buffers().ranked;
    for (const Registration& candidate : *candidates) {
        const Transform* at = candidate.transform.Get();
        if (at == nullptr) continue;  // found in the hierarchy but not registered for the name
        EventReceiverCandidate record;
        record.receiver = candidate.receiver;
        record.receiverTransform = candidate.transform;
        if (filter == LevelEventReceiverFilter::ClosestReceivers) {
            record.sqrDistance = (at->position() - originPos).sqrMagnitude();
        } else if (filter == LevelEventReceiverFilter::RandomReceivers) {
            record.randomRank = eng::Random::Range(0, kRandomRankLimit);
        }
        ranked.push_back(record);
    }
    if (filter == LevelEventReceiverFilter::ClosestReceivers ||
        filter == LevelEventReceiverFilter::RandomReceivers) {
        // Stable, so ties keep candidate order and runs repeat exactly.
        if (filter == LevelEventReceiverFilter::ClosestReceivers) {
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.sqrDistance < b.sqrDistance; });
        } else {
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const auto& a, const auto& b) { return a.randomRank < b.randomRank; });
        }
        // A negative quantity becomes 0 before the cast; cast directly it would wrap to a huge
        // size and the cut would keep everyone.
        const std::size_t keep = static_cast<std::size_t>(std::max(quantity, 0));
        if (ranked.size() > keep) ranked.resize(keep);
    }
    Deliver(ranked, eventName, originPos);
}

// Lists the payload under the hash of name and position, then fires as usual. Receivers get no
// payload argument: they fetch it through GetEventPayload with the name and position that
// ReceiveEvent gave them, which lead to the same hash.
void LevelSettings::FirePayload(std::string_view eventName, Ref<Transform> origin, EventPayload payload,
                                bool warnOnDuplicate) {
    const Transform* originTransform = origin.Get();
    if (originTransform == nullptr) {
        // No position means no key for the payload. FireCustomEvent is still called, because it
        // reports the missing origin.
        FireCustomEvent(eventName, origin, warnOnDuplicate);
        return;
    }
    const int hash = HashEventOrigin(eventName, originTransform->position());
    auto& firing = Statics().firing;
    // Looks only at deliveries still under way. A firing repeated later in the same frame passes
    // this check and meets the frame guard in FireCustomEvent instead.
    if (std::any_of(firing.begin(), firing.end(),
                    [&](const FiringEntry& entry) { return entry.hash == hash; })) {
        if (warnOnDuplicate) {
            eng::Debug::LogWarning(eng::Format(
                "Custom event '{0}' was fired again from the same position while being delivered; dropped.",
                eventName));
        }
        return;
    }
    // Listed before firing, as receivers ask for the payload during the call below. When
    // FireCustomEvent drops the event, the scope takes the entry out again just the same.
    firing.push_back({hash, std::move(payload), origin});
    const PayloadScope scope(hash);
    FireCustomEvent(eventName, origin, warnOnDuplicate);
}

// Gives a reference into the firing list, or to a shared empty payload when nothing matches.
// Convert or copy it at once, as GetEventPayload does: another payload firing may move the
// entries.
const EventPayload& LevelSettings::FiringPayload(std::string_view eventName, const eng::Vector3& position) {
    static const EventPayload kNone;
    const int hash = HashEventOrigin(eventName, position);
    for (const auto& entry : Statics().firing) {
        if (entry.hash == hash) return entry.payload;
    }
    return kNone;
}

Ref<Transform> LevelSettings::GetFiringEventOrigin(std::string_view eventName, const eng::Vector3& position) {
    const int hash = HashEventOrigin(eventName, position);
    for (const auto& entry : Statics().firing) {
        if (entry.hash == hash) return entry.origin;
    }
    return {};
}

bool LevelSettings::HasCustomEvent(std::string_view eventName) {
    // Answered before the lookup, so no level settings are searched for while objects are being
    // torn down.
    if (IsQuitting()) return true;
    return GetCustomEvent(eventName) != nullptr;
}

LevelCustomEvent* LevelSettings::GetCustomEvent(std::string_view eventName) {
    LevelSettings* settings = Instance().Get();
    return settings != nullptr ? FindDefinition(*settings, eventName) : nullptr;
}

// Destroyed receivers are passed over but left in the list. The result follows registration order
// and is a copy the caller may keep.
std::vector<Ref<Transform>> LevelSettings::GetReceiverTransforms(std::string_view eventName) {
    std::vector<Ref<Transform>> transforms;
    const ReceiverList* list = Statics().receivers.Find(eventName);
    if (list == nullptr) return transforms;
    for (const Registration& entry : *list) {
        ILevelEventReceiver* receiver = entry.receiver.Get();
        if (receiver != nullptr && receiver->ListensToEvent(eventName)) transforms.push_back(entry.transform);
    }
    return transforms;
}

std::vector<std::string> LevelSettings::GetCustomEventNameChoices() {
    // The placeholders shift the definitions by two: definition 0 is choice 2.
    std::vector<std::string> choices{texts::kFirstPickerPlaceholder, texts::kNoEventName};
    if (const LevelSettings* settings = Instance().Get()) {
        for (const LevelCustomEvent& definition : settings->customEvents)
            choices.push_back(definition.eventName);
    }
    return choices;
}

// Firing and payload lookup must both build their key here. The coordinates go in as they are,
// without rounding, so an origin that moved between two firings counts as a different one.
int LevelSettings::HashEventOrigin(std::string_view eventName, const eng::Vector3& position) {
    return foundation::AnonymousRecord4::HashOf(eventName, position.x, position.y, position.z);
}

std::vector<Ref<ILevelEventReceiver>> LevelSettings::FindReceiversBelow(Ref<Transform> origin,
                                                                        std::string_view eventName,
                                                                        bool includeOrigin) {
    std::vector<Ref<ILevelEventReceiver>> found;
    if (origin == nullptr) return found;
    // The component search starts at the origin's own object, which is why its receivers have to
    // be taken out afterwards when they are not wanted.
    found = origin->GetComponentsInChildren<ILevelEventReceiver>();
    std::erase_if(found, [&](const Ref<ILevelEventReceiver>& r) { return !r->ListensToEvent(eventName); });
    if (!includeOrigin) ExcludeReceiversOnOrigin(found, origin);
    return found;
}

std::vector<Ref<ILevelEventReceiver>> LevelSettings::FindReceiversAbove(Ref<Transform> origin,
                                                                        std::string_view eventName,
                                                                        bool includeOrigin) {
    std::vector<Ref<ILevelEventReceiver>> found;
    if (origin == nullptr) return found;
    found = origin->GetComponentsInParent<ILevelEventReceiver>();
    std::erase_if(found, [&](const Ref<ILevelEventReceiver>& r) { return !r->ListensToEvent(eventName); });
    // Needed here too, since the upward search also begins with the origin's own object.
    if (!includeOrigin) ExcludeReceiversOnOrigin(found, origin);
    return found;
}

void LevelSettings::ExcludeReceiversOnOrigin(std::vector<Ref<ILevelEventReceiver>>& receivers,
                                             Ref<Transform> origin) {
    std::vector<Ref<ILevelEventReceiver>> onOrigin;
    for (const Ref<ILevelEventReceiver>& receiver : receivers) {
        // The interface says nothing about where a receiver sits, so it is cross-cast to a
        // component. One that is not a component has no object to compare and stays in the list.
        const auto* component = dynamic_cast<const eng::Component*>(receiver.Get());
        if (component != nullptr && component->transform() == origin) {
            onOrigin.push_back(receiver);
            if (static_cast<int>(onOrigin.size()) == kMaxExcludedOnOrigin) break;
        }
    }
    // Removal waits until the walk above is over, because erasing from the vector inside it would
    // invalidate its iterators. The order of those that stay is kept.
    for (const Ref<ILevelEventReceiver>& receiver : onOrigin) {
        const auto it = std::find(receivers.begin(), receivers.end(), receiver);
        if (it != receivers.end()) receivers.erase(it);
    }
}

}  // namespace waves
