// Kills the headless game with SIGKILL, again and again, and checks after every kill that its progress
// save survived: absent, or loading without a warning and holding the banked points from before the
// killed run or from the completion of any of its levels; and that the run after the kill leaves no temporary
// file.
//
// Two kinds of instant: at every system call the game makes on its save folder or its last frame's
// picture (opening, writing, syncing, renaming, reading; found by tracing the game), entry and exit, so
// the saves, the loads and a picture are cut at each of their steps; and at random instants spread over
// a whole run. Every picture left must be whole. Without the
// right to trace (some sandboxes refuse it), every kill is at a random instant.
//
// Usage: save_kill_test GAME WORK [--kills N] [--jobs N] [--seed N]
//   GAME   the game executable; WORK a scratch folder (emptied first).
//   --kills at least this many kills (default 200; SAVE_KILL_TEST_KILLS overrides it, for longer runs
//           by hand): one at each traced stop, then at random instants until there are enough, a
//           quarter of them at least. --jobs runs that many series side by side (default: up to 4).
// Prints the figures (kills, where they landed, the states found after them) and exits 0 when every
// check held, 1 otherwise.
#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSaveFolder = "persistent/SaveData/GameProgress";
constexpr const char* kSaveName = "GameProgress.save";
// Kills per data folder before a fresh one, so every series starts with no save.
constexpr int kSeriesLength = 8;

// What each level of a whole replay banks at its completion, in order, read from the summary of the
// first survey run ("level NAME: time ..., points N, ..."). Set before the jobs start.
std::vector<int> gLevelPoints;

int ReplayPoints() {
    int total = 0;
    for (const int points : gLevelPoints) total += points;
    return total;
}

std::vector<int> ParseLevelPoints(const std::string& text) {
    std::vector<int> points;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("level ") || line.starts_with("levels ")) continue;
        const std::size_t at = line.find(", points ");
        if (at != std::string::npos) points.push_back(std::atoi(line.c_str() + at + 9));
    }
    return points;
}

struct Options {
    std::string game;
    fs::path work;
    int kills = 200;
    int jobs = 0;
    unsigned seed = 1;
};

// ---- child processes ----------------------------------------------------------------------------

struct Command {
    std::vector<std::string> args;
    fs::path output;  // stdout and stderr go here
};

// Starts the command; with `traced` the child asks to be traced and stops at its exec. Only
// async-signal-safe calls run between fork and exec.
pid_t Start(const Command& command, bool traced) {
    std::vector<char*> argv;
    for (const std::string& arg : command.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // No display, so the game is headless whatever the machine has.
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string_view text = *variable;
        if (!text.starts_with("DISPLAY=") && !text.starts_with("WAYLAND_DISPLAY=")) envp.push_back(*variable);
    }
    envp.push_back(nullptr);
    const std::string output = command.output.string();
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
    }
    if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
}

