// Proves the writer and the reader against Mono's formatter, both ways, for every shape: Mono's file
// read by us and ours read by Mono give the same dump, and the two files are byte-identical where the
// sample repeats no string.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/StaticState.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "tests/engine/persist/nrbf/TestRecords.h"

// POSIX leaves it to the program to declare this variable; passing it to posix_spawn gives the
// child the same environment as the test.
extern char** environ;

#ifndef ENG_MONO_PATH
// An empty default keeps the file compiling when the build sets no path; SetUp then skips the
// tests rather than failing them.
#define ENG_MONO_PATH ""
#endif
#ifndef ENG_INTEROP_EXE
#define ENG_INTEROP_EXE ""
#endif

namespace eng::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct RunResult {
    int status = -1;    // the exit status, or -1 when the program did not exit normally
    std::string out;    // standard output
    std::string error;  // standard error
};

// Runs the program with the arguments, no shell between; stdout is collected, stderr goes to `errorFile`.
RunResult RunProgram(const std::vector<std::string>& args, const std::string& errorFile) {
    // `args` must hold at least the program path, since args[0] is what gets started. Any early
    // return leaves status at -1, so a caller that checks for 0 sees the failure.
    RunResult result;
    int pipeFds[2];
    // With close-on-exec the child loses both original pipe ends at exec and keeps only the copy
    // that dup2 puts on its stdout.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // posix_spawn wants non-const pointers; they borrow the strings in `args`, which outlive the
    // call.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its own write end: while it stays open, read never reports end of
    // file and the loop would run into the deadline.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        result.error = "cannot start " + args[0];
        return result;
    }
    // Mono starts in well under a second; a run this long is hung.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    char buffer[4096];
    for (;;) {
        pollfd fd{pipeFds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The time left is worked out again on each turn, so the 120 seconds bound the whole run
        // and not each wait for output.
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) == 0) {
            kill(pid, SIGKILL);
            result.error = "timed out";
            break;
        }
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero means the last writer has closed the pipe, which is the normal way out.
        if (n <= 0) break;
        result.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    // Reached after a timeout too, so a killed child is also reaped. Death by signal fails
    // WIFEXITED and status keeps its -1.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    // Read only once the child has ended, so its text is complete; it is appended to keep a "timed
    // out" already stored.
    std::ifstream errors(errorFile);
    result.error += std::string(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    return result;
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is flushed and closed on return, so a program started next reads the whole file.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The names become test name suffixes, so they must be unique and made of characters GoogleTest
// accepts there.
std::vector<std::string> ShapeNames() {
    std::vector<std::string> names;
    for (const Shape& shape : Shapes()) names.push_back(shape.name);
    return names;
}

class Interop : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        const std::string mono = ENG_MONO_PATH;
        const std::string exe = ENG_INTEROP_EXE;
        if (mono.empty() || exe.empty() || !std::filesystem::exists(mono) || !std::filesystem::exists(exe)) {
            GTEST_SKIP()
                << "Mono or its compiler is missing (Debian packages mono-runtime and mono-mcs): the "
                   "binary record format is not checked against Mono's formatter";
        }
        ResetStaticState();
        RegisterShapes();
        std::string pattern = (std::filesystem::temp_directory_path() / "interop-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the mutable string. `_folder` is set only after
        // success, so TearDown has nothing to remove after a skip or a failure here.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
    }
    void TearDown() override {
        ResetStaticState();
        std::error_code ignored;
        if (!_folder.empty()) std::filesystem::remove_all(_folder, ignored);
    }

    RunResult Mono(const std::string& mode, const std::string& shape, const std::string& file) const {
        return RunProgram({ENG_MONO_PATH, ENG_INTEROP_EXE, mode, shape, file}, _folder + "/stderr.txt");
    }
    std::string In(const std::string& name) const { return _folder + "/" + name; }

private:
    std::string _folder;
};

// Both directions are compared with the dump of the in-memory sample, so a fault shared by the two
// files still shows.
TEST_P(Interop, MonoAndWeReadEachOthersFiles) {
    const Shape& shape = ShapeNamed(GetParam());
    const nrbf::AnyRecord sample = shape.sample();
    const std::string expected = nrbf::Dump(sample);

    // Mono's file, read by us.
    const RunResult written = Mono("write", shape.name, In("mono.bin"));
    // Fatal, because without Mono's file the decoding below would only report a misleading second
    // error.
    ASSERT_EQ(written.status, 0) << written.error;
    const Bytes monoBytes = ReadFile(In("mono.bin"));
    const nrbf::DecodeResult ours = nrbf::Decode(monoBytes);
    ASSERT_TRUE(ours) << ours.error.ToString();
    EXPECT_EQ(nrbf::Dump(*ours.record), expected);

    // Our file, read by Mono.
    const Bytes ourBytes = nrbf::Encode(sample);
    WriteFile(In("ours.bin"), ourBytes);
    const RunResult read = Mono("read", shape.name, In("ours.bin"));
    ASSERT_EQ(read.status, 0) << read.error;
    EXPECT_EQ(read.out, expected);

    // Shapes that repeat a string are held to equal dumps only, not to equal bytes.
    if (!shape.repeatsString) {
        EXPECT_EQ(ourBytes, monoBytes) << "the writer's layout differs from Mono's";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Interop, ::testing::ValuesIn(ShapeNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace eng::test
