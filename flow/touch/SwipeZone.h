#pragma once

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystemHandlers.h"
#include "foundation/EventRecords.h"

namespace flow {

/// An area of the screen that reports swipes and presses. A release farther than MinimalSwipeLength
/// from the press is a swipe, raised on the event manager and through ZoneSwiped; one closer than
/// MaximumPressLength is a press. Positions are the engine's mouse position (which follows the first
/// touch), in pixels with y up.
class SwipeZone : public eng::MonoBehaviour,
                  public eng::IPointerDownHandler,
                  public eng::IPointerUpHandler,
                  public eng::IPointerEnterHandler,
                  public eng::IPointerExitHandler {
    ENG_COMPONENT(SwipeZone, eng::MonoBehaviour)
public:
    /// Pixels a release must be away from the press to count as a swipe.
    float MinimalSwipeLength = 50.0f;
    /// Pixels within which a release counts as a press.
    float MaximumPressLength = 10.0f;
    eng::Event<foundation::SWSwipeEvent> ZoneSwiped;
    eng::Event<> ZonePressed;
    /// False: the pointer entering and leaving act as press and release; true: only real presses count.
    bool MouseMode = false;
    ENG_FIELDS(MinimalSwipeLength, MaximumPressLength, ZoneSwiped, ZonePressed, MouseMode)

    /// The counter-clockwise angle of a swipe from the x axis, in [0, 360) degrees.
    static float SwipeAngle(eng::Vector2 delta);
    /// Right below 45 and from 315 degrees, Up below 135, Left below 225, else Down.
    static foundation::SwipeDirections SwipeDirection(float angle);

    void OnPointerDown(eng::PointerEventData& eventData) override;
    void OnPointerUp(eng::PointerEventData& eventData) override;
    void OnPointerEnter(eng::PointerEventData& eventData) override;
    void OnPointerExit(eng::PointerEventData& eventData) override;

protected:
    eng::Vector2 _firstTouchPosition = eng::Vector2::zero();
    float _angle = 0.0f;
    float _length = 0.0f;
    eng::Vector2 _destination = eng::Vector2::zero();
    eng::Vector2 _deltaSwipe = eng::Vector2::zero();
    foundation::SwipeDirections _swipeDirection = foundation::SwipeDirections::Up;
};

}  // namespace flow