// Waits for the end of a child; its exit status, or 128 + the signal that ended it.
int Reap(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- tracing ------------------------------------------------------------------------------------

// The system calls that name a path, with the index of the path argument (a second for renames).
struct PathCall {
    long nr;
    int path;
    int second;
};
const PathCall kPathCalls[] = {
#ifdef SYS_open
    {SYS_open, 0, -1},
#endif
#ifdef SYS_stat
    {SYS_stat, 0, -1},
#endif
#ifdef SYS_lstat
    {SYS_lstat, 0, -1},
#endif
#ifdef SYS_unlink
    {SYS_unlink, 0, -1},
#endif
#ifdef SYS_mkdir
    {SYS_mkdir, 0, -1},
#endif
#ifdef SYS_rename
    {SYS_rename, 0, 1},
#endif
#ifdef SYS_access
    {SYS_access, 0, -1},
#endif
    {SYS_openat, 1, -1},    {SYS_newfstatat, 1, -1}, {SYS_unlinkat, 1, -1},
    {SYS_mkdirat, 1, -1},   {SYS_renameat, 1, 3},    {SYS_renameat2, 1, 3},
    {SYS_faccessat, 1, -1}, {SYS_statx, 1, -1},      {SYS_fchmodat, 1, -1},
};
// The calls on a descriptor, whose first argument is the descriptor.
const long kDescriptorCalls[] = {SYS_read,  SYS_write,  SYS_pread64, SYS_pwrite64,   SYS_fsync, SYS_fdatasync,
                                 SYS_close, SYS_fchmod, SYS_fstat,   SYS_getdents64, SYS_lseek};

const char* CallName(long nr) {
    static const std::map<long, const char*> names = {
#ifdef SYS_open
        {SYS_open, "open"},
#endif
#ifdef SYS_stat
        {SYS_stat, "stat"},
#endif
#ifdef SYS_lstat
        {SYS_lstat, "lstat"},
#endif
#ifdef SYS_unlink
        {SYS_unlink, "unlink"},
#endif
#ifdef SYS_mkdir
        {SYS_mkdir, "mkdir"},
#endif
#ifdef SYS_rename
        {SYS_rename, "rename"},
#endif
#ifdef SYS_access
        {SYS_access, "access"},
#endif
        {SYS_openat, "openat"},    {SYS_newfstatat, "stat"}, {SYS_unlinkat, "unlink"},
        {SYS_mkdirat, "mkdir"},    {SYS_renameat, "rename"}, {SYS_renameat2, "rename"},
        {SYS_faccessat, "access"}, {SYS_statx, "stat"},      {SYS_fchmodat, "chmod"},
        {SYS_read, "read"},        {SYS_write, "write"},     {SYS_pread64, "read"},
        {SYS_pwrite64, "write"},   {SYS_fsync, "fsync"},     {SYS_fdatasync, "fsync"},
        {SYS_close, "close"},      {SYS_fchmod, "chmod"},    {SYS_fstat, "stat"},
        {SYS_getdents64, "list"},  {SYS_lseek, "seek"},
    };
    const auto it = names.find(nr);
    return it == names.end() ? "other" : it->second;
}

// Follows a traced game through its system calls and counts the stops (entries and exits) of those
// that touch the save folder or the last frame's picture: the paths, and the descriptors opened on them.
class SaveCallCounter {
public:
    explicit SaveCallCounter(pid_t pid)
        : _mem(open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY)) {}
    ~SaveCallCounter() {
        if (_mem >= 0) close(_mem);
    }
    SaveCallCounter(const SaveCallCounter&) = delete;
    SaveCallCounter& operator=(const SaveCallCounter&) = delete;

    // Whether this stop is one of those; `what` names it ("rename entry").
    bool Touches(const __ptrace_syscall_info& info, std::string& what) {
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
            _nr = static_cast<long>(info.entry.nr);
            _pending = false;
            _fd = -1;
            for (const PathCall& call : kPathCalls) {
                if (call.nr != _nr) continue;
                _pending = Related(info.entry.args[call.path]) ||
                           (call.second >= 0 && Related(info.entry.args[call.second]));
                break;
            }
            if (!_pending && std::find(std::begin(kDescriptorCalls), std::end(kDescriptorCalls), _nr) !=
                                 std::end(kDescriptorCalls)) {
                _fd = static_cast<int>(info.entry.args[0]);
                _pending = _fds.contains(_fd);
            }
            what = std::string(CallName(_nr)) + " entry";
            return _pending;
        }
        if (info.op != PTRACE_SYSCALL_INFO_EXIT) return false;
        const bool touched = _pending;
        if (touched &&
            (_nr == SYS_openat
#ifdef SYS_open
             || _nr == SYS_open
#endif
             ) &&
            !info.exit.is_error) {
            _fds.insert(static_cast<int>(info.exit.rval));
        }
        if (touched && _nr == SYS_close) _fds.erase(_fd);
        _pending = false;
        what = std::string(CallName(_nr)) + " exit";
        return touched;
    }

private:
    bool Related(std::uint64_t address) {
        if (_mem < 0 || address == 0) return false;
        char buffer[4097] = {};
        const ssize_t n = pread(_mem, buffer, 4096, static_cast<off_t>(address));
        if (n <= 0) return false;
        buffer[n] = '\0';
        // The save folder, and the last frame's picture (not the scene pictures), written as the save is.
        return std::strstr(buffer, "GameProgress") != nullptr || std::strstr(buffer, "/shot.png") != nullptr;
    }

    int _mem;
    long _nr = -1;
    bool _pending = false;
    int _fd = -1;
    std::set<int> _fds;
};

struct TracedRun {
    bool traceable = true;
    bool killed = false;
    int stops = 0;      // stops on the save folder or the picture
    std::string where;  // the stop killed at
};

