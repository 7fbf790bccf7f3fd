/*
 * Moves the camera from room to room as a tested point crosses their rectangles. A repeating check
 * finds the room under the point, and entering it turns the rectangle into boundary settings and a
 * target size for a transition coroutine. While that runs, it fills _newPosition and _newSize,
 * which the two override steps return to the rig in place of its own values. When it ends, the
 * settings go to the numeric boundaries, which take over from there. A new transition replaces a
 * running one.
 */
#include "camera/extensions/Rooms.h"

#include <limits>
#include <string>
#include <utility>

#include "camera/Lensrig2D.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace camera {

Room Room::SettingsOf(const Room& other) {
    Room room = other;
    room.id.clear();
    return room;
}

void Rooms::Awake() {
    ExtensionBase::Awake();
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    _numericBoundaries = rig->GetComponent<NumericBoundaries>();
    // The room limits need a store; a rig without one gets it, as the boundaries trigger does.
    if (_numericBoundaries == nullptr)
        _numericBoundaries = rig->gameObject()->AddComponent<NumericBoundaries>();
    // Taken before any room changes the boundaries, so ExitRoom has the original limits to go back
    // to. _startSize is likewise the half view height at wake-up, and also the base for a room's
    // zoomScale.
    _defaultSettings = _numericBoundaries->Settings();
    _startSize = rig->ScreenSizeInWorld().y * 0.5f;
    rig->AddPositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
    rig->AddSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

void Rooms::Start() {
    StartCoroutine(CheckRoutine());
    if (!transitionInstantlyOnStart) return;
    const int index = GetRoomIndex(TestedPoint());
    // Without a transition the duration is 0, so the camera lands in the starting room instead of
    // gliding to it.
    if (index != -1) EnterRoom(index, false);
}

void Rooms::OnDestroy() {
    ExtensionBase::OnDestroy();
    const eng::Ref<Lensrig2D> rig = Rig();
    if (rig == nullptr) return;
    rig->RemovePositionOverrideStep(eng::Ref<IPositionOverrideStep>(this));
    rig->RemoveSizeOverrideStep(eng::Ref<ISizeOverrideStep>(this));
}

const Room* Rooms::CurrentRoom() const {
    if (_currentRoomIndex < 0 || _currentRoomIndex >= static_cast<int>(rooms.size())) return nullptr;
    // Points into the rooms vector, so adding or removing rooms can leave the pointer dangling.
    return &rooms[static_cast<std::size_t>(_currentRoomIndex)];
}

eng::Vector3 Rooms::OverridePosition(float, eng::Vector3 position) {
    return enabled() && _transitioning ? _newPosition : position;
}

float Rooms::OverrideSize(float, float size) { return enabled() && _transitioning ? _newSize : size; }

eng::Vector3 Rooms::TestedPoint() {
    // With no triggerTarget set, the test falls back to the rig's targets centre even when
    // UseTargetsMidPoint is off.
    if (!UseTargetsMidPoint && triggerTarget != nullptr) return triggerTarget->position();
    Lensrig2D* rig = RigPointer();
    return rig == nullptr ? eng::Vector3::zero() : rig->TargetsCenter();
}

eng::Routine Rooms::CheckRoutine() {
    co_yield eng::WaitForEndOfFrame{};
    while (true) {
        // Looked up on each pass, so automatic activation can be switched on or off while the
        // routine keeps running.
        if (automaticRoomActivation) TestRoom();
        co_yield eng::WaitForSeconds{checkInterval};
    }
}

void Rooms::TestRoom() {
    const int index = GetRoomIndex(TestedPoint());
    if (index == -1 && _currentRoomIndex != -1)
        ExitRoom();
    else if (index != -1 && index != _currentRoomIndex)
        EnterRoom(index, true);
}

int Rooms::GetRoomIndex(const eng::Vector3& point) const {
    if (!HasAxisFunctions()) return -1;
    const float h = horizontalOf(point);
    const float v = verticalOf(point);
    int found = -1;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const eng::Rect& r = rooms[i].dimensions;
        // The search goes on after a hit, which is what lets a later overlapping room win.
        if (CameraUtils::IsInsideRectangle(r.x, r.y, r.width, r.height, h, v)) found = static_cast<int>(i);
    }
    return found;
}

