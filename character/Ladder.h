#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/GameObject.h"  // complete for the serialised platform
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace eng {
class BoxCollider2D;
class Collider2D;
class EdgeCollider2D;
}  // namespace eng

namespace character {

/// How a character moves on a ladder.
enum class LadderTypes : std::int32_t {
    /// Only up and down.
    Simple = 0,
    /// Also sideways.
    BiDirectional = 1,
};

/// A level object a character can climb: a 2D trigger collider on this object, and optionally a
/// platform at its top to stand on. It tells the touching character's ladder ability that it touches
/// this ladder (on every physics step) and when it no longer does.
class Ladder : public eng::MonoBehaviour {
    ENG_COMPONENT(Ladder, eng::MonoBehaviour)
public:
    /// Follows the ladder object's name in the warning about a platform without a collider.
    static constexpr std::string_view kMissingPlatformColliderWarning =
        ": the ladder platform has neither a BoxCollider2D nor an EdgeCollider2D.";

    LadderTypes LadderType = LadderTypes::Simple;
    /// A climb that starts from below moves the character to the ladder's x.
    bool CenterCharacterOnLadder = true;
    /// The platform at the ladder's top.
    eng::Ref<eng::GameObject> LadderPlatform;
    /// At start, place the platform so that its top matches the top of the ladder's collider.
    bool AdjustLadderPlatformPosition = false;
    ENG_FIELDS(LadderType, CenterCharacterOnLadder, LadderPlatform, AdjustLadderPlatformPosition)

    /// The platform's box and edge colliders, found at start.
    eng::Ref<eng::BoxCollider2D> PlatformCollider() const { return _platformCollider; }
    eng::Ref<eng::EdgeCollider2D> PlatformAltCollider() const { return _platformAltCollider; }

    /// Initialization.
    void Start() override;
    /// Finds the colliders (warning once when the platform has none) and places the platform if asked.
    virtual void Initialization();
    /// Moves each platform collider's object so that the collider's top is at the ladder collider's top
    /// (in local y, assuming the platform is the ladder's child); its local z becomes the ladder's
    /// world z.
    virtual void SetLadderPlatformPosition();
    void OnTriggerEnter2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerStay2D(eng::Ref<eng::Collider2D> collider) override;
    void OnTriggerExit2D(eng::Ref<eng::Collider2D> collider) override;

protected:
    /// The ladder's own collider.
    eng::Ref<eng::BoxCollider2D> _boxCollider;
    eng::Vector3 _newLadderPlatformPosition = eng::Vector3::zero();

private:
    void Touch(const eng::Ref<eng::Collider2D>& collider);

    eng::Ref<eng::BoxCollider2D> _platformCollider;
    eng::Ref<eng::EdgeCollider2D> _platformAltCollider;
};

}  // namespace character