// Runs the command traced and kills it at its `target`-th stop on the save folder or the picture (from 0);
// a negative target only counts.
TracedRun RunTraced(const Command& command, int target) {
    TracedRun run;
    const pid_t pid = Start(command, true);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFSTOPPED(status)) {
        // The child could not ask to be traced (exit 126), or did not stop at its exec.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 126) run.traceable = false;
        if (!WIFEXITED(status) && !WIFSIGNALED(status)) Reap(pid);
        return run;
    }
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    SaveCallCounter counter(pid);
    int signal = 0;
    while (true) {
        if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal) != 0) break;
        signal = 0;
        if (waitpid(pid, &status, 0) < 0) break;
        if (WIFEXITED(status) || WIFSIGNALED(status)) return run;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) continue;
        std::string what;
        if (!counter.Touches(info, what)) continue;
        if (run.stops++ == target) {
            kill(pid, SIGKILL);
            run.killed = true;
            run.where = what;
            break;
        }
    }
    Reap(pid);
    return run;
}

// ---- the checks ---------------------------------------------------------------------------------

struct Figures {
    int kills = 0;
    int tracedKills = 0;
    int timedKills = 0;
    int endedBeforeKill = 0;
    int absent = 0;
    int oldPoints = 0;
    int newPoints = 0;
    int temporariesLeft = 0;
    int pictures = 0;
    std::map<std::string, int> killedAt;
    std::vector<std::string> failures;

    void Add(const Figures& other) {
        kills += other.kills;
        tracedKills += other.tracedKills;
        timedKills += other.timedKills;
        endedBeforeKill += other.endedBeforeKill;
        absent += other.absent;
        oldPoints += other.oldPoints;
        newPoints += other.newPoints;
        temporariesLeft += other.temporariesLeft;
        pictures += other.pictures;
        for (const auto& [where, count] : other.killedAt) killedAt[where] += count;
        failures.insert(failures.end(), other.failures.begin(), other.failures.end());
    }
};

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool IsTemporary(const std::string& name) { return name.find(".tmp-") != std::string::npos; }

