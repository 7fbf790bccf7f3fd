// Our progress file against Mono's binary formatter, both ways, through the record harness of the
// persistence tests (its GameSaveRecord class is this record). Skipped with a message where Mono or the
// harness is missing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "engine/persist/nrbf/Registry.h"
#include "engine/testing/TestWorld.h"
#include "game/progress/GameSaveRecord.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using game::GameSaveRecord;

fs::path FindMono() {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "mono";
        if (fs::exists(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

// Runs the harness without a shell; its standard output goes to `out`. The exit status, or -1.
int RunHarness(const fs::path& mono, const fs::path& harness, const std::vector<std::string>& args,
               const fs::path& out) {
    std::vector<std::string> all = {mono.string(), harness.string()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const fs::path& path) {
    const Bytes bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(GameSaveRecordInterop, MonoReadsOurProgressFileAndWeReadMonos) {
    eng::test::TestWorld world;
    const fs::path mono = FindMono();
    // ctest runs the tests from the build folder, where the harness is compiled.
    const fs::path harness = fs::current_path() / "tests" / "Assembly-CSharp.exe";
    if (mono.empty() || !fs::exists(harness)) {
        GTEST_SKIP() << "Mono or the record harness (tests/Assembly-CSharp.exe) is missing: the progress "
                        "file is not checked against Mono's formatter";
    }
    eng::nrbf::Register<GameSaveRecord>();
    const fs::path folder = world.dataRoot();

    // The banking scenario's record, written by us and read by Mono.
    const GameSaveRecord banked{620, 500, 120, 120, 0, -3.0f, 1, 0, 0, 0};
    const Bytes ours = eng::nrbf::Encode(banked);
    {
        std::ofstream out(folder / "ours.save", std::ios::binary);
        out.write(reinterpret_cast<const char*>(ours.data()), static_cast<std::streamsize>(ours.size()));
    }
    ASSERT_EQ(RunHarness(mono, harness, {"read", "GameSaveRecord", (folder / "ours.save").string()},
                         folder / "ours.txt"),
              0);
    EXPECT_EQ(ReadText(folder / "ours.txt"), eng::nrbf::Dump(banked));

    // Mono's file, read by us, holds what Mono itself reads back from it.
    ASSERT_EQ(RunHarness(mono, harness, {"write", "GameSaveRecord", (folder / "mono.save").string()},
                         folder / "write.txt"),
              0);
    ASSERT_EQ(RunHarness(mono, harness, {"read", "GameSaveRecord", (folder / "mono.save").string()},
                         folder / "mono.txt"),
              0);
    const Bytes monoBytes = ReadFile(folder / "mono.save");
    const eng::nrbf::DecodeResult decoded = eng::nrbf::Decode(monoBytes);
    ASSERT_TRUE(decoded) << decoded.error.ToString();
    ASSERT_TRUE(decoded.record->Is<GameSaveRecord>());
    EXPECT_EQ(eng::nrbf::Dump(*decoded.record), ReadText(folder / "mono.txt"));
}

}  // namespace
