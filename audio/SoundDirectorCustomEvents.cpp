// SoundDirector's custom events: the definitions, the receiver registry and delivery.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "audio/AudioConstants.h"
#include "audio/SoundDirector.h"
#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StaticState.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/math/Random.h"

namespace audio {

namespace {

// One registration: the receiver, its object (to tell whether it still lives) and its transform.
struct RegisteredReceiver {
    ICustomEventReceiver* receiver = nullptr;
    eng::Ref<eng::Object> object;
    eng::Ref<eng::Transform> transform;
};

struct CustomEventStatics {
    // Event name -> receivers in registration order. Names are never removed, only emptied.
    eng::OrderedMap<std::string, std::vector<RegisteredReceiver>, eng::Ordinal> registry;
    // One candidate list per nesting level: a receiver may fire another event while it answers.
    std::deque<std::vector<CustomEventCandidate>> scratch;
    std::size_t depth = 0;
};

CustomEventStatics& Statics() {
    static eng::StaticState<CustomEventStatics> statics;
    return statics.get();
}

bool Quitting() { return SoundDirector::IsQuitting() || eng::Application::isQuitting(); }

std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

// Takes the next candidate list for the duration of one delivery.
class ScratchLevel {
public:
    explicit ScratchLevel(CustomEventStatics& statics) : _statics(statics) {
        if (_statics.scratch.size() <= _statics.depth) _statics.scratch.emplace_back();
        _list = &_statics.scratch[_statics.depth];
        _list->clear();
        ++_statics.depth;
    }
    ~ScratchLevel() { --_statics.depth; }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    std::vector<CustomEventCandidate>& list() { return *_list; }

private:
    CustomEventStatics& _statics;
    std::vector<CustomEventCandidate>* _list = nullptr;
};

[[gnu::always_inline]] inline void AddCandidate(std::vector<CustomEventCandidate>& list,
                                                const RegisteredReceiver& entry, float distanceSquared) {
    list.push_back(CustomEventCandidate{distanceSquared, entry.receiver, entry.transform, 0,
                                        static_cast<int>(list.size()), entry.object});
}

void AddComponentCandidates(std::vector<CustomEventCandidate>& list,
                            const std::vector<eng::Ref<ICustomEventReceiver>>& found) {
    for (const eng::Ref<ICustomEventReceiver>& ref : found) {
        ICustomEventReceiver* receiver = ref.Get();
        auto* component = dynamic_cast<eng::Component*>(receiver);
        if (component == nullptr) continue;
        CustomEventCandidate& c = list.emplace_back();
        c.Receiver = receiver;
        c.ReceiverObject = eng::Ref<eng::Object>(component);
        c.ReceiverTransform = component->transform();
        c.Order = static_cast<int>(list.size()) - 1;
    }
}

std::vector<eng::Ref<ICustomEventReceiver>> Subscribers(std::vector<eng::Ref<ICustomEventReceiver>> found,
                                                        std::string_view eventName) {
    std::erase_if(found,
                  [&](const eng::Ref<ICustomEventReceiver>& r) { return !r->SubscribesToEvent(eventName); });
    return found;
}

}  // namespace

// Definitions.

bool SoundDirector::HasCustomEvent(std::string_view eventName) {
    if (Quitting()) return true;
    return FindCustomEvent(eventName) != nullptr;
}

CustomEventDefinition* SoundDirector::FindCustomEvent(std::string_view eventName) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return nullptr;
    for (CustomEventDefinition& definition : director->customEvents) {
        if (definition.eventName == eventName) return &definition;
    }
    return nullptr;
}

// The registry.

void SoundDirector::RegisterEventReceiver(ICustomEventReceiver& receiver,
                                          eng::Ref<eng::Transform> transform) {
    if (Quitting()) return;
    auto* object = dynamic_cast<eng::Object*>(&receiver);
    if (object == nullptr) {
        eng::Debug::LogError(text::kReceiverNotComponent);
        return;
    }
    CustomEventStatics& statics = Statics();
    for (const EventSoundSetting& setting : receiver.GetAllEvents()) {
        const std::string& name = setting.customEventName;
        if (!receiver.SubscribesToEvent(name)) continue;
        const RegisteredReceiver entry{&receiver, eng::Ref<eng::Object>(object), transform};
        std::vector<RegisteredReceiver>* list = statics.registry.Find(name);
        if (list == nullptr) {
            statics.registry.Set(name, {entry});
            continue;
        }
        const auto same = std::find_if(list->begin(), list->end(),
                                       [&](const RegisteredReceiver& r) { return r.receiver == &receiver; });
        if (same == list->end()) {
            list->push_back(entry);
        } else if (same->object == nullptr) {
            // A destroyed receiver that never unregistered, at the same address: the new one takes its place.
            *same = entry;
        }
    }
}

