#pragma once

#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "foundation/IEventListener.h"
#include "foundation/TimeEvents.h"
#include "foundation/TimeScaleProperties.h"

namespace foundation {

/// Owns the engine time scale for gameplay: catches time-scale and freeze-frame records and keeps a
/// stack of timed entries. Only the top entry counts down (on unscaled time) and sets the scale; when
/// it runs out the one below takes over with the time it had left. With no entry the normal scale
/// applies, reached with the interpolation setting of the last entry processed.
class TimeManager : public eng::MonoBehaviour,
                    public IEventListener<SWTimeScaleEvent>,
                    public IEventListener<SWFreezeFrameEvent> {
    ENG_COMPONENT(TimeManager, eng::MonoBehaviour)
public:
    static constexpr const char* HelpText =
        "Put this component in your scene and it'll catch SWFreezeFrameEvents and SWTimeScaleEvents, "
        "allowing you to control the flow of time.";

    /// The time scale when no entry is active.
    float NormalTimescale = 1.0f;
    /// Read-only: the engine time scale at the end of the last Update.
    float CurrentTimescale = 1.0f;
    /// Read-only: where the manager is taking the time scale.
    float TargetTimescale = 1.0f;
    /// Read-only: whether the target is reached by interpolation.
    bool TargetTimescaleLerp = true;
    /// Read-only: the interpolation speed in use (fraction per unscaled second).
    float TargetTimescaleLerpSpeed = 0.0f;
    ENG_FIELDS(NormalTimescale, CurrentTimescale, TargetTimescale, TargetTimescaleLerp,
               TargetTimescaleLerpSpeed)

    /// Dispatches on the method; a value outside the enumeration does nothing.
    void OnEvent(SWTimeScaleEvent record) override;
    /// Pushes a scale-0 entry for the freeze duration, without interpolation.
    void OnEvent(SWFreezeFrameEvent record) override;

    /// Empties the stack and sets the engine time scale at once.
    virtual void SetTimescale(float newTimescale);
    /// Pushes an entry; it becomes active from the next Update.
    virtual void SetTimescale(TimeScaleProperties timeScaleProperties);
    /// Sets the engine time scale to NormalTimescale at once; the entries stay.
    virtual void ResetTimescale();
    /// Pops the top entry, or resets the time scale when there is none.
    virtual void Unfreeze();
    virtual void SetNormalTimescale(float newNormalTimescale);

    /// The editor's test button: a three-second eased slow-down to half speed, raised as a record.
    void TestButtonToSlowDownTime();

    /// The entries, bottom first (the back is the active one).
    const std::vector<TimeScaleProperties>& timeScaleProperties() const { return _timeScaleProperties; }
    /// The top entry as last processed by Update.
    const TimeScaleProperties& currentProperty() const { return _currentProperty; }

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Exists from construction, so a record arriving between OnEnable and Start is kept.
    std::vector<TimeScaleProperties> _timeScaleProperties;
    TimeScaleProperties _currentProperty;
};

}  // namespace foundation
