/*
 * Checks the process-wide Application state: language names and locale mapping, settings, the quit
 * sequence, opened URLs and data paths. Tests that need frames build a TestWorld and drive it with
 * Step, while the others call the static functions directly. Probe components append text to one
 * shared static trace, which the quit test compares as a whole, so order and completeness are
 * checked together. That trace has to be cleared just before the step being measured.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/StaticState.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

using Strings = std::vector<std::string>;

// A function-local static lives for the whole process, so entries stay until a test clears them.
Strings& Trace() {
    static Strings trace;
    return trace;
}

// Records the frame's callbacks and the quit sequence; `quitInUpdate` asks to quit from Update.
class QuitProbe : public MonoBehaviour {
    ENG_COMPONENT(QuitProbe, MonoBehaviour)
public:
    std::string label = "p";
    bool quitInUpdate = false;
    void Update() override {
        Trace().push_back(label + ".Update");
        // This is a request only: the current frame still runs to its end, LateUpdate included,
        // before the quit sequence starts.
        if (quitInUpdate) Application::Quit();
    }
    void LateUpdate() override { Trace().push_back(label + ".LateUpdate"); }
    void OnApplicationQuit() override {
        // The suffix captures the flag at the moment of the callback, which a check made after the
        // step could not show.
        Trace().push_back(label + ".OnApplicationQuit" + (Application::isQuitting() ? "(quitting)" : ""));
    }
    void OnDisable() override { Trace().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Trace().push_back(label + ".OnDestroy"); }
};

class Counter : public MonoBehaviour {
    ENG_COMPONENT(Counter, MonoBehaviour)
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Sets LANG for one scope and restores it.
class LangScope {
public:
    explicit LangScope(const char* value) {
        // The old value is copied into a string first, because the pointer from getenv may stop
        // being valid once setenv or unsetenv runs.
        if (const char* old = std::getenv("LANG")) _old = old;
        if (value != nullptr) {
            // The last argument 1 makes setenv replace a value that is already there; with 0 an
            // existing LANG would win.
            setenv("LANG", value, 1);
        } else {
            unsetenv("LANG");
        }
    }
    ~LangScope() {
        // An empty optional means LANG was not set at all, which is kept apart from LANG being set
        // to an empty string.
        if (_old) {
            setenv("LANG", _old->c_str(), 1);
        } else {
            unsetenv("LANG");
        }
    }
    // A copy would restore LANG a second time, possibly after a later scope had changed it.
    LangScope(const LangScope&) = delete;
    LangScope& operator=(const LangScope&) = delete;

private:
    std::optional<std::string> _old;
};

TEST(SystemLanguageNames, EveryValueRoundTripsThroughItsName) {
    // The loop relies on the values running without gaps from 0 up to Unknown, which must stay the
    // highest; with Unknown at 42 it covers 43 values.
    for (int value = 0; value <= static_cast<int>(SystemLanguage::Unknown); ++value) {
        const auto language = static_cast<SystemLanguage>(value);
        const std::string_view name = SystemLanguageName(language);
        // An empty name is how an out-of-range value is reported, so it would mean a gap in the
        // name table.
        ASSERT_FALSE(name.empty()) << value;
        SystemLanguage parsed = SystemLanguage::Afrikaans;
        ASSERT_TRUE(TryParseSystemLanguage(name, parsed)) << name;
        EXPECT_EQ(parsed, language) << name;
    }
}

TEST(SystemLanguageNames, ValuesAreFixed) {
    // Stored preferences and folder names depend on these.
    const struct {
        const char* name;
        int value;
    } rows[] = {
        {"Afrikaans", 0},          {"Chinese", 6},
        {"English", 10},           {"French", 14},
        {"Icelandic", 19},         {"Romanian", 29},
        {"SerboCroatian", 31},     {"Vietnamese", 39},
        {"ChineseSimplified", 40}, {"ChineseTraditional", 41},
        {"Unknown", 42},
    };
    for (const auto& row : rows) {
        SystemLanguage parsed = SystemLanguage::Unknown;
        ASSERT_TRUE(TryParseSystemLanguage(row.name, parsed)) << row.name;
        EXPECT_EQ(static_cast<int>(parsed), row.value) << row.name;
        // Both directions are checked against the literal number, since a round trip alone would
        // still pass if two languages swapped values.
        EXPECT_EQ(SystemLanguageName(static_cast<SystemLanguage>(row.value)), row.name);
    }
}

TEST(SystemLanguageNames, RejectsOtherNamesAndValues) {
    // Matching is exact: letter case, a trailing space and a number written as text each make the
    // parse fail.
    for (const char* name : {"", "english", "ENGLISH", "English ", "Klingon", "10"}) {
        // Dutch is a marker that none of the inputs names, so finding it afterwards proves a
        // failed parse leaves the output untouched.
        SystemLanguage parsed = SystemLanguage::Dutch;
        EXPECT_FALSE(TryParseSystemLanguage(name, parsed)) << '"' << name << '"';
        EXPECT_EQ(parsed, SystemLanguage::Dutch) << "changed by a failed parse of " << name;
    }
    // 43 is one past Unknown and -1 is one below the first value, so both edges of the range are
    // covered.
    EXPECT_TRUE(SystemLanguageName(static_cast<SystemLanguage>(43)).empty());
    EXPECT_TRUE(SystemLanguageName(static_cast<SystemLanguage>(-1)).empty());
}

// The code before the first separator decides, in either letter case: "EN_us" gives English and
// "de_DE@euro" gives German. Chinese also depends on what follows, so "zh_TW.UTF-8" is Traditional
// while a bare "zh" stays plain Chinese. A full word such as "english" is not a code and gives
// Unknown.
TEST(SystemLanguageFromLocale, MapsTheLanguageCode) {
    const struct {
        const char* locale;
        SystemLanguage expected;
    } rows[] = {
        {"en_GB.UTF-8", SystemLanguage::English},
        {"en", SystemLanguage::English},
        {"EN_us", SystemLanguage::English},
        {"fr_FR.UTF-8", SystemLanguage::French},
        {"de_DE@euro", SystemLanguage::German},
        {"pt_BR", SystemLanguage::Portuguese},
        {"nb_NO.UTF-8", SystemLanguage::Norwegian},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"iw_IL", SystemLanguage::Hebrew},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"zh", SystemLanguage::Chinese},
        {"C", SystemLanguage::Unknown},
        {"C.UTF-8", SystemLanguage::Unknown},
        {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},
        {"english", SystemLanguage::Unknown},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(LanguageFromLocale(row.locale), row.expected) << '"' << row.locale << '"';
    }
}

TEST(SystemLanguageFromLocale, ReadsLang) {
    {
        // Each block restores LANG before the next one starts. Getting 10 here and 42 below also
        // shows that the language is read again on each call, not cached.
        LangScope lang("en_GB.UTF-8");
        EXPECT_EQ(static_cast<int>(Application::systemLanguage()), 10);
    }
    {
        LangScope lang("C");
        EXPECT_EQ(static_cast<int>(Application::systemLanguage()), 42);
    }
    {
        LangScope lang(nullptr);
        EXPECT_EQ(Application::systemLanguage(), SystemLanguage::Unknown);
    }
}

TEST(ApplicationSettings, AreResetWithStaticState) {
    // Every setting is first moved away from its default, otherwise the checks after the reset
    // would pass even if the reset did nothing.
    Application::SetPlaying(false);
    Application::SetTargetFrameRate(30);
    Application::SetMobilePlatform(true);
    Application::SetBackgroundLoadingPriority(ThreadPriority::High);
    Application::OpenURL("https://example.org/");
    ResetStaticState();
    EXPECT_TRUE(Application::isPlaying());
    EXPECT_EQ(Application::targetFrameRate(), -1);
    EXPECT_FALSE(Application::isMobilePlatform());
    EXPECT_EQ(Application::backgroundLoadingPriority(), ThreadPriority::BelowNormal);
    EXPECT_TRUE(Application::openedUrls().empty());
    EXPECT_EQ(Application::platform(), RuntimePlatform::LinuxPlayer);
}

TEST(ApplicationQuit, FinishesTheFrameThenQuitsEveryComponentThenDestroysEverything) {
    TestWorld world;
    Trace().clear();
    world.Spawn("A", [](GameObject& go) { go.AddComponent<QuitProbe>()->label = "a"; });
    auto b = world.Spawn("B", [](GameObject& go) { go.AddComponent<QuitProbe>()->label = "b"; })
                 ->GetComponent<QuitProbe>();
    // One ordinary frame runs first, so that anything recorded at start-up is cleared away before
    // the quitting frame.
    world.Step();
    // The second component asks to quit, after the first has already updated, so both LateUpdate
    // entries show that the frame is completed.
    b->quitInUpdate = true;
    EXPECT_FALSE(Application::isQuitting()) << "quitting is only true during the quit sequence";
    Trace().clear();

    world.Step();
    // All OnApplicationQuit calls come before the first OnDisable, so a component can still reach
    // the others while quitting. Teardown then goes object by object: "a" is disabled and
    // destroyed before "b" is disabled.
    EXPECT_EQ(Trace(), (Strings{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate",
                                "a.OnApplicationQuit(quitting)", "b.OnApplicationQuit(quitting)",
                                "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
    EXPECT_TRUE(world.engine().hasQuit());

    Trace().clear();
    world.Step();
    EXPECT_TRUE(Trace().empty()) << "no frame runs after the quit";
}

TEST(ApplicationPlaying, SwitchingOffChangesNothingElse) {
    TestWorld world;
    EXPECT_TRUE(Application::isPlaying());
    auto counter =
        world.Spawn("C", [](GameObject& go) { go.AddComponent<Counter>(); })->GetComponent<Counter>();
    world.SetPlaying(false);
    // Three steps must give three updates although the playing flag is off: the flag is only
    // reported and does not stop the frame loop.
    world.Step(3);
    EXPECT_FALSE(Application::isPlaying());
    EXPECT_EQ(counter->updates, 3);
}

TEST(ApplicationOpenUrl, RecordsEveryTextExactly) {
    TestWorld world;
    // The list holds a space, an empty text, a non-URL and a duplicate, so any escaping, filtering
    // or merging would break the comparison.
    const Strings urls = {"https://example.org/path?q=a b", "", "not a url",
                          "https://example.org/path?q=a b"};
    for (const std::string& url : urls) Application::OpenURL(url);
    EXPECT_EQ(world.openedUrls(), urls);
}

TEST(ApplicationPaths, PersistentDataIsAFreshFolderPerWorldAndGoesWithIt) {
    std::string first;
    {
        TestWorld world;
        // The path is copied out of the block because it is needed after the world, and the folder
        // with it, is gone.
        first = Application::persistentDataPath();
        EXPECT_EQ(first, world.dataRoot() + "/persistent");
        ASSERT_TRUE(std::filesystem::is_directory(first));
        EXPECT_TRUE(std::filesystem::is_empty(first));
        // The file makes the folder non-empty, so its removal has to be recursive. The temporary
        // stream closes at the end of this statement, before the world is destroyed.
        std::ofstream(first + "/save.dat") << "x";
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    TestWorld second;
    EXPECT_NE(Application::persistentDataPath(), first);
    EXPECT_TRUE(std::filesystem::is_empty(Application::persistentDataPath()));
}

TEST(ApplicationPaths, DataPathIsTheExecutablesFolder) {
    // The test binary must keep the name test_eng_core, and the path is expected without needing a
    // trailing slash.
    EXPECT_TRUE(std::filesystem::is_regular_file(Application::dataPath() + "/test_eng_core"))
        << Application::dataPath();
}

}  // namespace
}  // namespace eng::test