void SoundDirector::UnregisterEventReceiver(ICustomEventReceiver& receiver) {
    SoundDirector* director = InstanceNoLog().Get();
    if (director == nullptr) return;
    CustomEventStatics& statics = Statics();
    const auto remove = [&](std::vector<RegisteredReceiver>& list) {
        std::erase_if(list, [&](const RegisteredReceiver& r) { return r.receiver == &receiver; });
    };
    if (Quitting()) {
        for (auto& [name, list] : statics.registry) remove(list);
        return;
    }
    for (const CustomEventDefinition& definition : director->customEvents) {
        if (!receiver.SubscribesToEvent(definition.eventName)) continue;
        if (std::vector<RegisteredReceiver>* list = statics.registry.Find(definition.eventName))
            remove(*list);
    }
}

std::vector<eng::Ref<eng::Transform>> SoundDirector::GetReceiverTransforms(std::string_view eventName) {
    std::vector<eng::Ref<eng::Transform>> transforms;
    const std::vector<RegisteredReceiver>* list = Statics().registry.Find(eventName);
    if (list == nullptr) return transforms;
    for (const RegisteredReceiver& entry : *list) {
        if (entry.object != nullptr && entry.receiver->SubscribesToEvent(eventName))
            transforms.push_back(entry.transform);
    }
    return transforms;
}

std::vector<eng::Ref<ICustomEventReceiver>> SoundDirector::GetChildReceivers(
    const eng::Ref<eng::Transform>& origin, std::string_view eventName, bool includeOrigin) {
    std::vector<eng::Ref<ICustomEventReceiver>> found =
        Subscribers(origin->GetComponentsInChildren<ICustomEventReceiver>(), eventName);
    if (!includeOrigin) RemoveReceiversOnOrigin(found, origin);
    return found;
}

std::vector<eng::Ref<ICustomEventReceiver>> SoundDirector::GetParentReceivers(
    const eng::Ref<eng::Transform>& origin, std::string_view eventName, bool includeOrigin) {
    std::vector<eng::Ref<ICustomEventReceiver>> found =
        Subscribers(origin->GetComponentsInParent<ICustomEventReceiver>(), eventName);
    if (!includeOrigin) RemoveReceiversOnOrigin(found, origin);
    return found;
}

void SoundDirector::RemoveReceiversOnOrigin(std::vector<eng::Ref<ICustomEventReceiver>>& receivers,
                                            const eng::Ref<eng::Transform>& origin) {
    int removed = 0;
    std::erase_if(receivers, [&](const eng::Ref<ICustomEventReceiver>& ref) {
        if (removed >= 20) return false;
        const auto* component = dynamic_cast<const eng::Component*>(ref.Get());
        if (component == nullptr || component->transform() != origin) return false;
        ++removed;
        return true;
    });
}

bool SoundDirector::CompareReceiverDistance(const CustomEventCandidate& a, const CustomEventCandidate& b) {
    if (a.DistanceSquared != b.DistanceSquared) return a.DistanceSquared < b.DistanceSquared;
    return a.Order < b.Order;
}

bool SoundDirector::CompareReceiverRandom(const CustomEventCandidate& a, const CustomEventCandidate& b) {
    if (a.RandomNumber != b.RandomNumber) return a.RandomNumber < b.RandomNumber;
    return a.Order < b.Order;
}

// Delivery.

