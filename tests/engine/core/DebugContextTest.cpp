/*
 * Checks which instance id a log entry carries for each way of passing a context, and what remains
 * of that id once the object or the engine is gone. CoreTest supplies the engine and the log
 * capture, and the tests read the captured entries back.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Debug.h"
#include "engine/core/Errors.h"
#include "engine/core/MonoBehaviour.h"
#include "tests/engine/core/CoreFixture.h"

namespace eng::test {
namespace {

class Probe : public MonoBehaviour {
    ENG_COMPONENT(Probe, MonoBehaviour)
};

using DebugContext = CoreTest;

TEST_F(DebugContext, EveryFormRecordsTheContextObjectsInstanceId) {
    auto object = GameObject::Create("Context");
    auto probe = object->AddComponent<Probe>();
    const int objectId = object->GetInstanceID();
    const int probeId = probe->GetInstanceID();
    const InvalidOperationError error("boom");
    struct Row {
        const char* name;
        std::function<void()> write;
        LogType type;
        int context;
    };
    // Every form of "no object" must give id 0. The literal zero row also guards overload choice,
    // because 0 can convert to a pointer as well as to an int, and the call has to compile.
    const Row rows[] = {
        {"log, pointer", [&] { Debug::Log("a", probe.Get()); }, LogType::Log, probeId},
        {"warning, handle", [&] { Debug::LogWarning("b", object); }, LogType::Warning, objectId},
        {"error, pinned", [&] { Debug::LogError("c", Pinned<Probe>(probe)); }, LogType::Error, probeId},
        {"assertion, base handle", [&] { Debug::LogAssertion("d", Ref<Component>(probe)); }, LogType::Assert,
         probeId},
        {"exception, pointer", [&] { Debug::LogException(error, object.Get()); }, LogType::Exception,
         objectId},
        {"exception, handle", [&] { Debug::LogException(error, probe); }, LogType::Exception, probeId},
        {"null pointer", [] { Debug::LogError("e", static_cast<const Object*>(nullptr)); }, LogType::Error,
         0},
        {"nullptr", [] { Debug::Log("f", nullptr); }, LogType::Log, 0},
        {"unset handle", [] { Debug::LogWarning("g", Ref<GameObject>()); }, LogType::Warning, 0},
        {"literal zero", [] { Debug::Log("h", 0); }, LogType::Log, 0},
        {"plain id", [&] { Debug::LogError("i", objectId); }, LogType::Error, objectId},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.write();
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].type, row.type);
        EXPECT_EQ(log.entries()[0].context, row.context);
        // Clearing keeps the count at one for the next row and removes the deliberate errors,
        // which the fixture would otherwise report as unexpected at teardown.
        log.Clear();
    }
}

TEST_F(DebugContext, ADestroyedContextStillNamesItsObjectUntilTheEngineIsGone) {
    auto object = GameObject::Create("Gone");
    const Pinned<GameObject> pinned(object);
    const int id = object->GetInstanceID();
    Object::Destroy(object);
    // Destroy only marks the object; this step carries it out, so the handles below refer to an
    // object that is really destroyed.
    engine->Step();

    Debug::LogWarning("destroyed", object);
    Debug::LogWarning("destroyed", pinned);
    // The id has to be looked up through the engine, so the last entry falls back to 0 instead of
    // reading freed memory.
    engine.reset();
    Debug::LogWarning("engine gone", pinned);

    ASSERT_EQ(log.entries().size(), 3u);
    EXPECT_EQ(log.entries()[0].context, id);
    EXPECT_EQ(log.entries()[1].context, id);
    EXPECT_EQ(log.entries()[2].context, 0);
}

}  // namespace
}  // namespace eng::test
