#pragma once

#include <cstdint>
#include <vector>

#include "combat/ai/AiBrain.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {
class Collider2D;
}

namespace character {
class Character;
class TalonfieldController;
}  // namespace character

namespace combat {

/// Searches a line on one or both sides of the character for a target; one found with nothing on the
/// obstacle layers nearer becomes the brain's target, otherwise the brain's target is cleared.
class AiDecisionDetectTargetLine : public AiDecision {
    ENG_COMPONENT(AiDecisionDetectTargetLine, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    enum class DetectMethods : std::int32_t { Ray = 0, Box = 1 };
    enum class DetectionDirections : std::int32_t { Front = 0, Back = 1, Both = 2 };

    DetectMethods DetectionShape = DetectMethods::Ray;
    DetectionDirections DetectionDirection = DetectionDirections::Front;
    float BoxHeight = 1.0f;
    float TargetCheckDistance = 10.0f;
    eng::Vector3 DetectionOriginOffset = eng::Vector3::zero();
    eng::LayerMask TargetLayer;
    eng::LayerMask ObstacleMask;
    ENG_FIELDS(DetectionShape, DetectionDirection, BoxHeight, TargetCheckDistance, DetectionOriginOffset,
               TargetLayer, ObstacleMask)

    void Initialization() override;
    bool Decide() override;
    void OnDrawGizmos() override;

    /// The search: true with the brain's target set, false with it cleared.
    virtual bool DetectTarget();

protected:
    /// One side's cast from the origin along `direction`; a hit makes its object the candidate.
    void Search(eng::Vector2 direction, eng::Ref<eng::Transform>& candidate);

    eng::Vector2 _detectionDirection = eng::Vector2::zero();
    eng::Vector2 _facingDirection = eng::Vector2::zero();
    float _distance = 0.0f;
    eng::Vector2 _raycastOrigin = eng::Vector2::zero();
    eng::Ref<character::Character> _character;
    eng::Ref<character::TalonfieldController> _controller;
    bool _drawLeftGizmo = false;
    bool _drawRightGizmo = false;
    eng::Color _gizmosColor = eng::Color::yellow();
    eng::Vector3 _gizmoCenter = eng::Vector3::zero();
    eng::Vector3 _gizmoSize = eng::Vector3::zero();
    bool _initialized = false;
    eng::Vector2 _boxcastSize = eng::Vector2::zero();
};

/// Looks for target colliders within a circle; the one nearest this object becomes the brain's target.
/// Finding none leaves the brain's target as it was.
class AiDecisionDetectTargetRadius : public AiDecision {
    ENG_COMPONENT(AiDecisionDetectTargetRadius, AiDecision, eng::ExecOrder(kAiExecOrder))
public:
    float Radius = 3.0f;
    eng::Vector3 DetectionOriginOffset = eng::Vector3::zero();
    eng::LayerMask TargetLayer;
    ENG_FIELDS(Radius, DetectionOriginOffset, TargetLayer)

    void Initialization() override;
    bool Decide() override;
    void OnDrawGizmosSelected() override;

    virtual bool DetectTarget();

protected:
    eng::Ref<character::Character> _character;
    eng::Vector2 _raycastOrigin = eng::Vector2::zero();
    bool _initialized = false;
    // Kept between calls and grown when a query fills it, so detecting allocates nothing once warm.
    std::vector<eng::Ref<eng::Collider2D>> _results;
};

}  // namespace combat