void SoundDirector::FireCustomEvent(std::string_view eventName, eng::Ref<eng::Transform> origin,
                                    bool logDuplicate) {
    if (Quitting() || eventName.empty() || eventName == text::kNoSelectionName) return;
    if (origin == nullptr) {
        eng::Debug::LogError(
            Enclose(text::kCustomEventNoOriginBefore, eventName, text::kCustomEventNoOriginAfter));
        return;
    }
    SoundDirector* director = InstanceNoLog().Get();
    CustomEventDefinition* definition = nullptr;
    if (director != nullptr) {
        for (CustomEventDefinition& d : director->customEvents) {
            if (d.eventName == eventName) {
                definition = &d;
                break;
            }
        }
    }
    if (definition == nullptr) {
        // While warming, the start-up event may be left undefined.
        if (director == nullptr || !director->_isWarming) {
            eng::Debug::LogError(
                Enclose(text::kCustomEventUndefinedBefore, eventName, text::kCustomEventUndefinedAfter));
        }
        return;
    }
    const int frame = eng::Time::frameCount();
    if (frame <= definition->lastFiredFrame) {
        if (logDuplicate)
            eng::Debug::LogWarning(
                Enclose(text::kCustomEventTwiceBefore, eventName, text::kCustomEventTwiceAfter));
        return;
    }
    definition->lastFiredFrame = frame;
    // Copied: a receiver may change the definition list while it answers.
    const CustomEventReceiveMode mode = definition->receiveMode;
    const float threshold = definition->distanceThreshold * definition->distanceThreshold;
    const CustomEventReceiverFilter filter = definition->receiverFilter;
    const int keep = std::max(definition->filterCount, 0);

    if (!director->disableLogging && director->logCustomEvents) {
        std::string line(text::kCustomEventFired);
        line.append(eventName);
        eng::Debug::Log(line);
    }
    CustomEventStatics& statics = Statics();
    const std::vector<RegisteredReceiver>* entry = statics.registry.Find(eventName);
    if (entry == nullptr) return;

    const eng::Vector3 originPoint = origin->position();
    ScratchLevel level(statics);
    std::vector<CustomEventCandidate>& candidates = level.list();
    switch (mode) {
        case CustomEventReceiveMode::WhenDistanceLessThan:
        case CustomEventReceiveMode::WhenDistanceMoreThan: {
            const bool near = mode == CustomEventReceiveMode::WhenDistanceLessThan;
            for (const RegisteredReceiver& r : *entry) {
                if (r.object == nullptr) continue;
                const float d = (r.transform->position() - originPoint).sqrMagnitude();
                if (near ? d <= threshold : d >= threshold) AddCandidate(candidates, r, d);
            }
            break;
        }
        case CustomEventReceiveMode::Never:
            if (director->logAllSounds)
                eng::Debug::LogWarning(
                    Enclose(text::kCustomEventNeverBefore, eventName, text::kCustomEventNeverAfter));
            return;
        case CustomEventReceiveMode::OnSameGameObject:
            for (const RegisteredReceiver& r : *entry) {
                if (r.object != nullptr && r.transform == origin) AddCandidate(candidates, r, 0.0f);
            }
            break;
        case CustomEventReceiveMode::OnChildGameObject:
        case CustomEventReceiveMode::OnSameOrChildGameObject:
            AddComponentCandidates(
                candidates, GetChildReceivers(origin, eventName,
                                              mode == CustomEventReceiveMode::OnSameOrChildGameObject));
            break;
        case CustomEventReceiveMode::OnParentGameObject:
        case CustomEventReceiveMode::OnSameOrParentGameObject:
            AddComponentCandidates(
                candidates, GetParentReceivers(origin, eventName,
                                               mode == CustomEventReceiveMode::OnSameOrParentGameObject));
            break;
        default:
            if (filter == CustomEventReceiverFilter::Closest || filter == CustomEventReceiverFilter::Random) {
                for (const RegisteredReceiver& r : *entry) {
                    if (r.object != nullptr) AddCandidate(candidates, r, 0.0f);
                }
                break;
            }
            // Every entry is delivered: dead ones are left in, and delivery skips them.
            candidates.resize(entry->size());
            for (std::size_t i = 0; i < entry->size(); ++i) {
                const RegisteredReceiver& r = (*entry)[i];
                CustomEventCandidate& c = candidates[i];
                c.Receiver = r.receiver;
                c.ReceiverObject = r.object;
                c.ReceiverTransform = r.transform;
                c.Order = static_cast<int>(i);
            }
            break;
    }

    const bool cut = filter != CustomEventReceiverFilter::All &&
                     candidates.size() > static_cast<std::size_t>(keep) && candidates.size() >= 2;
    // Only the first `keep` places are kept: they are sorted, the rest only left behind them. The order
    // is total (ties go by candidate order), so this keeps what a full sort would.
    const auto middle = candidates.begin() + keep;
    if (cut && filter == CustomEventReceiverFilter::Closest) {
        for (CustomEventCandidate& c : candidates) {
            c.DistanceSquared = (c.ReceiverTransform->position() - originPoint).sqrMagnitude();
            c.RandomNumber = 0;
        }
        std::partial_sort(candidates.begin(), middle, candidates.end(),
                          [](const CustomEventCandidate& a, const CustomEventCandidate& b) {
                              return CompareReceiverDistance(a, b);
                          });
        candidates.erase(middle, candidates.end());
    } else if (cut && filter == CustomEventReceiverFilter::Random) {
        for (CustomEventCandidate& c : candidates) {
            c.DistanceSquared = 0.0f;
            c.RandomNumber = eng::Random::Range(0, 1000);
        }
        std::partial_sort(candidates.begin(), middle, candidates.end(),
                          [](const CustomEventCandidate& a, const CustomEventCandidate& b) {
                              return CompareReceiverRandom(a, b);
                          });
        candidates.erase(middle, candidates.end());
    }

    for (const CustomEventCandidate& c : candidates) {
        // A receiver destroyed without unregistering (or by an earlier receiver) is skipped.
        if (c.ReceiverObject != nullptr) c.Receiver->ReceiveEvent(eventName, originPoint);
    }
}

}  // namespace audio
