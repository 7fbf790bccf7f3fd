#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "waves/core/FrameworkTexts.h"
#include "waves/core/VariableNumber.h"

namespace waves {

class ILevelEventReceiver;

/// Which registered receivers are candidates for an event.
enum class LevelEventReceiveMode : std::int32_t {
    Always = 0,
    WithinDistance = 1,
    BeyondDistance = 2,
    Never = 3,
    OriginOnly = 4,
    OriginChildren = 5,
    OriginParents = 6,
    OriginAndChildren = 7,
    OriginAndParents = 8,
};

/// Whether all candidates get the event or only the closest or a random few.
enum class LevelEventReceiverFilter : std::int32_t {
    AllReceivers = 0,
    ClosestReceivers = 1,
    RandomReceivers = 2
};

/// The origins (name-and-position hashes) an event already fired from in one frame. A small set:
/// a frame sees few origins, and a cleared vector keeps its room for the next frame.
struct LevelEventFrameOrigins {
    int frame = 0;
    std::vector<int> originHashes;
};

/// One custom event defined on the level settings.
class LevelCustomEvent {
public:
    std::string eventName;
    std::string editName;
    bool reservedFlagA = false;
    bool reservedFlagB = true;
    LevelEventReceiveMode receiveMode = LevelEventReceiveMode::Always;
    LevelEventReceiverFilter receiverFilter = LevelEventReceiverFilter::AllReceivers;
    VariableInt filterQuantity{1, 1, 10000};
    VariableFloat distance{10.0f, 0.1f, std::numeric_limits<float>::max()};
    /// Run time: the frame of the last firing (modes 0 to 3).
    int lastFiredFrame = -1;
    /// Run time: origins used in the current frame (modes 4 to 8).
    std::optional<LevelEventFrameOrigins> frameOrigins;
    std::string categoryName = texts::kDefaultCategory;
    ENG_RECORD_FIELDS(eventName, editName, reservedFlagA, reservedFlagB, receiveMode, receiverFilter,
                      filterQuantity, distance, categoryName)

    LevelCustomEvent() = default;
    explicit LevelCustomEvent(std::string name) : eventName(name), editName(std::move(name)) {}
};

/// A grouping of custom events; no run-time effect.
class LevelCustomEventCategory {
public:
    std::string categoryName = texts::kDefaultCategory;
    bool reservedFlag = true;
    std::string editName = texts::kDefaultCategory;
    ENG_RECORD_FIELDS(categoryName, reservedFlag, editName)
};

/// A receiver being ranked by the closest or random filter.
struct EventReceiverCandidate {
    float sqrDistance = 0.0f;
    eng::Ref<ILevelEventReceiver> receiver;
    eng::Ref<eng::Transform> receiverTransform;
    int randomRank = 0;
};

}  // namespace waves