void Rooms::EnterRoom(int index, bool useTransition) {
    if (index < 0 || index >= static_cast<int>(rooms.size())) {
        eng::Debug::LogError(std::string(kNoRoomAtIndex) + std::to_string(index), this);
        return;
    }
    if (index == _currentRoomIndex) return;
    _previousRoomIndex = _currentRoomIndex;
    _currentRoomIndex = index;
    // A copy: a listener may change the list.
    const Room room = rooms[static_cast<std::size_t>(index)];
    TransitionToRoom(room, useTransition);
    OnStartedTransition.Invoke(index, _previousRoomIndex);
}

void Rooms::EnterRoom(const std::string& id, bool useTransition) {
    int index = -1;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].id == id) {
            index = static_cast<int>(i);
            break;
        }
    }
    // An unknown id arrives as -1, so the index overload logs the error and the current room
    // stays.
    EnterRoom(index, useTransition);
}

void Rooms::ExitRoom() {
    // Without restoreOnRoomExit the current index and boundaries stay as they are, so coming back
    // into the same room starts no new transition.
    if (restoreOnRoomExit) {
        _currentRoomIndex = -1;
        OnStartedTransition.Invoke(-1, _previousRoomIndex);
        StartTransition(_defaultSettings, restoreEaseType, _startSize, restoreDuration);
    }
    OnExitedAllRooms.Invoke();
}

void Rooms::AddRoom(float x, float y, float width, float height, float transitionDuration,
                    EaseType transitionEaseType, bool scaleToFit, bool zoom, float zoomScale,
                    std::string id) {
    Room room;
    room.id = std::move(id);
    room.dimensions = eng::Rect(x, y, width, height);
    room.transitionDuration = transitionDuration;
    room.transitionEaseType = transitionEaseType;
    room.scaleToFit = scaleToFit;
    room.zoom = zoom;
    room.zoomScale = zoomScale;
    rooms.push_back(std::move(room));
}

void Rooms::RemoveRoom(const std::string& id) {
    for (auto it = rooms.begin(); it != rooms.end(); ++it) {
        if (it->id == id) {
            rooms.erase(it);
            return;
        }
    }
    eng::Debug::LogWarning(id + kNoRoomNamed, this);
}

Room* Rooms::GetRoom(const std::string& id) {
    for (Room& room : rooms)
        if (room.id == id) return &room;
    return nullptr;
}

float Rooms::GetCameraSizeForRoom(const eng::Rect& dimensions) {
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return 0.0f;
    const eng::Vector2 screen = rig->ScreenSizeInWorld();
    // The side that is tighter against the view sets the size. For a 16 by 9 view, a 32 by 9 room
    // gives 2 against 1 and size 4.5; an 8 by 9 room gives 0.5 against 1 and 8 / (16/9) / 2 =
    // 2.25.
    if (dimensions.width / screen.x >= dimensions.height / screen.y) return dimensions.height * 0.5f;
    return dimensions.width / rig->TargetCamera()->aspect() * 0.5f;
}

void Rooms::TransitionToRoom(const Room& room, bool useTransition) {
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) return;
    StopCoroutine(_transitionRoutine);
    _transitionRoutine = {};
    const float fit = GetCameraSizeForRoom(room.dimensions);
    const float current = rig->ScreenSizeInWorld().y * 0.5f;
    float size;
    // scaleToFit comes first, then zoom if its size is below the fit. With start size 5 and fit
    // 4.5, zoomScale 0.5 gives 2.5, while zoomScale 1 gives 5 and falls through. The last case
    // shrinks the view to fit the room but never enlarges it.
    if (room.scaleToFit)
        size = fit;
    else if (room.zoom && _startSize * room.zoomScale < fit)
        size = _startSize * room.zoomScale;
    else
        size = fit < current ? fit : current;

    const eng::Rect& d = room.dimensions;
    NumericBoundariesSettings settings;
    settings.useNumericBoundaries = true;
    settings.useTopBoundary = true;
    settings.useBottomBoundary = true;
    settings.useLeftBoundary = true;
    settings.useRightBoundary = true;
    // The rectangle's x and y are its centre: a 20 by 10 room at (10, 5) runs from 0 to 20 across
    // and 0 to 10 up.
    settings.topBoundary = d.y + d.height * 0.5f;
    settings.bottomBoundary = d.y - d.height * 0.5f;
    settings.leftBoundary = d.x - d.width * 0.5f;
    settings.rightBoundary = d.x + d.width * 0.5f;
    StartTransition(settings, room.transitionEaseType, size, useTransition ? room.transitionDuration : 0.0f);
}

