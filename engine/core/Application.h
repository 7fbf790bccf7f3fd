#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// Languages the system can report. The names are used as folder names and stored preferences, so
/// names and values never change.
enum class SystemLanguage : int {
    Afrikaans = 0,
    Arabic = 1,
    Basque = 2,
    Belarusian = 3,
    Bulgarian = 4,
    Catalan = 5,
    Chinese = 6,
    Czech = 7,
    Danish = 8,
    Dutch = 9,
    English = 10,
    Estonian = 11,
    Faroese = 12,
    Finnish = 13,
    French = 14,
    German = 15,
    Greek = 16,
    Hebrew = 17,
    Hungarian = 18,
    Icelandic = 19,
    Indonesian = 20,
    Italian = 21,
    Japanese = 22,
    Korean = 23,
    Latvian = 24,
    Lithuanian = 25,
    Norwegian = 26,
    Polish = 27,
    Portuguese = 28,
    Romanian = 29,
    Russian = 30,
    SerboCroatian = 31,
    Slovak = 32,
    Slovenian = 33,
    Spanish = 34,
    Swedish = 35,
    Thai = 36,
    Turkish = 37,
    Ukrainian = 38,
    Vietnamese = 39,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

/// The enumerator's name ("English"); empty for a value outside the enumeration.
std::string_view SystemLanguageName(SystemLanguage language);
/// The language of that exact name (case-sensitive); false and `out` unchanged otherwise.
bool TryParseSystemLanguage(std::string_view name, SystemLanguage& out);
/// The language of a POSIX locale name such as "en_GB.UTF-8"; "C", "POSIX", empty and unknown codes
/// give Unknown.
SystemLanguage LanguageFromLocale(std::string_view locale);

enum class RuntimePlatform {
    LinuxPlayer,
    LinuxEditor,
    WindowsPlayer,
    WindowsEditor,
    OSXPlayer,
    OSXEditor,
    Android,
    IPhonePlayer,
    WebGLPlayer,
};

/// Priority of background loading work, kept for the loaders that read it.
enum class ThreadPriority { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

/// The running application: play state, quit, frame rate, URLs, language, platform and paths. The
/// per-run settings are static state, reset by ResetStaticState().
class Application {
public:
    /// True at run time; tests switch it off for edit-mode branches, which changes nothing else.
    static bool isPlaying();
    static void SetPlaying(bool playing);

    /// True while the quit sequence runs (OnApplicationQuit and the final destruction).
    static bool isQuitting();
    /// Asks the current engine to quit once the current frame has finished; no engine, no effect.
    static void Quit();

    /// Frames a second the real loop holds; -1 (the default) or any value <= 0 is unlimited. Stepped
    /// frames (tests, fixed-step runs) ignore it.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    /// Records the text exactly as given (empty included). Nothing is opened here.
    static void OpenURL(std::string_view url);
    /// Every OpenURL text since the last reset, in call order.
    static const std::vector<std::string>& openedUrls();

    /// From the LANG environment variable, read at each call.
    static SystemLanguage systemLanguage();

    static RuntimePlatform platform();
    /// False on desktop; tests may set it.
    static bool isMobilePlatform();
    static void SetMobilePlatform(bool mobile);

    static ThreadPriority backgroundLoadingPriority();
    static void SetBackgroundLoadingPriority(ThreadPriority priority);

    static std::string version();
    static std::string productName();

    /// `<data root>/persistent`, created when missing.
    static std::string persistentDataPath();
    /// The folder holding the running executable.
    static std::string dataPath();
};

}  // namespace eng
