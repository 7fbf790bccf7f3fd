/*
 * Checks how messages sent by name find their handlers, convert their argument and report failure.
 * The component classes list handlers in ENG_MESSAGES, and those handlers append a line to the
 * shared Trace, except Thrower's, which throws. A test builds objects, sends with SendMessage,
 * BroadcastMessage or SendMessageUpwards, then takes the trace and compares it in order, so both
 * who was reached and in which sequence are checked. The log is the second result: it shows
 * missing receivers, unsuitable arguments and exceptions, with the object or component concerned
 * as context.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/runtime/NumberText.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// Records "<object>.<message>" for every message it receives by name; Ping runs `action` afterwards.
class Receiver : public MonoBehaviour {
    ENG_COMPONENT(Receiver, MonoBehaviour)
public:
    ENG_MESSAGES(Ping, Hit)
    void Ping() {
        // Traced before the action runs, so a receiver that destroys itself or its object has
        // already left its entry.
        Trace().push_back(gameObject()->name() + ".Ping");
        if (action) action();
    }
    void Hit(float amount) {
        hits.push_back(amount);
        Trace().push_back(gameObject()->name() + ".Hit(" + FormatFloat(amount) + ")");
    }

    std::vector<float> hits;
    // Left empty, Ping does nothing beyond the trace. Tests set it to change the object or the
    // hierarchy in the middle of a send.
    std::function<void()> action;
};

// Takes text by const reference. A literal and a string view both arrive here as a string, while
// an int is refused.
class Speaker : public MonoBehaviour {
    ENG_COMPONENT(Speaker, MonoBehaviour)
public:
    ENG_MESSAGES(Say)
    void Say(const std::string& text) { Trace().push_back("Say(" + text + ")"); }
};

// A Hit handler of another parameter type than Receiver's.
class TextHit : public MonoBehaviour {
    ENG_COMPONENT(TextHit, MonoBehaviour)
public:
    ENG_MESSAGES(Hit)
    void Hit(std::string text) { Trace().push_back("TextHit.Hit(" + text + ")"); }
};

// Asks for a handle to a base class, so a Receiver handle must be converted on the way. The trace
// names the object's runtime type, as in "Aim(Receiver)", and null has its own branch because
// there is no object to ask for a type.
class Aimer : public MonoBehaviour {
    ENG_COMPONENT(Aimer, MonoBehaviour)
public:
    ENG_MESSAGES(Aim)
    void Aim(Ref<MonoBehaviour> target) {
        Trace().push_back(target == nullptr ? std::string("Aim(null)")
                                            : "Aim(" + target->GetType().name() + ")");
    }
};

// Writes nothing to the trace; its call shows up solely as a logged exception.
class Thrower : public MonoBehaviour {
    ENG_COMPONENT(Thrower, MonoBehaviour)
public:
    ENG_MESSAGES(Ping)
    void Ping() { throw InvalidOperationError("ping failed"); }
};

// Overrides an engine message and has a public method, but lists neither for calls by name.
class Unlisted : public MonoBehaviour {
    ENG_COMPONENT(Unlisted, MonoBehaviour)
public:
    void Update() override { Trace().push_back("Unlisted.Update"); }
    void Ping() { Trace().push_back("Unlisted.Ping"); }
};

// Handlers whose names have equal lengths (7, 8, 11, 16, 17 and 24 characters) and differ in one place
// only; the 24-character pair differs in neither its first nor its last 8 characters.
class LookAlikes : public MonoBehaviour {
    ENG_COMPONENT(LookAlikes, MonoBehaviour)
public:
    // The places where names differ are spread out: the fifth character in OnReach and OnReich,
    // the first in XnDespawned, the last in OnSeventeenLettex, and the thirteenth of 24 in
    // OnTwentyFourXetterNameAB. A lookup that compared just the length and the two ends would
    // confuse the last pair.
    ENG_MESSAGES(OnReach, OnReich, OnReach1, OnReach2, OnDespawned, OnDespawnee, XnDespawned,
                 OnSixteenLetters, OnSixteenLetterz, OnSeventeenLetter, OnSeventeenLettex,
                 OnTwentyFourLetterNameAB, OnTwentyFourXetterNameAB)
    void OnReach() { Trace().push_back("OnReach"); }
    void OnReich() { Trace().push_back("OnReich"); }
    void OnReach1() { Trace().push_back("OnReach1"); }
    void OnReach2() { Trace().push_back("OnReach2"); }
    void OnDespawned() { Trace().push_back("OnDespawned"); }
    void OnDespawnee() { Trace().push_back("OnDespawnee"); }
    void XnDespawned() { Trace().push_back("XnDespawned"); }
    void OnSixteenLetters() { Trace().push_back("OnSixteenLetters"); }
    void OnSixteenLetterz() { Trace().push_back("OnSixteenLetterz"); }
    void OnSeventeenLetter() { Trace().push_back("OnSeventeenLetter"); }
    void OnSeventeenLettex() { Trace().push_back("OnSeventeenLettex"); }
    void OnTwentyFourLetterNameAB() { Trace().push_back("OnTwentyFourLetterNameAB"); }
    void OnTwentyFourXetterNameAB() { Trace().push_back("OnTwentyFourXetterNameAB"); }
};

// Hides three of its base's handlers, names of 7, 11 and 24 characters.
class LookAlikesAgain : public LookAlikes {
    ENG_COMPONENT(LookAlikesAgain, LookAlikes)
public:
    // The handlers are not virtual, so listing the names again here is what makes a send by name
    // choose these over the base's. The ten names not repeated must still be found in LookAlikes.
    ENG_MESSAGES(OnReich, OnDespawned, OnTwentyFourXetterNameAB)
    void OnReich() { Trace().push_back("Again.OnReich"); }
    void OnDespawned() { Trace().push_back("Again.OnDespawned"); }
    void OnTwentyFourXetterNameAB() { Trace().push_back("Again.OnTwentyFourXetterNameAB"); }
};

class BaseListener : public MonoBehaviour {
    ENG_COMPONENT(BaseListener, MonoBehaviour)
public:
    ENG_MESSAGES(Ping)
    void Ping() { Trace().push_back("BaseListener.Ping"); }
};

// Does not list Ping, so a Ping sent to it has to be found in the table of its base.
class DerivedListener : public BaseListener {
    ENG_COMPONENT(DerivedListener, BaseListener)
public:
    ENG_MESSAGES(Other)
    void Other() { Trace().push_back("DerivedListener.Other"); }
};

// Three levels: the middle class hides its base's Ping, the last lists nothing of its own.
class LoudListener : public DerivedListener {
    ENG_COMPONENT(LoudListener, DerivedListener)
public:
    ENG_MESSAGES(Ping)
    void Ping() { Trace().push_back("LoudListener.Ping"); }
};
// Has no message table of its own, so every name must be looked up through its bases.
class QuietLoudListener : public LoudListener {
    ENG_COMPONENT(QuietLoudListener, LoudListener)
};

// The trace outlives a single test, so it is emptied both before and after each one; otherwise
// entries from one test could turn up in the expectations of another.
class SendMessageTest : public CoreTest {
protected:
    SendMessageTest() { Trace().clear(); }
    ~SendMessageTest() override { Trace().clear(); }

    // Copies the trace and then empties it, so each expectation covers just the sends since the
    // previous call. Calling it twice in a row gives an empty list the second time.
    static Strings TakeTrace() {
        Strings trace = Trace();
        Trace().clear();
        return trace;
    }
    // Siblings end up in the order of the calls, which the expected broadcast order relies on.
    static Ref<GameObject> Child(const Ref<GameObject>& parent, const std::string& name) {
        auto child = GameObject::Create(name);
        child->transform()->SetParent(parent->transform());
        return child;
    }
};

TEST_F(SendMessageTest, ReachesEveryHandlerOnTheObjectIncludingDisabledOnesWithTheConvertedArgument) {
    auto object = GameObject::Create("Target");
    auto first = object->AddComponent<Receiver>();
    object->AddComponent<Unlisted>();
    auto second = object->AddComponent<Receiver>();
    // Disabling a component stops neither the delivery nor the argument conversion: both receivers
    // must get the int 5 as 5.0f.
    second->SetEnabled(false);

    object->SendMessage("Hit", 5);

    EXPECT_EQ(first->hits, std::vector<float>{5.0f});
    EXPECT_EQ(second->hits, std::vector<float>{5.0f});
    EXPECT_EQ(TakeTrace(), (Strings{"Target.Hit(5)", "Target.Hit(5)"}));
    // Unlisted has no Hit handler, but a component without one is passed over silently as long as
    // another component answers.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SendMessageTest, ANameReachesOnlyTheHandlerSpelledExactlyAsIt) {
    const char* const names[] = {"OnReach",
                                 "OnReich",
                                 "OnReach1",
                                 "OnReach2",
                                 "OnDespawned",
                                 "OnDespawnee",
                                 "XnDespawned",
                                 "OnSixteenLetters",
                                 "OnSixteenLetterz",
                                 "OnSeventeenLetter",
                                 "OnSeventeenLettex",
                                 "OnTwentyFourLetterNameAB",
                                 "OnTwentyFourXetterNameAB"};
    auto object = GameObject::Create("Target");
    object->AddComponent<LookAlikes>();
    for (const char* name : names) {
        object->SendMessage(name);
        // Comparing the whole trace catches a wrong handler as well as an additional one.
        EXPECT_EQ(TakeTrace(), Strings{name});
    }
    // Same length, no such handler.
    for (const char* name : {"OnReacx", "OnDespawneX", "OnReach3", "OnTwentyFourLetterNameAC"}) {
        // No receiver is required here, so these misses log nothing and the check for an empty log
        // at the end still holds.
        object->SendMessage(name, SendMessageOptions::DontRequireReceiver);
    }
    EXPECT_TRUE(TakeTrace().empty());

    // Through a derived class: the hidden names reach its handlers, the others the base's.
    Object::DestroyImmediate(object->GetComponent<LookAlikes>());
    // The plain LookAlikes had to go first, or both components would answer and each send would
    // leave two entries.
    object->AddComponent<LookAlikesAgain>();
    // A std::string rather than a char pointer, so that == below compares the text and "Again." +
    // name joins it.
    for (const std::string name : names) {
        object->SendMessage(name);
        const bool hidden = name == "OnReich" || name == "OnDespawned" || name == "OnTwentyFourXetterNameAB";
        EXPECT_EQ(TakeTrace(), Strings{hidden ? "Again." + name : name});
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SendMessageTest, AMessageNobodyHandlesLogsOneErrorUnlessNoReceiverIsRequired) {
    struct Row {
        const char* name;
        const char* message;
        bool receiver;  // a Receiver besides the Unlisted component
        bool active;
        bool asset;
        SendMessageOptions options;
        Strings trace;
        int errors;
    };
    const SendMessageOptions required = SendMessageOptions::RequireReceiver;
    const SendMessageOptions quiet = SendMessageOptions::DontRequireReceiver;
    // Including inactive objects does not waive the need for a receiver: the prefab asset row with
    // this option alone still expects one error. The options are flags, so the row after it
    // combines this one with quiet to silence that error.
    const SendMessageOptions inactive = SendMessageOptions::IncludeInactive;
    const Row rows[] = {
        {"unknown name", "Nope", true, true, false, required, {}, 1},
        {"unknown name, not required", "Nope", true, true, false, quiet, {}, 0},
        {"inactive object", "Ping", true, false, false, required, {}, 1},
        {"inactive object, not required", "Ping", true, false, false, quiet, {}, 0},
        {"inactive object included", "Ping", true, false, false, inactive, {"Target.Ping"}, 0},
        {"prefab asset", "Ping", true, true, true, inactive, {}, 1},
        {"prefab asset, not required", "Ping", true, true, true, quiet | inactive, {}, 0},
        // Names select only from message tables: neither an overridden engine message nor an unlisted
        // public method is reached by name.
        {"engine message by name", "Update", true, true, false, required, {}, 1},
        {"unlisted method", "Ping", false, true, false, required, {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The second argument makes the object a prefab asset. Those rows expect no delivery even
        // though the object is active and has a Receiver.
        Ref<GameObject> object(engine->CreateGameObject("Target", row.asset));
        if (row.receiver) object->AddComponent<Receiver>();
        // Present in every row, so a send that wrongly reached an overridden engine message or an
        // unlisted method would leave an "Unlisted." entry in the trace.
        object->AddComponent<Unlisted>();
        object->SetActive(row.active);

        object->SendMessage(row.message, row.options);

        EXPECT_EQ(TakeTrace(), row.trace);
        EXPECT_EQ(log.Count(LogType::Error), row.errors);
        // The line above counts all errors, this one those that mention the message. Equal counts
        // mean that the one error names the message and that no other error was logged.
        EXPECT_EQ(log.Count(LogType::Error, row.message), row.errors);
        // back() on an empty list is undefined, so the context is read only when an error was
        // really logged. For a missing receiver the context is the game object, not a component.
        if (row.errors == 1 && !log.entries().empty()) {
            EXPECT_EQ(log.entries().back().context, object->GetInstanceID());
        }
        // Counts start again from zero for the next row.
        log.Clear();
        Object::DestroyImmediate(object);
    }
}

TEST_F(SendMessageTest, AnArgumentThatDoesNotSuitAHandlerSkipsItWithOneErrorWhileOthersRun) {
    auto object = GameObject::Create("Target");
    object->AddComponent<Receiver>();
    auto speaker = object->AddComponent<TextHit>();

    // The int 5 converts to Receiver's float but not to TextHit's string, so one send both
    // succeeds and fails on the same object.
    object->SendMessage("Hit", 5);

    EXPECT_EQ(TakeTrace(), Strings{"Target.Hit(5)"});
    ASSERT_EQ(log.Count(LogType::Error), 1);
    // The message must name both the handler and the type of the argument that was passed, here
    // "Hit" and "int".
    EXPECT_EQ(log.Count(LogType::Error, "Hit"), 1);
    EXPECT_EQ(log.Count(LogType::Error, "int"), 1);
    // A mismatch is reported against the component whose handler refused the argument, which tells
    // it apart from others on the same object.
    EXPECT_EQ(log.entries().back().context, speaker->GetInstanceID());
    log.Clear();
}

TEST_F(SendMessageTest, ArgumentsConvertOnlyWhereTheyClearlySuit) {
    struct Row {
        const char* name;
        // A function rather than a stored value, because the static type of the argument at the
        // call is what is being tested: 2.5f and 2.5 must behave differently.
        std::function<void(GameObject&, Receiver&)> send;
        Strings trace;
        const char* error;  // a text the one mismatch error contains, or null for none
    };
    // An int suits a float parameter, but a double is refused, even for 2.5, which a float holds
    // exactly. A handler without parameters ignores a surplus argument, while one with a parameter
    // is not called when none is given. Handles follow the class hierarchy: Receiver suits a
    // MonoBehaviour parameter, a transform does not, and an unset handle arrives as null rather
    // than as an error.
    const Row rows[] = {
        {"float", [](GameObject& o, Receiver&) { o.SendMessage("Hit", 2.5f); }, {"Target.Hit(2.5)"}, nullptr},
        {"double for float", [](GameObject& o, Receiver&) { o.SendMessage("Hit", 2.5); }, {}, "double"},
        {"nothing for float", [](GameObject& o, Receiver&) { o.SendMessage("Hit"); }, {}, "no argument"},
        {"argument for no parameter",
         [](GameObject& o, Receiver&) { o.SendMessage("Ping", 3); },
         {"Target.Ping"},
         nullptr},
        {"literal text",
         [](GameObject& o, Receiver&) { o.SendMessage("Say", "hello"); },
         {"Say(hello)"},
         nullptr},
        {"string view",
         [](GameObject& o, Receiver&) { o.SendMessage("Say", std::string_view("hi")); },
         {"Say(hi)"},
         nullptr},
        {"int for string", [](GameObject& o, Receiver&) { o.SendMessage("Say", 7); }, {}, "Say"},
        {"derived handle for base",
         [](GameObject& o, Receiver& r) { o.SendMessage("Aim", RefTo(r)); },
         {"Aim(Receiver)"},
         nullptr},
        {"pinned handle",
         [](GameObject& o, Receiver& r) { o.SendMessage("Aim", Pinned<Receiver>(&r)); },
         {"Aim(Receiver)"},
         nullptr},
        {"pointer to an engine object",
         [](GameObject& o, Receiver& r) { o.SendMessage("Aim", &r); },
         {"Aim(Receiver)"},
         nullptr},
        {"unset handle",
         [](GameObject& o, Receiver&) { o.SendMessage("Aim", Ref<Receiver>()); },
         {"Aim(null)"},
         nullptr},
        {"unrelated handle",
         [](GameObject& o, Receiver&) { o.SendMessage("Aim", o.transform()); },
         {},
         "Aim"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto object = GameObject::Create("Target");
        auto receiver = object->AddComponent<Receiver>();
        object->AddComponent<Speaker>();
        // With these three components each message used in the rows has exactly one handler, so a
        // mismatch gives one error and an empty trace.
        object->AddComponent<Aimer>();

        row.send(*object, *receiver);

        EXPECT_EQ(TakeTrace(), row.trace);
        // A refused argument counts as one error, not two: no further complaint about a missing
        // receiver may follow.
        EXPECT_EQ(log.Count(LogType::Error), row.error != nullptr ? 1 : 0);
        if (row.error != nullptr) {
            EXPECT_EQ(log.Count(LogType::Error, row.error), 1);
        }
        log.Clear();
        Object::DestroyImmediate(object);
    }
}

TEST_F(SendMessageTest, AScriptErrorInOneHandlerIsLoggedWithItsComponentAndTheNextStillRuns) {
    auto object = GameObject::Create("Target");
    // Added before the Receiver so that its exception comes first, and the Receiver's entry then
    // proves that the send went on.
    auto thrower = object->AddComponent<Thrower>();
    object->AddComponent<Receiver>();
    log.Expect(LogType::Exception, "ping failed");

    object->SendMessage("Ping");

    EXPECT_EQ(TakeTrace(), Strings{"Target.Ping"});
    // The exception is logged under its own type and does not also count as an error.
    EXPECT_EQ(log.Count(LogType::Error), 0);
    ASSERT_FALSE(log.entries().empty());
    EXPECT_EQ(log.entries().back().context, thrower->GetInstanceID());
}

TEST_F(SendMessageTest, HandlersComeFromTheWholeBaseChainAndPendingDestructionStillReceives) {
    auto object = GameObject::Create("Target");
    object->AddComponent<DerivedListener>();
    auto receiver = object->AddComponent<Receiver>();
    Object::Destroy(receiver);  // alive until the end of the frame

    object->SendMessage("Ping");
    object->SendMessage("Other");
    // The order is that of the components on the object, not of the classes: the inherited Ping of
    // the first component comes before the Receiver's.
    EXPECT_EQ(TakeTrace(), (Strings{"BaseListener.Ping", "Target.Ping", "DerivedListener.Other"}));

    // Finishing the frame carries out the pending destruction, so the same Ping now reaches one
    // component fewer.
    engine->Step();
    object->SendMessage("Ping");
    EXPECT_EQ(TakeTrace(), Strings{"BaseListener.Ping"});
}

TEST_F(SendMessageTest, TheNearestClassesHandlerRunsAndTheReceiversFollowTheComponentList) {
    auto object = GameObject::Create("Target");
    // Ping exists both in LoudListener and in BaseListener further up. One entry is expected, from
    // the nearer class; the hidden handler must not run as well.
    object->AddComponent<QuietLoudListener>();
    object->SendMessage("Ping");
    object->SendMessage("Other");  // found two classes up
    EXPECT_EQ(TakeTrace(), (Strings{"LoudListener.Ping", "DerivedListener.Other"}));

    // Components added and removed between sends, and ones without the handler in between.
    object->AddComponent<Unlisted>();
    auto receiver = object->AddComponent<Receiver>();
    object->AddComponent<BaseListener>();
    object->SendMessage("Ping");
    // Unlisted sits between the first two receivers and must neither end the walk nor leave a
    // trace.
    EXPECT_EQ(TakeTrace(), (Strings{"LoudListener.Ping", "Target.Ping", "BaseListener.Ping"}));
    Object::DestroyImmediate(receiver);
    object->SendMessage("Ping");
    EXPECT_EQ(TakeTrace(), (Strings{"LoudListener.Ping", "BaseListener.Ping"}));

    // A receiver added by an earlier one during the send is not reached; one it removes is skipped.
    auto first = object->AddComponent<Receiver>();
    auto second = object->AddComponent<Receiver>();
    // Captures by reference, so it acts on the same handles the test holds. It destroys the
    // receiver due next and adds a new one while the send is still under way.
    first->action = [&] {
        Object::DestroyImmediate(second);
        object->AddComponent<Receiver>();
    };
    object->SendMessage("Ping");
    EXPECT_EQ(TakeTrace(), (Strings{"LoudListener.Ping", "BaseListener.Ping", "Target.Ping"}));
    // Without this the next Ping would run the action again and add yet another Receiver. The two
    // "Target.Ping" entries expected below are this receiver and the one added during the previous
    // send.
    first->action = nullptr;
    object->SendMessage("Ping");
    EXPECT_EQ(TakeTrace(), (Strings{"LoudListener.Ping", "BaseListener.Ping", "Target.Ping", "Target.Ping"}));
    EXPECT_TRUE(log.entries().empty());
}

// The first receiver is called as found; the ones after it are checked again after each call.
TEST_F(SendMessageTest, WhatTheFirstReceiverDoesToItsObjectDecidesWhetherTheNextOneOnItRuns) {
    struct Row {
        const char* name;
        std::function<void(const Ref<GameObject>&, const Ref<Receiver>&, const Ref<Receiver>&)> action;
        SendMessageOptions options;
        Strings trace;
    };
    const SendMessageOptions none = SendMessageOptions::RequireReceiver;
    const SendMessageOptions inactive = SendMessageOptions::IncludeInactive;
    // A receiver that removes itself does not stop the next one, but removing the next one or the
    // whole object does. Deactivating the object stops the rest too, unless inactive objects are
    // included, because the activity is looked at again after the first call.
    const Row rows[] = {
        {"nothing", {}, none, {"Target.Ping", "Target.Ping"}},
        {"destroys itself",
         [](auto&, auto& self, auto&) { Object::DestroyImmediate(self); },
         none,
         {"Target.Ping", "Target.Ping"}},
        {"destroys the next",
         [](auto&, auto&, auto& next) { Object::DestroyImmediate(next); },
         none,
         {"Target.Ping"}},
        {"destroys the object",
         [](auto& object, auto&, auto&) { Object::DestroyImmediate(object); },
         none,
         {"Target.Ping"}},
        {"deactivates the object",
         [](auto& object, auto&, auto&) { object->SetActive(false); },
         none,
         {"Target.Ping"}},
        {"deactivates the object, inactive included",
         [](auto& object, auto&, auto&) { object->SetActive(false); },
         inactive,
         {"Target.Ping", "Target.Ping"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto object = GameObject::Create("Target");
        object->AddComponent<Unlisted>();
        auto first = object->AddComponent<Receiver>();
        auto next = object->AddComponent<Receiver>();
        // The "nothing" row holds an empty function, and calling that would throw
        // std::bad_function_call, so it is not wrapped at all. The captured references stay valid
        // because the send ends within this iteration.
        if (row.action) first->action = [&] { row.action(object, first, next); };

        object->SendMessage("Ping", row.options);

        EXPECT_EQ(TakeTrace(), row.trace);
        // One row has already destroyed the object, and its handle then compares equal to null.
        if (object != nullptr) Object::DestroyImmediate(object);
    }
    // Even in the rows where the second receiver is skipped, the first one has answered, so no
    // missing receiver is reported.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(SendMessageTest, BroadcastWalksTheHierarchyAsItWasInPreOrderSkippingWhatGoesAway) {
    // Root ── A ── A1
    //      ├─ B          destroyed at once by A's receiver
    //      ├─ C          inactive
    //      └─ D          deactivated by A1's receiver
    auto root = GameObject::Create("Root");
    auto a = Child(root, "A");
    auto a1 = Child(a, "A1");
    auto b = Child(root, "B");
    auto c = Child(root, "C");
    auto d = Child(root, "D");
    // Attached while all six objects are active, before any action is set, so the actions below
    // alone decide who drops out of the first broadcast.
    for (const auto& object : {root, a, a1, b, c, d}) object->AddComponent<Receiver>();
    c->SetActive(false);

    root->GetComponent<Receiver>()->action = [&] {
        auto late = Child(root, "Late");  // created during the broadcast: not reached
        late->AddComponent<Receiver>();
    };
    a->GetComponent<Receiver>()->action = [&] { Object::DestroyImmediate(b); };
    // D comes after A1 in the walk, so it is already inactive when its turn arrives.
    a1->GetComponent<Receiver>()->action = [&] { d->SetActive(false); };

    root->BroadcastMessage("Ping");
    EXPECT_EQ(TakeTrace(), (Strings{"Root.Ping", "A.Ping", "A1.Ping"}));
    EXPECT_EQ(b, nullptr);
    // A, C, D and Late remain: B is gone, and Late was attached although the broadcast did not
    // reach it.
    EXPECT_EQ(root->transform()->childCount(), 4);

    // The actions have done their work; left in place, Root's would add another "Late" on every
    // Ping.
    for (const auto& object : {root, a, a1}) object->GetComponent<Receiver>()->action = nullptr;
    root->BroadcastMessage("Ping", SendMessageOptions::IncludeInactive);
    // C and D are still inactive and appear only because of the option. Late is now part of the
    // hierarchy and comes last, as the newest child.
    EXPECT_EQ(TakeTrace(), (Strings{"Root.Ping", "A.Ping", "A1.Ping", "C.Ping", "D.Ping", "Late.Ping"}));

    root->BroadcastMessage("Hit", 2);
    EXPECT_EQ(TakeTrace(), (Strings{"Root.Hit(2)", "A.Hit(2)", "A1.Hit(2)", "Late.Hit(2)"}));
}

TEST_F(SendMessageTest, BroadcastAndUpwardsLogOneErrorForTheWholeCallWhenNobodyHandlesIt) {
    auto root = GameObject::Create("Root");
    auto child = Child(root, "Child");
    Child(child, "Grandchild")->AddComponent<Receiver>();
    Child(root, "Other")->AddComponent<Receiver>();
    // Two calls with an unknown name give two errors, although each call visits several objects.
    // An error per visited object would exceed the count.
    log.Expect(LogType::Error, "Nope", 2);
    log.Expect(LogType::Error, "Ping", 1);

    root->BroadcastMessage("Nope");
    child->SendMessageUpwards("Nope");
    child->SendMessageUpwards("Ping");  // the receivers are below and beside it

    EXPECT_TRUE(TakeTrace().empty());
}

TEST_F(SendMessageTest, UpwardsReachesTheObjectThenItsAncestorsOnly) {
    auto root = GameObject::Create("Root");
    auto middle = Child(root, "Middle");
    auto leaf = Child(middle, "Leaf");
    Child(leaf, "Below");
    Child(root, "Sibling");
    // Below and Sibling are looked up by name because the handles returned by Child were not kept
    // above.
    for (const auto& object : {root, middle, leaf, GameObject::Find("Below"), GameObject::Find("Sibling")}) {
        object->AddComponent<Receiver>();
    }

    // The walk goes from the leaf to the root. Below and Sibling also have receivers, so a send
    // that strayed downwards or sideways would add entries.
    leaf->GetComponent<Receiver>()->SendMessageUpwards("Hit", 1);
    EXPECT_EQ(TakeTrace(), (Strings{"Leaf.Hit(1)", "Middle.Hit(1)", "Root.Hit(1)"}));

    // Components forward to their game object.
    middle->GetComponent<Receiver>()->BroadcastMessage("Ping");
    middle->GetComponent<Receiver>()->SendMessage("Ping");
    // The first three entries come from the broadcast, which starts at Middle and leaves out Root
    // and Sibling. The last one is the plain send, which stays on Middle.
    EXPECT_EQ(TakeTrace(), (Strings{"Middle.Ping", "Leaf.Ping", "Below.Ping", "Middle.Ping"}));
}

}  // namespace
}  // namespace eng::test
