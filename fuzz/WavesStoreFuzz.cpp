// The waves framework's key/value store file. Whatever the reader makes of a file, writing its table
// and reading that back gives the same table and the same text, with no line skipped or cut.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/runtime/Comparers.h"
#include "engine/core/runtime/OrderedMap.h"
#include "engine/persist/TextEncoding.h"
#include "fuzz/FuzzSupport.h"
#include "waves/core/PrefsStoreFile.h"

namespace {

using waves::PrefsStoreFile;
using waves::PrefsValue;
using Table = eng::OrderedMap<std::string, PrefsValue, eng::Ordinal>;

struct Reading {
    Table table;
    int lineProblems = 0;  // lines skipped or cut
};

Reading Read(std::string_view text) {
    Reading reading;
    PrefsStoreFile::Parse(
        text, [&](std::string key, PrefsValue value) { reading.table.Set(std::move(key), std::move(value)); },
        [&](const PrefsStoreFile::Problem& problem) {
            using Kind = PrefsStoreFile::Problem::Kind;
            if (problem.kind == Kind::ShortLine || problem.kind == Kind::ExtraFields) ++reading.lineProblems;
        });
    return reading;
}

std::string Write(const Table& table) {
    std::string text;
    for (const auto& [key, value] : table) PrefsStoreFile::AppendEntry(text, key, value);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = eng::TextEncoding::DecodeFileText(std::span(data, size));
    const std::string written = Write(Read(text).table);
    FUZZ_CHECK(eng::TextEncoding::IsValidUtf8(written));
    const Reading again = Read(written);
    FUZZ_CHECK(again.lineProblems == 0);
    FUZZ_CHECK(Write(again.table) == written);
    return 0;
}
