/*
 * Tests a multicast delegate: adding and removing handlers by token, calling them in order, and
 * what happens when handlers alter, re-enter or destroy the delegate during a call. The fixture's
 * handlers append their names to a shared log, and the tests compare that log with the expected
 * order. The rule behind most of the trickier cases is that a call runs the list of handlers that
 * existed when it began.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/runtime/Delegate.h"

namespace eng {
namespace {

// A delegate and a log of which handlers ran.
struct DelegateFixture : testing::Test {
    Delegate<int> onHit;
    std::vector<std::string> ran;

    // The handler holds its own copy of the name but reaches the log through this, so it must not
    // outlive the fixture.
    std::function<void(int)> Named(std::string name) {
        return [this, name](int) { ran.push_back(name); };
    }
    std::vector<std::string> Run(int value = 0) {
        // Starting from an empty log means the result covers this call only.
        ran.clear();
        onHit(value);
        return ran;
    }
};

using Names = std::vector<std::string>;

TEST_F(DelegateFixture, CallsHandlersInAddOrderWithTheArguments) {
    int total = 0;
    onHit += Named("a");
    onHit += [&](int damage) { total += damage; };
    onHit.Add(Named("b"));
    EXPECT_EQ(Run(5), (Names{"a", "b"}));
    onHit.Invoke(2);
    // The unnamed handler saw both calls, one through Run and one through Invoke: 5 + 2 = 7.
    EXPECT_EQ(total, 7);
    EXPECT_EQ(onHit.Count(), 3);
}

TEST_F(DelegateFixture, ChangesDuringACallTakeEffectOnTheNextCall) {
    // Declared before the handler that captures it by reference, and filled in once B has been
    // added. It must hold B's token before the first call.
    DelegateToken b;
    bool changed = false;
    onHit += [&](int) {
        ran.push_back("A");
        // Without this guard the second call would add another C.
        if (changed) return;
        changed = true;
        onHit -= b;
        onHit += Named("C");
    };
    b = onHit += Named("B");

    EXPECT_EQ(Run(), (Names{"A", "B"}));  // B was removed during the call but still runs this time
    EXPECT_EQ(Run(), (Names{"A", "C"}));
}

TEST_F(DelegateFixture, RemovingAbsentHandlersDoesNothing) {
    const DelegateToken a = onHit += Named("a");
    onHit += Named("b");
    EXPECT_TRUE(onHit.Remove(a));
    // A token works once; removing it again reports false, as does a default token.
    EXPECT_FALSE(onHit.Remove(a));
    EXPECT_FALSE(onHit.Remove(DelegateToken{}));

    Delegate<int> other;
    const DelegateToken foreign = other += [](int) {};
    onHit -= foreign;  // a token of another delegate never names a handler here
    EXPECT_EQ(Run(), (Names{"b"}));
    EXPECT_EQ(other.Count(), 1);
}

TEST_F(DelegateFixture, ComparesToNullWhenEmpty) {
    EXPECT_TRUE(onHit == nullptr);
    const DelegateToken a = onHit += Named("a");
    EXPECT_TRUE(onHit != nullptr);
    EXPECT_FALSE(nullptr == onHit);
    onHit -= a;
    EXPECT_TRUE(onHit == nullptr);
    onHit += Named("a");
    onHit += Named("b");
    onHit.Clear();
    EXPECT_TRUE(onHit == nullptr);
    // Calling an empty delegate is allowed and runs nothing.
    EXPECT_EQ(Run(), Names{});

    onHit += std::function<void(int)>();  // empty callables add nothing
    void (*none)(int) = nullptr;
    EXPECT_FALSE(onHit.Add(none).IsValid());
    EXPECT_TRUE(onHit == nullptr);
}

TEST_F(DelegateFixture, AHandlerExceptionStopsTheCallAndReachesTheInvoker) {
    onHit += Named("a");
    onHit += [](int) { throw std::runtime_error("handler failed"); };
    onHit += Named("c");
    EXPECT_THROW(onHit(1), std::runtime_error);
    // The handler after the throwing one is skipped, while the entry logged before the exception
    // stays.
    EXPECT_EQ(ran, Names{"a"});
    ran.clear();
    EXPECT_THROW(onHit(1), std::runtime_error);  // still intact for the next call
    EXPECT_EQ(ran, Names{"a"});
}

TEST_F(DelegateFixture, HandlersMayInvokeTheDelegateAgain) {
    onHit += [&](int depth) {
        ran.push_back("enter " + std::to_string(depth));
        if (depth < 2) {
            onHit += Named("late");
            onHit(depth + 1);
        }
    };
    onHit += [&](int depth) { ran.push_back("second " + std::to_string(depth)); };
    // Each nested call sees the handlers added before it began; the outer calls keep their lists.
    EXPECT_EQ(Run(0), (Names{"enter 0", "enter 1", "enter 2", "second 2", "late", "late", "second 1", "late",
                             "second 0"}));
    EXPECT_EQ(onHit.Count(), 4);
}

TEST(Delegate, AHandlerMayDestroyTheDelegateItRunsFrom) {
    auto owner = std::make_unique<Delegate<>>();
    std::vector<int> ran;
    *owner += [&] {
        ran.push_back(1);
        owner.reset();
    };
    *owner += [&] { ran.push_back(2); };
    // The pointer dangles once the first handler resets the owner, so it must not be used after
    // Invoke. The second handler still runs because the call keeps its handlers alive.
    Delegate<>* raw = owner.get();
    raw->Invoke();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(owner, nullptr);
}

TEST(Delegate, CopiesAreIndependent) {
    std::string ran;
    Delegate<const std::string&> original;
    original += [&](const std::string& s) { ran += "a" + s; };
    Delegate<const std::string&> copy = original;
    const DelegateToken b = copy += [&](const std::string& s) { ran += "b" + s; };
    original += [&](const std::string& s) { ran += "c" + s; };

    copy("1");
    original("2");
    EXPECT_EQ(ran, "a1b1a2c2");
    // Both delegates hold two handlers by now, yet the token for the copy's second handler does
    // not match the original's second handler.
    EXPECT_FALSE(original.Remove(b));
    EXPECT_TRUE(copy.Remove(b));
}

TEST(Delegate, ReferenceArgumentsReachEveryHandler) {
    Delegate<int&> collect;
    for (int i = 0; i < 3; ++i) collect += [](int& total) { total += 10; };
    int total = 1;
    collect(total);
    // Every handler receives the same int and not a copy, so the total is 1 + 3 * 10 = 31.
    EXPECT_EQ(total, 31);
}

}  // namespace
}  // namespace eng
