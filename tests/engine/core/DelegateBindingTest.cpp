/*
 * Checks what happens to member functions bound to a delegate when their target object dies. A
 * handler bound through a Ref is skipped and then dropped, while one bound through a Pinned handle
 * keeps running on the destroyed object as long as the engine exists. Removal of dead handlers
 * happens during a call, so Count only changes after the delegate is invoked again.
 */
#include <gtest/gtest.h>

#include "engine/core/DelegateBinding.h"
#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/runtime/Delegate.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

class Counter : public MonoBehaviour {
    ENG_COMPONENT(Counter, MonoBehaviour)
public:
    int hits = 0;
    void Hit(int amount) { hits += amount; }  // plain: works on a destroyed pinned object
    void Rename(int) { SetName("renamed"); }  // an engine member: not on a destroyed object
};

class DelegateBinding : public CoreTest {
protected:
    static Ref<Counter> MakeCounter(const char* name) {
        return GameObject::Create(name)->AddComponent<Counter>();
    }
};

TEST_F(DelegateBinding,
       ARefBoundHandlerIsSkippedAndDroppedOnceItsTargetIsDestroyedWhileAPinnedOneKeepsRunning) {
    auto byRef = MakeCounter("ByRef");
    auto byPin = MakeCounter("ByPin");
    // Pinning keeps the memory readable but not the object alive, so hits can be checked after
    // destruction.
    const Pinned<Counter> refWatch(byRef);  // reads the field after destruction
    const Pinned<Counter> pinned(byPin);
    Delegate<int> onHit;
    int plain = 0;
    onHit += Bind(byRef, &Counter::Hit);
    onHit.Add(pinned, &Counter::Hit);
    onHit += [&](int amount) { plain += amount; };
    ASSERT_EQ(onHit.Count(), 3);

    onHit(2);
    Object::Destroy(byRef);
    onHit(1);  // pending destruction: still alive this frame
    EXPECT_EQ(refWatch->hits, 3);
    engine->Step();
    EXPECT_EQ(onHit.Count(), 3);  // dropped at the next call, not before

    // The Ref target is now dead, so its count stays at 2 + 1 = 3 and this call removes the
    // handler.
    onHit(10);
    EXPECT_EQ(refWatch->hits, 3);
    EXPECT_EQ(onHit.Count(), 2);

    Object::Destroy(byPin);
    engine->Step();
    onHit(100);
    EXPECT_TRUE(pinned == nullptr);
    // The pinned handle compares equal to null, yet its handler ran in all four calls: 2 + 1 + 10
    // + 100 = 113.
    EXPECT_EQ(pinned->hits, 113);
    EXPECT_EQ(plain, 113);
    EXPECT_EQ(onHit.Count(), 2);
}

TEST_F(DelegateBinding, ATargetDestroyedByAnEarlierHandlerIsSkippedInThatCall) {
    auto victim = MakeCounter("Victim");
    const Pinned<Counter> watch(victim);
    Delegate<int> onHit;
    onHit += [&](int) {
        // DestroyImmediate takes effect inside the call, unlike Destroy, so the target is dead
        // before its own handler is reached. The null check stops a second destruction on the next
        // call.
        if (victim != nullptr) Object::DestroyImmediate(victim->gameObject());
    };
    onHit.Add(victim, &Counter::Hit);

    onHit(5);
    EXPECT_EQ(watch->hits, 0);
    // The dead handler is skipped at once but still counted; the next call drops it and leaves
    // only the lambda.
    EXPECT_EQ(onHit.Count(), 2);
    engine->Step();
    onHit(5);
    EXPECT_EQ(onHit.Count(), 1);
}

TEST_F(DelegateBinding, BindingAnUnsetOrDeadTargetAddsNothingAndTokensRemoveBoundHandlers) {
    auto dead = MakeCounter("Dead");
    Object::DestroyImmediate(dead->gameObject());
    Delegate<int> onHit;
    // An invalid token tells the caller that nothing was added.
    EXPECT_FALSE((onHit += Bind(Ref<Counter>(), &Counter::Hit)).IsValid());
    EXPECT_FALSE(onHit.Add(dead, &Counter::Hit).IsValid());
    EXPECT_FALSE(onHit.Add(Pinned<Counter>(), &Counter::Hit).IsValid());
    EXPECT_TRUE(onHit == nullptr);

    auto counter = MakeCounter("Alive");
    const DelegateToken byRef = onHit.Add(counter, &Counter::Hit);
    const DelegateToken byPin = onHit += Bind(Pinned<Counter>(counter), &Counter::Hit);
    onHit(1);
    // The same object is bound twice, so one call adds 1 + 1; after the Ref binding is removed,
    // the next call adds only 1.
    EXPECT_EQ(counter->hits, 2);
    onHit -= byRef;
    onHit(1);
    EXPECT_EQ(counter->hits, 3);
    EXPECT_TRUE(onHit.Remove(byPin));
    EXPECT_TRUE(onHit == nullptr);
}

TEST_F(DelegateBinding, APinnedTargetsEngineMembersStillRaiseOnceItIsDestroyed) {
    auto counter = MakeCounter("Pinned");
    Delegate<int> onHit;
    onHit.Add(Pinned<Counter>(counter), &Counter::Rename);
    onHit(0);
    EXPECT_EQ(counter->name(), "renamed");

    Object::Destroy(counter->gameObject());
    engine->Step();
    // The pinned handler is still called, and the error comes from SetName, which refuses a
    // destroyed object, and passes out through the delegate.
    EXPECT_THROW(onHit(0), MissingReferenceError);
}

TEST_F(DelegateBinding, HandlersOutlivingTheEngineNeverTouchItsObjects) {
    auto counter = MakeCounter("Counter");
    Delegate<int> onHit;
    onHit.Add(counter, &Counter::Hit);
    onHit.Add(Pinned<Counter>(counter), &Counter::Hit);
    // The delegate now outlives the objects' memory, so even the pinned handler must be skipped.
    engine.reset();

    onHit(1);  // under the address sanitizer, any read of the freed object fails here
    EXPECT_EQ(onHit.Count(), 1);
}

}  // namespace
}  // namespace eng::test
