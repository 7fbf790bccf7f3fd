/*
 * Links a list of event names to the sound director: the component registers when enabled, checks
 * the names on start and unregisters when disabled. ReceiveEvent compares the incoming name with
 * two constants and not with the list, so a name added to the list is subscribed to but logs
 * nothing.
 */
#include "audio/DemoEventReceiver.h"

#include <algorithm>

#include "audio/SoundDirector.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace audio {

namespace {

std::string Enclose(std::string_view before, std::string_view name, std::string_view after) {
    std::string text(before);
    text.append(name).append(after);
    return text;
}

}  // namespace

void DemoEventReceiver::CheckForIllegalCustomEvents() {
    for (const std::string& name : eventsToListenTo) {
        if (!SoundDirector::HasCustomEvent(name)) {
            eng::Debug::LogError(
                Enclose(text::kDemoIllegalEventBefore, gameObject()->name(), text::kDemoIllegalEventAfter));
        }
    }
}

void DemoEventReceiver::ReceiveEvent(std::string_view eventName, const eng::Vector3& /*origin*/) {
    if (eventName == text::kDemoStartedMovingEvent) {
        eng::Debug::Log(Enclose(text::kDemoStartedBefore, gameObject()->name(), text::kDemoStartedAfter));
    } else if (eventName == text::kDemoStoppedMovingEvent) {
        eng::Debug::Log(Enclose(text::kDemoStoppedBefore, gameObject()->name(), text::kDemoStoppedAfter));
    }
}

bool DemoEventReceiver::SubscribesToEvent(std::string_view eventName) {
    // An empty name never matches, even if the list holds an empty entry.
    if (eventName.empty()) return false;
    return std::find(eventsToListenTo.begin(), eventsToListenTo.end(), eventName) != eventsToListenTo.end();
}

void DemoEventReceiver::RegisterReceiver() { SoundDirector::RegisterEventReceiver(*this, transform()); }

void DemoEventReceiver::UnregisterReceiver() { SoundDirector::UnregisterEventReceiver(*this); }

std::vector<EventSoundSetting> DemoEventReceiver::GetAllEvents() {
    std::vector<EventSoundSetting> events;
    events.reserve(eventsToListenTo.size());
    for (const std::string& name : eventsToListenTo) {
        // Only the name is filled in; the rest keeps the defaults of EventSoundSetting. Duplicate
        // names give duplicate entries.
        EventSoundSetting& setting = events.emplace_back();
        setting.customEventName = name;
    }
    return events;
}

void DemoEventReceiver::OnDisable() {
    // Unregistering goes through the director, so it is skipped when there is none or when it or
    // the application is quitting.
    if (SoundDirector::InstanceExists() && !SoundDirector::IsQuitting() && !eng::Application::isQuitting())
        UnregisterReceiver();
}

}  // namespace audio
