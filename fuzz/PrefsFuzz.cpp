// The player preferences file. Whatever the reader makes of a file, the writer writes it so that reading
// that back and writing again gives the same text, with no line skipped.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/DataPaths.h"
#include "engine/core/Debug.h"
#include "engine/core/StaticState.h"
#include "engine/persist/PlayerPrefs.h"
#include "engine/persist/TextEncoding.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads the store of the scratch folder's file and writes it back; returns the text written and counts
// the warnings logged meanwhile.
std::string LoadAndSave(int& warnings) {
    eng::ResetStaticState();
    eng::DataPaths::SetRoot(fuzz::ScratchFolder());
    const int sink = eng::Debug::AddSink([&](const eng::LogEntry& entry) {
        if (entry.type != eng::LogType::Log) ++warnings;
    });
    eng::PlayerPrefs::HasKey("");  // reads the file
    eng::PlayerPrefs::Save();
    eng::Debug::RemoveSink(sink);
    return ReadAll(eng::PlayerPrefs::FilePath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    eng::DataPaths::SetRoot(fuzz::ScratchFolder());
    {
        std::ofstream out(eng::PlayerPrefs::FilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    int inputWarnings = 0;
    const std::string written = LoadAndSave(inputWarnings);
    FUZZ_CHECK(written.rfind("# playerprefs 1\n", 0) == 0);
    FUZZ_CHECK(eng::TextEncoding::IsValidUtf8(written));
    int warnings = 0;
    FUZZ_CHECK(LoadAndSave(warnings) == written);
    FUZZ_CHECK(warnings == 0);
    return 0;
}
