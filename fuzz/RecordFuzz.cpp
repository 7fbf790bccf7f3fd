// The binary record reader through its public entry. What it accepts must survive the writer: written
// again, it reads back to equal values, and writing those gives the same bytes.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/RecordDump.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/RecordClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::RegisterRecordClasses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace eng::nrbf;
    const DecodeResult result = Decode(std::span(data, size));
    if (!result) {
        FUZZ_CHECK(!result.error.reason.empty());
        FUZZ_CHECK(result.error.offset <= size);
        return 0;
    }
    const std::vector<std::uint8_t> written = Encode(*result.record);
    // Shared records are written once per reference, so the copy may hold more bytes and objects than
    // the input was allowed; the values, and so their size, are the same.
    DecodeLimits relaxed;
    relaxed.maxBytes = std::numeric_limits<std::size_t>::max();
    relaxed.maxObjects = std::numeric_limits<std::int32_t>::max();
    relaxed.minDecodedBytes = relaxed.maxDecodedBytes;
    const DecodeResult back = Decode(written, relaxed);
    FUZZ_CHECK(back);
    FUZZ_CHECK(Dump(*back.record) == Dump(*result.record));
    FUZZ_CHECK(Encode(*back.record) == written);
    return 0;
}
