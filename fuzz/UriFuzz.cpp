// The address reader of web requests. An address it takes is absolute http or https with a host and a
// port in range, its path starts with '/', reading its text again gives the same parts, and the name
// taken from it is one segment (never a path).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/net/Uri.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::Uri uri;
    if (!eng::Uri::TryCreate(text, uri)) return 0;
    FUZZ_CHECK(uri.scheme() == "http" || uri.scheme() == "https");
    FUZZ_CHECK(!uri.host().empty());
    FUZZ_CHECK(uri.port() >= 1 && uri.port() <= 65535);
    FUZZ_CHECK(!uri.path().empty() && uri.path().front() == '/');
    FUZZ_CHECK(uri.text() == text);
    const std::string name = uri.LastSegmentWithoutExtension();
    FUZZ_CHECK(name.find('/') == std::string::npos && name.find('\\') == std::string::npos);
    eng::Uri again;
    FUZZ_CHECK(eng::Uri::TryCreate(uri.text(), again));
    FUZZ_CHECK(again.host() == uri.host() && again.port() == uri.port() && again.path() == uri.path() &&
               again.query() == uri.query());
    return 0;
}
