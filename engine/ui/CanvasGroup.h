#pragma once

#include "engine/core/MonoBehaviour.h"

namespace eng {

class Transform;

/// Fades and gates a part of the interface. Alphas multiply down the hierarchy; a group that ignores its
/// parents starts a new product and ends the chain for interaction and raycast gating. Disabled groups
/// count for nothing.
class CanvasGroup : public MonoBehaviour {
    ENG_COMPONENT(CanvasGroup, MonoBehaviour)
public:
    float alpha() const { return _alpha; }
    /// Clamped to 0..1.
    void SetAlpha(float value);
    bool interactable() const { return _interactable; }
    void SetInteractable(bool value);
    bool blocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    bool ignoreParentGroups() const { return _ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    /// The product of the group alphas from `t` up.
    static float AlphaFor(const Transform& t);
    /// False when a group from `t` up (to one that ignores its parents) is not interactable.
    static bool AllowsInteraction(const Transform& t);
    /// False when a group from `t` up (to one that ignores its parents) does not block raycasts.
    static bool AllowsRaycasts(const Transform& t);

    ENG_FIELDS(_alpha, _interactable, _blocksRaycasts, _ignoreParentGroups)

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();

    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
    bool _ignoreParentGroups = false;
};

}  // namespace eng
