#pragma once

#include <string>
#include <vector>

#include "camera/CameraUtils.h"
#include "camera/ExtensionBase.h"
#include "camera/IPositionOverrideStep.h"
#include "camera/ISizeOverrideStep.h"
#include "camera/extensions/NumericBoundaries.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Declare.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace eng {
class Transform;
}

namespace camera {

/// One room: a rectangle of the rig's plane, centred on (x, y), and how the camera glides into it.
struct Room {
    std::string id;
    eng::Rect dimensions;
    /// Seconds of rig time of the glide into the room; 0 lands at once.
    float transitionDuration = 0.0f;
    EaseType transitionEaseType = EaseType::EaseInOut;
    /// Size the camera to fit the room.
    bool scaleToFit = false;
    /// Size the camera to zoomScale times its start size (when that fits the room).
    bool zoom = false;
    float zoomScale = 0.0f;
    ENG_RECORD_FIELDS(id, dimensions, transitionDuration, transitionEaseType, scaleToFit, zoom, zoomScale)

    /// Every value of `other` but its id, which stays empty: a template for a new room.
    static Room SettingsOf(const Room& other);
};

/// (new room index, previous room index); -1 is no room.
using RoomEvent = eng::Event<int, int>;

/// Divides the level into rectangular rooms. It tests a point (the rig's targets centre or a chosen
/// transform) every checkInterval seconds; when the point enters another room the camera glides to it,
/// eased in position and size, and the room's rectangle becomes the numeric boundaries, so the camera
/// then stays inside it. Optionally glides back to the default boundaries when the point is in no room.
///
/// A position-override step (order 1001) and a size-override step (order 3001) that replace the rig's
/// values while a transition runs; the numeric boundaries are off meanwhile. A rig object without
/// numeric boundaries gets one.
class Rooms : public ExtensionBase, public IPositionOverrideStep, public ISizeOverrideStep {
    ENG_COMPONENT(Rooms, ExtensionBase)
public:
    static constexpr const char* kDisplayName = "Rooms";
    static constexpr const char* kNoRoomAtIndex = "Rooms: there is no room at index ";
    static constexpr const char* kNoRoomNamed = " is not the id of any room; nothing was removed";

    /// The later room wins where rooms overlap.
    std::vector<Room> rooms;
    float checkInterval = 0.1f;
    /// Test the rig's targets centre; otherwise triggerTarget.
    bool UseTargetsMidPoint = true;
    eng::Ref<eng::Transform> triggerTarget;
    bool transitionInstantlyOnStart = true;
    bool restoreOnRoomExit = false;
    float restoreDuration = 1.0f;
    EaseType restoreEaseType = EaseType::EaseInOut;
    bool automaticRoomActivation = true;
    RoomEvent OnStartedTransition;
    RoomEvent OnFinishedTransition;
    eng::Event<> OnExitedAllRooms;
    ENG_FIELDS(rooms, checkInterval, UseTargetsMidPoint, triggerTarget, transitionInstantlyOnStart,
               restoreOnRoomExit, restoreDuration, restoreEaseType, automaticRoomActivation,
               OnStartedTransition, OnFinishedTransition, OnExitedAllRooms)

    int CurrentRoomIndex() const { return _currentRoomIndex; }
    int PreviousRoomIndex() const { return _previousRoomIndex; }
    /// The current room, or null outside every room.
    const Room* CurrentRoom() const;
    bool IsTransitioning() const { return _transitioning; }

    eng::Vector3 OverridePosition(float deltaTime, eng::Vector3 position) override;
    int PositionOverrideOrder() const override { return _positionOverrideOrder; }
    void SetPositionOverrideOrder(int order) { _positionOverrideOrder = order; }
    float OverrideSize(float deltaTime, float size) override;
    int SizeOverrideOrder() const override { return _sizeOverrideOrder; }
    void SetSizeOverrideOrder(int order) { _sizeOverrideOrder = order; }

    /// Enters the room of the tested point, or leaves every room when it is in none.
    void TestRoom();
    /// The last room containing the point (edges included), or -1.
    int GetRoomIndex(const eng::Vector3& point) const;
    /// Nothing for the current index; an index outside the list logs an error and changes nothing.
    void EnterRoom(int index, bool useTransition = true);
    /// The first room of that id; an unknown id logs an error.
    void EnterRoom(const std::string& id, bool useTransition = true);
    /// With restoreOnRoomExit, glides back to the default settings and the start size; raises
    /// OnExitedAllRooms in every case.
    void ExitRoom();
    void AddRoom(float x, float y, float width, float height, float transitionDuration = 0.0f,
                 EaseType transitionEaseType = EaseType::EaseInOut, bool scaleToFit = false,
                 bool zoom = false, float zoomScale = 0.0f, std::string id = {});
    /// Removes the first room of that id; an unknown id logs a warning.
    void RemoveRoom(const std::string& id);
    /// The first room of that id, or null.
    Room* GetRoom(const std::string& id);
    /// The settings ExitRoom glides back to (the numeric boundaries' settings at Awake).
    void SetDefaultNumericBoundariesSettings(const NumericBoundariesSettings& settings) {
        _defaultSettings = settings;
    }
    const NumericBoundariesSettings& DefaultNumericBoundariesSettings() const { return _defaultSettings; }
    /// The half view height that fills the room in its shorter proportion without showing outside it.
    float GetCameraSizeForRoom(const eng::Rect& dimensions);

    eng::Ref<NumericBoundaries> numericBoundaries() const { return _numericBoundaries; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    eng::Vector3 TestedPoint();
    void TransitionToRoom(const Room& room, bool useTransition);
    void StartTransition(const NumericBoundariesSettings& settings, EaseType ease, float size,
                         float duration);
    eng::Routine CheckRoutine();
    eng::Routine TransitionRoutine(NumericBoundariesSettings settings, EaseType ease, float size,
                                   float duration);

    int _currentRoomIndex = -1;
    int _previousRoomIndex = -1;
    eng::Ref<NumericBoundaries> _numericBoundaries;
    NumericBoundariesSettings _defaultSettings;
    bool _transitioning = false;
    eng::Vector3 _newPosition;
    float _newSize = 0.0f;
    eng::Coroutine _transitionRoutine;
    float _startSize = 0.0f;
    int _positionOverrideOrder = 1001;
    int _sizeOverrideOrder = 3001;
};

}  // namespace camera
