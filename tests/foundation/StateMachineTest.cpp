/*
 * Checks a state machine over an enumeration and the records it raises on the event bus when its
 * state changes. Listeners log each delivery into a shared vector along with the state the machine
 * reports at that moment, so one comparison covers order, content and timing. The cases cover
 * repeated and restored states, a listener that changes the machine during a delivery, events
 * switched off, separate channels per enumeration, and a listener that throws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "foundation/EventManager.h"
#include "foundation/StateMachine.h"

namespace foundation {
namespace {

using eng::GameObject;
using eng::Ref;

// A new machine reports the enumerator of value 0 as both its current and its previous state.
enum class Mode : int { Zero = 0, One = 1, Two = 2, Three = 3, Five = 5 };
enum class Other : int { A = 0, B = 1 };

// One delivery as a listener saw it. newState comes from the record and machineCurrent from the
// live machine; they differ when another listener has changed the machine in the meantime.
struct Seen {
    std::string by;
    Mode newState;
    Mode previousState;
    Ref<GameObject> target;
    const StateMachine<Mode>* machine;
    Mode machineCurrent;  // what the machine reported during the delivery

    // Compares every member, the machine by address, so whole logs can be checked with one
    // EXPECT_EQ.
    bool operator==(const Seen&) const = default;
};

// Records every state-change record of Mode, then runs its hook.
class ModeListener : public IEventListener<SWStateChangeEvent<Mode>> {
public:
    // Subscribes for the lifetime of the object, and construction order is delivery order: L1 is
    // served before L2. The log is held by reference and must outlive the listener.
    ModeListener(std::string name, std::vector<Seen>& log) : _name(std::move(name)), _log(log) {
        EventManager::AddListener<SWStateChangeEvent<Mode>>(*this);
    }
    ~ModeListener() override { EventManager::RemoveListener<SWStateChangeEvent<Mode>>(*this); }
    // The bus knows the listener by its address. A copy would not be subscribed, yet its
    // destructor would try to unsubscribe.
    ModeListener(const ModeListener&) = delete;
    ModeListener& operator=(const ModeListener&) = delete;

    void OnEvent(SWStateChangeEvent<Mode> record) override {
        _log.push_back({_name, record.NewState, record.PreviousState, record.Target,
                        record.TargetStateMachine, record.TargetStateMachine->CurrentState()});
        // Runs after the entry is logged, so records raised from within the hook come later in the
        // log than the record that caused them.
        if (hook) hook(record);
    }
    std::function<void(const SWStateChangeEvent<Mode>&)> hook;

private:
    std::string _name;
    std::vector<Seen>& _log;
};

// Does not subscribe itself; the test using it adds and removes it.
class OtherListener : public IEventListener<SWStateChangeEvent<Other>> {
public:
    void OnEvent(SWStateChangeEvent<Other>) override { ++calls; }
    int calls = 0;
};

class StateMachineTest : public ::testing::Test {
protected:
    // Declared before owner, so the world exists when the initializer below creates G, and it is
    // destroyed last.
    eng::test::TestWorld world;
    Ref<GameObject> owner = GameObject::Create("G");
    std::vector<Seen> seen;
};

TEST_F(StateMachineTest, ChangesAndRestoresRaiseRecordsOfTheMachine) {
    StateMachine<Mode> machine(owner, true);
    ModeListener listener("L", seen);
    EXPECT_EQ(machine.CurrentState(), Mode::Zero);
    EXPECT_EQ(machine.PreviousState(), Mode::Zero);

    machine.ChangeState(Mode::One);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (Seen{"L", Mode::One, Mode::Zero, owner, &machine, Mode::One}));

    machine.ChangeState(Mode::One);  // already current: nothing
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(machine.PreviousState(), Mode::Zero);

    // Leaves current Three and previous Two. The first restore makes current Two and leaves
    // previous at Two, so the second restores Two over Two, and both records read Two from Two.
    machine.ChangeState(Mode::Two);
    machine.ChangeState(Mode::Three);
    seen.clear();
    machine.RestorePreviousState();
    machine.RestorePreviousState();  // raised again although nothing changes
    EXPECT_EQ(machine.CurrentState(), Mode::Two);
    EXPECT_EQ(machine.PreviousState(), Mode::Two);
    const Seen restored{"L", Mode::Two, Mode::Two, owner, &machine, Mode::Two};
    EXPECT_EQ(seen, (std::vector<Seen>{restored, restored}));
}

TEST_F(StateMachineTest, ListenerChangingTheMachineRaisesDuringTheOuterDelivery) {
    StateMachine<Mode> machine(owner, true);
    ModeListener first("L1", seen);
    ModeListener second("L2", seen);
    // The condition ends the recursion: the nested record carries Five and triggers no further
    // change.
    first.hook = [](const SWStateChangeEvent<Mode>& record) {
        if (record.NewState == Mode::Three) record.TargetStateMachine->ChangeState(Mode::Five);
    };
    machine.ChangeState(Mode::Two);
    seen.clear();

    machine.ChangeState(Mode::Three);
    EXPECT_EQ(machine.CurrentState(), Mode::Five);
    EXPECT_EQ(machine.PreviousState(), Mode::Three);
    // L1 gets Three and changes the machine to Five before L2 has been served. The nested delivery
    // runs to its end first, so L2 sees Five before Three, and by then the machine already reports
    // Five.
    const std::vector<Seen> expected = {
        {"L1", Mode::Three, Mode::Two, owner, &machine, Mode::Three},
        {"L1", Mode::Five, Mode::Three, owner, &machine, Mode::Five},
        {"L2", Mode::Five, Mode::Three, owner, &machine, Mode::Five},
        {"L2", Mode::Three, Mode::Two, owner, &machine, Mode::Five},  // the outer record, as it was built
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(StateMachineTest, RaisesNothingWithEventsOffAndOnlyOnItsOwnEnumerationsChannel) {
    ModeListener listener("L", seen);
    OtherListener other;
    EventManager::AddListener<SWStateChangeEvent<Other>>(other);

    // With events off the states still move: Five from Zero, back to Zero, then One, which leaves
    // Zero as the previous state.
    StateMachine<Mode> silent(nullptr, false);
    silent.ChangeState(Mode::Five);
    silent.RestorePreviousState();
    silent.ChangeState(Mode::One);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(silent.CurrentState(), Mode::One);
    EXPECT_EQ(silent.PreviousState(), Mode::Zero);

    silent.SetTriggerEvents(true);
    silent.ChangeState(Mode::Two);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].target.IsSet());  // no target given: none in the record
    EXPECT_EQ(other.calls, 0);

    StateMachine<Other> untargeted(nullptr, true);
    untargeted.ChangeState(Other::B);
    EXPECT_EQ(other.calls, 1);
    EXPECT_EQ(seen.size(), 1u);
    // This listener has no destructor that unsubscribes it, so it is removed while it is still
    // alive.
    EventManager::RemoveListener<SWStateChangeEvent<Other>>(other);
}

TEST_F(StateMachineTest, ListenerExceptionReachesTheCallerAfterTheStatesChanged) {
    StateMachine<Mode> machine(owner, true);
    ModeListener listener("L", seen);
    listener.hook = [](const SWStateChangeEvent<Mode>&) { throw eng::InvalidOperationError("refused"); };
    // The states are assigned before the record is raised, so a throwing listener cannot stop or
    // undo the change.
    EXPECT_THROW(machine.ChangeState(Mode::Two), eng::InvalidOperationError);
    EXPECT_EQ(machine.CurrentState(), Mode::Two);
    EXPECT_EQ(machine.PreviousState(), Mode::Zero);
    // Restoring raises a record as well and throws in the same way, with Zero already restored.
    EXPECT_THROW(machine.RestorePreviousState(), eng::InvalidOperationError);
    EXPECT_EQ(machine.CurrentState(), Mode::Zero);
}

}  // namespace
}  // namespace foundation
