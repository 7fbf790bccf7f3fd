/*
 * Answers questions about the running program: its settings, its quit state, the system's language
 * and its folders. The settings live in one ApplicationState reached through State(), so a reset
 * of static state returns them together to the defaults written in that struct. Quit requests and
 * the quitting flag belong to the current engine and are not stored here. The language goes from
 * LANG through LanguageFromLocale, which looks the code up in a table and lets ChineseVariant
 * settle the script.
 */
#include "engine/core/Application.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "eng/BuildInfo.h"
#include "engine/core/DataPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/StaticState.h"

namespace eng {

namespace {

struct ApplicationState {
    bool playing = true;
    int targetFrameRate = -1;
    std::vector<std::string> openedUrls;
    bool mobile = false;
    ThreadPriority backgroundLoadingPriority = ThreadPriority::BelowNormal;
};

// Made on first use and shared by the accessors below. openedUrls hands out a reference into it,
// so the strings may move at the next OpenURL.
ApplicationState& State() {
    static StaticState<ApplicationState> state;
    return *state;
}

// Indexed by value: the enumeration runs from 0 without gaps.
constexpr std::array<std::string_view, 43> kLanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};
// 42 + 1 = 43 names. This catches a missing or extra name but not two swapped ones, so the table
// must be edited in enumeration order.
static_assert(kLanguageNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

// Codes are written in lower case, because LanguageFromLocale lowers its input before comparing.
// Several codes may lead to one language.
struct LanguageCode {
    std::string_view code;
    SystemLanguage language;
};

// ISO 639 codes, including the older ones some systems still use (iw, in).
constexpr LanguageCode kLanguageCodes[] = {
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
    {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"zh", SystemLanguage::Chinese},       {"cs", SystemLanguage::Czech},
    {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},
    {"fo", SystemLanguage::Faroese},       {"fi", SystemLanguage::Finnish},
    {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},
    {"iw", SystemLanguage::Hebrew},        {"hu", SystemLanguage::Hungarian},
    {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},
    {"ja", SystemLanguage::Japanese},      {"ko", SystemLanguage::Korean},
    {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},
    {"nn", SystemLanguage::Norwegian},     {"pl", SystemLanguage::Polish},
    {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian},
    {"sr", SystemLanguage::SerboCroatian}, {"hr", SystemLanguage::SerboCroatian},
    {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},
    {"sv", SystemLanguage::Swedish},       {"th", SystemLanguage::Thai},
    {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

// Chinese splits by script: the territory or script part of the locale decides.
SystemLanguage ChineseVariant(std::string_view rest) {
    // Prefixes are compared because a codeset or territory may follow: "TW.UTF-8" becomes
    // "tw.utf-8" and gives ChineseTraditional, while "Hans-HK" is decided by its script and gives
    // ChineseSimplified.
    const std::string r = LowerCopy(rest);
    if (r.starts_with("hans") || r.starts_with("cn") || r.starts_with("sg")) {
        return SystemLanguage::ChineseSimplified;
    }
    if (r.starts_with("hant") || r.starts_with("tw") || r.starts_with("hk") || r.starts_with("mo")) {
        return SystemLanguage::ChineseTraditional;
    }
    // Reached when nothing decides the script, as for "zh.UTF-8", where the rest is "utf-8".
    return SystemLanguage::Chinese;
}

}  // namespace

std::string_view SystemLanguageName(SystemLanguage language) {
    const int index = static_cast<int>(language);
    // An enumeration variable can hold a cast integer outside the named values, so -1 or 43 must
    // not reach the array.
    if (index < 0 || index >= static_cast<int>(kLanguageNames.size())) return {};
    return kLanguageNames[static_cast<std::size_t>(index)];
}

// The index found is the enumerator's value. "Unknown" is in the table too, so true does not by
// itself mean a real language.
bool TryParseSystemLanguage(std::string_view name, SystemLanguage& out) {
    for (std::size_t i = 0; i < kLanguageNames.size(); ++i) {
        if (kLanguageNames[i] == name) {
            out = static_cast<SystemLanguage>(i);
            return true;
        }
    }
    return false;
}

SystemLanguage LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]; "zh-Hant" style separators too.
    const std::size_t end = locale.find_first_of("_-.@");
    // When no separator is found, end is npos and substr takes the whole text: "C" becomes "c",
    // which matches no entry. For "pt_BR.UTF-8" end is 2 and the code is "pt".
    const std::string code = LowerCopy(locale.substr(0, end));
    // npos + 1 would wrap to 0 and make the whole locale the rest, so that case gets an empty
    // view.
    const std::string_view rest = end == std::string_view::npos ? std::string_view{} : locale.substr(end + 1);
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.code != code) continue;
        return entry.language == SystemLanguage::Chinese ? ChineseVariant(rest) : entry.language;
    }
    return SystemLanguage::Unknown;
}

bool Application::isPlaying() { return State().playing; }

void Application::SetPlaying(bool playing) { State().playing = playing; }

bool Application::isQuitting() {
    const Engine* engine = Engine::currentOrNull();
    return engine != nullptr && engine->isQuitting();
}

void Application::Quit() {
    if (Engine* engine = Engine::currentOrNull()) engine->RequestQuit();
}

int Application::targetFrameRate() { return State().targetFrameRate; }

void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }

void Application::OpenURL(std::string_view url) { State().openedUrls.emplace_back(url); }

const std::vector<std::string>& Application::openedUrls() { return State().openedUrls; }

SystemLanguage Application::systemLanguage() {
    const char* lang = std::getenv("LANG");
    // getenv gives null for an unset variable, and a string_view must not be built from a null
    // pointer.
    return LanguageFromLocale(lang != nullptr ? lang : "");
}

RuntimePlatform Application::platform() { return RuntimePlatform::LinuxPlayer; }

bool Application::isMobilePlatform() { return State().mobile; }

void Application::SetMobilePlatform(bool mobile) { State().mobile = mobile; }

ThreadPriority Application::backgroundLoadingPriority() { return State().backgroundLoadingPriority; }

void Application::SetBackgroundLoadingPriority(ThreadPriority priority) {
    State().backgroundLoadingPriority = priority;
}

std::string Application::version() { return build::kVersion; }

std::string Application::productName() { return "platformer"; }

std::string Application::persistentDataPath() {
    std::string path = DataPaths::persistentDataPath();
    // A failure shows when something is written there, with the path in the error.
    std::error_code ignored;
    // The error_code form reports failure without throwing, and an existing folder is not an
    // error; the path is returned either way.
    std::filesystem::create_directories(path, ignored);
    return path;
}

std::string Application::dataPath() {
    std::error_code error;
    // On Linux this link names the running executable, so /opt/game/run gives /opt/game whatever
    // the working directory is.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the working directory stands in; if that fails too, the result
    // is an empty string.
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

}  // namespace eng