void Rooms::StartTransition(const NumericBoundariesSettings& settings, EaseType ease, float size,
                            float duration) {
    // Two routines would overwrite each other's _newPosition and _newSize. A transition stopped
    // here never applies its settings or raises OnFinishedTransition.
    StopCoroutine(_transitionRoutine);
    _transitionRoutine = {};
    _transitionRoutine = StartCoroutine(TransitionRoutine(settings, ease, size, duration));
}

// The settings are taken by value because the coroutine lives on after the caller's local copy is
// gone.
eng::Routine Rooms::TransitionRoutine(NumericBoundariesSettings settings, EaseType ease, float size,
                                      float duration) {
    Lensrig2D* rig = RigPointer();
    if (rig == nullptr) co_return;
    _transitioning = true;
    // The old limits must be off during the glide, or they would hold the camera back from the new
    // room.
    if (_numericBoundaries != nullptr) _numericBoundaries->useNumericBoundaries = false;
    const float startSize = rig->ScreenSizeInWorld().y * 0.5f;
    const float startH = horizontalOf(rig->LocalPosition());
    const float startV = verticalOf(rig->LocalPosition());
    float t = 0.0f;
    while (true) {
        // Fetched again on each pass, since the rig may have gone away during the wait.
        rig = RigPointer();
        if (rig == nullptr) co_return;
        // A zero duration must not reach the division below; t goes past 1 at once, so the loop
        // makes a single pass. Otherwise t grows by the elapsed share: steps of 0.2 s over 0.5 s
        // give 0.4, 0.8 and 1.2. It stands still while the rig's delta time is 0.
        if (duration < std::numeric_limits<float>::min())
            t = 1.1f;
        else if (rig->DeltaTime() > 0.0f)
            t += rig->DeltaTime() / duration;
        _newSize = CameraUtils::EaseFromTo(ease, startSize, size, t);

        // The rig's smoothed point, kept inside the settings for a view of the new size.
        const float halfWidth = size * rig->TargetCamera()->aspect();
        const float halfHeight = size;
        float h = rig->SmoothedPosition().x;
        float v = rig->SmoothedPosition().y;
        // Works with the final size, not the eased one. With the left edge at 0, a half width of 8
        // and h at 5, the view would reach -3, so h becomes 8. In a room narrower than the view
        // the left edge wins, as the bottom edge does below.
        if (settings.useLeftBoundary && settings.leftBoundary > h - halfWidth)
            h = settings.leftBoundary + halfWidth;
        else if (settings.useRightBoundary && settings.rightBoundary < h + halfWidth)
            h = settings.rightBoundary - halfWidth;
        if (settings.useBottomBoundary && settings.bottomBoundary > v - halfHeight)
            v = settings.bottomBoundary + halfHeight;
        else if (settings.useTopBoundary && settings.topBoundary < v + halfHeight)
            v = settings.topBoundary - halfHeight;
        // h and v are worked out anew on each pass, so the end of the glide follows a target that
        // is still moving.
        _newPosition = fromHVD(CameraUtils::EaseFromTo(ease, startH, h, t),
                               CameraUtils::EaseFromTo(ease, startV, v, t), 0.0f);
        co_yield rig->GetStepWait();
        // Tested after the wait, so the rig gets a step with the final values before the overrides
        // let go.
        if (t > 1.0f) break;
    }
    _transitioning = false;
    if (_numericBoundaries != nullptr) _numericBoundaries->SetSettings(settings);
    // Cleared before the event, so a listener that starts another transition neither stops this
    // routine through the old handle nor has its new handle wiped.
    _transitionRoutine = {};
    OnFinishedTransition.Invoke(_currentRoomIndex, _previousRoomIndex);
    // From here both indices name the same room, so a later ExitRoom reports the room being left
    // as the previous one.
    _previousRoomIndex = _currentRoomIndex;
}

}  // namespace camera