// A picture is whole: the signature, and the end chunk last.
bool IsWholePng(const std::string& bytes) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    static const std::string end("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.size() > signature.size() + end.size() &&
           bytes.compare(0, signature.size(), signature) == 0 &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

class Worker {
public:
    Worker(const Options& options, int index)
        : _options(options), _folder(options.work / ("job-" + std::to_string(index))) {}

    // A full run that is not killed: the banked points a completion adds, and a check that runs finish.
    void Finish(Figures& figures, const std::string& when) {
        const Command run = GameRun();
        const int status = Reap(Start(run, false));
        if (status != 0)
            Fail(figures, when + ": a whole run exited with " + std::to_string(status), run.output);
        if (gLevelPoints.empty()) gLevelPoints = ParseLevelPoints(ReadFile(run.output));
        _banked = _banked.value_or(0) + ReplayPoints();
        CheckFolders(figures, when + ", after a whole run", false);
    }

    void NewSeries() {
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
        fs::create_directories(_folder);
        _banked.reset();
        ++_series;
    }

    // One kill at the traced stop, or (target < 0) at `delay` seconds; false when the run ended first.
    bool Kill(Figures& figures, int target, double delay) {
        if (_killsInSeries++ % kSeriesLength == 0) NewSeries();
        const Command run = GameRun();
        bool killed = false;
        if (target >= 0) {
            const TracedRun traced = RunTraced(run, target);
            killed = traced.killed;
            if (killed) {
                ++figures.tracedKills;
                ++figures.killedAt[traced.where];
            }
        } else {
            const pid_t pid = Start(run, false);
            const timespec pause{static_cast<time_t>(delay),
                                 static_cast<long>((delay - static_cast<long>(delay)) * 1e9)};
            nanosleep(&pause, nullptr);
            killed = kill(pid, SIGKILL) == 0 && Reap(pid) == 128 + SIGKILL;
            if (killed) ++figures.timedKills;
        }
        if (!killed) {
            ++figures.endedBeforeKill;
            _banked = _banked.value_or(0) + ReplayPoints();
            CheckFolders(figures, Where(target, delay) + ", a run that was not killed", false);
            return false;
        }
        ++figures.kills;
        const std::string where = Where(target, delay);

        // What the kill left, before anything else runs.
        const fs::path saves = _folder / "data" / kSaveFolder;
        for (const std::string& name : Names(saves)) {
            if (name == kSaveName) continue;
            if (IsTemporary(name) && name.starts_with(std::string(kSaveName) + ".tmp-")) {
                ++figures.temporariesLeft;
                continue;
            }
            Fail(figures, where + ": the kill left '" + name + "' beside the save", {});
        }
        const bool present = fs::exists(saves / kSaveName);
        if (!present && _banked) Fail(figures, where + ": the save is gone", {});

        // The following run loads the save: no warning, and the points from before or after the run.
        const Command check = CheckRun();
        const int status = Reap(Start(check, false));
        const std::string text = ReadFile(check.output);
        if (status != 0)
            Fail(figures, where + ": the following run exited with " + std::to_string(status), check.output);
        for (const char* tag : {"[warning]", "[error]", "[exception]", "[assert]"}) {
            if (text.find(tag) != std::string::npos)
                Fail(figures, where + ": the following run logged " + tag, check.output);
        }
        // The start screen saves what it loaded, so a run writes the old points first, then the new.
        const std::optional<int> loaded = LoadedPoints(text);
        const int oldPoints = _banked.value_or(0);
        if (!present) {
            ++figures.absent;
        } else if (!loaded) {
            Fail(figures, where + ": the following run did not report its banked points", check.output);
        } else if (*loaded == oldPoints) {
            ++figures.oldPoints;
        } else {
            // Each level's completion saves: the points after any number of the run's levels.
            std::string expected = std::to_string(oldPoints);
            int after = oldPoints;
            bool found = false;
            for (const int points : gLevelPoints) {
                after += points;
                expected += " or " + std::to_string(after);
                found = found || *loaded == after;
            }
            if (found) {
                ++figures.newPoints;
            } else {
                Fail(figures,
                     where + ": the save holds " + std::to_string(*loaded) + " banked points, expected " +
                         expected,
                     check.output);
            }
        }
        // The following run saved what it loaded.
        _banked = loaded.value_or(0);
        CheckFolders(figures, where + ", after the following run", true);
        return true;
    }

    int series() const { return _series; }

private:
    Command GameRun() const {
        return {{_options.game, "--headless", "--data-dir", (_folder / "data").string(), "--screenshot",
                 (_folder / "shot.png").string()},
                _folder / "run.txt"};
    }
    Command CheckRun() const {
        return {{_options.game, "--headless", "--frames", "2", "--data-dir", (_folder / "data").string(),
                 "--screenshot", (_folder / "check.png").string()},
                _folder / "check.txt"};
    }

    std::string Where(int target, double delay) const {
        std::ostringstream text;
        text << "series " << _series << ", ";
        if (target >= 0) {
            text << "kill at traced stop " << target;
        } else {
            text << "kill after " << delay << " s";
        }
        return text.str();
    }

    static std::optional<int> LoadedPoints(const std::string& text) {
        const std::string key = "[log] Banked points: ";
        const std::size_t at = text.find(key);
        if (at == std::string::npos) return std::nullopt;
        return std::atoi(text.c_str() + at + key.size());
    }

    // No temporary file beside the save (when `saveOnly`, the pictures may still have a killed run's);
    // every picture whole.
    void CheckFolders(Figures& figures, const std::string& where, bool saveOnly) {
        for (const std::string& name : Names(_folder / "data" / kSaveFolder)) {
            if (name != kSaveName) Fail(figures, where + ": '" + name + "' is left beside the save", {});
        }
        for (const std::string& name : Names(_folder)) {
            if (IsTemporary(name)) {
                if (!saveOnly)
                    Fail(figures, where + ": the picture's temporary file '" + name + "' is left", {});
                continue;
            }
            if (!name.ends_with(".png")) continue;
            ++figures.pictures;
            if (!IsWholePng(ReadFile(_folder / name)))
                Fail(figures, where + ": the picture '" + name + "' is torn", {});
        }
    }

    void Fail(Figures& figures, const std::string& what, const fs::path& output) {
        std::string text = what;
        if (!output.empty()) text += "\n--- output:\n" + ReadFile(output);
        figures.failures.push_back(text);
    }

    const Options& _options;
    fs::path _folder;
    std::optional<int> _banked;  // the saved banked points; none while there is no save
    int _killsInSeries = 0;
    int _series = 0;
};

bool ParseArgs(int argc, char** argv, Options& options) {
    if (argc < 3) return false;
    options.game = argv[1];
    options.work = argv[2];
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--kills") {
            options.kills = value;
        } else if (name == "--jobs") {
            options.jobs = value;
        } else if (name == "--seed") {
            options.seed = static_cast<unsigned>(value);
        } else {
            return false;
        }
    }
    if (const char* kills = std::getenv("SAVE_KILL_TEST_KILLS"); kills != nullptr && std::atoi(kills) > 0) {
        options.kills = std::atoi(kills);
    }
    if (options.jobs <= 0)
        options.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    return options.kills > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseArgs(argc, argv, options)) {
        std::fprintf(stderr, "usage: save_kill_test GAME WORK [--kills N] [--jobs N] [--seed N]\n");
        return 2;
    }
    std::error_code ignored;
    fs::remove_all(options.work, ignored);
    fs::create_directories(options.work);
    const auto started = std::chrono::steady_clock::now();

    // A survey: how long a whole run takes, and how many stops on the save folder and picture a run
    // with a save makes (the second run of a folder).
    Figures survey;
    Worker surveyor(options, 0);
    surveyor.NewSeries();
    surveyor.Finish(survey, "the first survey run");
    const auto before = std::chrono::steady_clock::now();
    const Command traced = {
        {options.game, "--headless", "--data-dir", (options.work / "job-0" / "data").string(), "--screenshot",
         (options.work / "job-0" / "shot.png").string()},
        options.work / "job-0" / "survey.txt"};
    const TracedRun counted = RunTraced(traced, -1);
    const double runSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
    if (survey.failures.empty() && gLevelPoints.empty())
        survey.failures.push_back("the first survey run printed no level's points");
    if (!survey.failures.empty()) {
        std::fprintf(stderr, "save kill test: the survey runs failed:\n%s\n",
                     survey.failures.front().c_str());
        return 1;
    }
    const int savePoints = counted.traceable ? counted.stops : 0;
    if (!counted.traceable) {
        std::printf("save kill test: tracing is not permitted here, so every kill is at a random instant\n");
    } else if (savePoints == 0) {
        std::fprintf(stderr, "save kill test: the traced run made no call on its save folder\n");
        return 1;
    }

    // The plan: every one of those stops, then random instants over a run, until enough kills and at
    // least a quarter of them at random instants.
    std::atomic<int> next{0};
    std::atomic<int> kills{0};
    std::atomic<int> timedKills{0};
    std::mutex mutex;
    Figures total;
    std::vector<std::thread> jobs;
    std::vector<int> seriesCounts(static_cast<std::size_t>(options.jobs), 0);
    for (int job = 0; job < options.jobs; ++job) {
        jobs.emplace_back([&, job] {
            Worker worker(options, job + 1);
            std::mt19937 random(options.seed * 7919u + static_cast<unsigned>(job));
            std::uniform_real_distribution<double> instant(0.0, runSeconds * 0.9);
            Figures figures;
            while (figures.failures.size() < 20) {
                const int plan = next++;
                if (plan < savePoints) {
                    if (worker.Kill(figures, plan, 0.0)) ++kills;
                } else if (kills.load() < options.kills || timedKills.load() < options.kills / 4) {
                    if (worker.Kill(figures, -1, instant(random))) {
                        ++kills;
                        ++timedKills;
                    }
                } else {
                    break;  // only kills already made are counted, so the total reaches the aim
                }
            }
            worker.Finish(figures, "the closing run");
            std::lock_guard lock(mutex);
            total.Add(figures);
            seriesCounts[static_cast<std::size_t>(job)] = worker.series();
        });
    }
    for (std::thread& job : jobs) job.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    int series = 0;
    for (const int count : seriesCounts) series += count;
    std::printf(
        "save kill test: %d kills with SIGKILL (%d at calls on the save folder or picture, %d at random "
        "instants "
        "within %.2f s), %d runs ended before their kill, %d data folders, %d jobs, %.1f s\n",
        total.kills, total.tracedKills, total.timedKills, runSeconds * 0.9, total.endedBeforeKill, series,
        options.jobs, seconds);
    std::printf(
        "  the save after a kill: absent %d, old banked points %d, new banked points %d; temporary "
        "files a kill left beside it (removed by the next run) %d; pictures checked whole %d\n",
        total.absent, total.oldPoints, total.newPoints, total.temporariesLeft, total.pictures);
    if (!total.killedAt.empty()) {
        std::printf("  killed at (%d such stops in a run):", savePoints);
        const char* separator = " ";
        for (const auto& [where, count] : total.killedAt) {
            std::printf("%s%s %d", separator, where.c_str(), count);
            separator = ", ";
        }
        std::printf("\n");
    }
    if (total.kills < options.kills) {
        total.failures.push_back("only " + std::to_string(total.kills) + " kills of " +
                                 std::to_string(options.kills));
    }
    for (std::size_t i = 0; i < total.failures.size() && i < 10; ++i) {
        std::printf("FAILED: %s\n", total.failures[i].c_str());
    }
    if (!total.failures.empty()) {
        std::printf("save kill test: %zu failures\n", total.failures.size());
        return 1;
    }
    fs::remove_all(options.work, ignored);
    return 0;
}
