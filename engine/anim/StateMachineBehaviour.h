#pragma once

namespace eng {

class Animator;
struct AnimatorStateInfo;

/// Script attached to a controller state. Each animator makes its own instances when it binds to the
/// controller and keeps them across visits of the state, so members may hold per-visit flags.
///
/// In the frame a state is entered: OnStateEnter, then OnStateUpdate at the starting time. In each
/// later frame the time advances, transitions are checked, then OnStateUpdate runs. A transition runs
/// the old state's OnStateExit before the new state's OnStateEnter. A ScriptError thrown by one of these
/// is logged and ends that call only.
class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}
};

}  // namespace eng
