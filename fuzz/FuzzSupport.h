#pragma once

#include <sanitizer/common_interface_defs.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

// Shared by the fuzz targets.
namespace fuzz {

[[noreturn]] inline void CheckFailed(const char* condition, const char* file, int line) {
    // Through the sanitizers' report, which reaches the fuzzer's output also where the target's standard
    // error is closed.
    char summary[512];
    std::snprintf(summary, sizeof summary, "fuzz check failed: %s (%s:%d)", condition, file, line);
    __sanitizer_report_error_summary(summary);
    std::abort();  // libFuzzer keeps the input as a crash
}

// A folder of our own for targets that read files: in memory when /dev/shm is there, so the synced
// writes cost nothing; removed when the fuzzer exits normally.
inline const std::string& ScratchFolder() {
    // Never destroyed, so the exit handler below may still read it.
    static const std::string* const folder = [] {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (!std::filesystem::is_directory(base, error)) base = std::filesystem::temp_directory_path();
        std::string pattern = (base / "eng-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(ScratchFolder(), ignored);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

}  // namespace fuzz

// A property every input must keep; a breach is reported as a crash with the input.
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::fuzz::CheckFailed(#condition, __FILE__, __LINE__))
