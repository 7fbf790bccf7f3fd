/*
 * Splits an absolute http or https address into scheme, host, port, path and query, and refuses
 * what does not fit. TryCreate checks and cuts the text piece by piece and assigns `out` only at
 * the end, so a refused address leaves the caller's Uri unchanged. LastSegmentWithoutExtension
 * later derives a short name from the stored path.
 */
#include "engine/net/Uri.h"

#include <cctype>

namespace eng {
namespace {

bool HostChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

// Characters an address may hold as written: printable ASCII without spaces or backslashes.
bool PlainText(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '\\') return false;
    }
    return true;
}

}  // namespace

bool Uri::TryCreate(std::string_view text, Uri& out) {
    if (text.empty() || text.size() > 8192 || !PlainText(text)) return false;
    const std::size_t colon = text.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (const char c : text.substr(0, colon))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = text.substr(colon + 3);
    const std::size_t end = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    if (authority.find('@') != std::string_view::npos) return false;  // no credentials in addresses
    int port = scheme == "https" ? 443 : 80;
    if (const std::size_t p = authority.rfind(':'); p != std::string_view::npos) {
        const std::string_view digits = authority.substr(p + 1);
        // At most five digits keep value within 99999, so it cannot overflow before the range
        // check. A colon with nothing after it is refused.
        if (digits.empty() || digits.size() > 5) return false;
        int value = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return false;
        port = value;
        authority = authority.substr(0, p);
    }
    if (authority.empty() || authority.size() > 253) return false;
    for (const char c : authority) {
        if (!HostChar(c)) return false;
    }
    // The fragment goes first, so a '?' inside it is not taken for a query: "/a#b?c" gives path
    // "/a" and no query. text() still holds the fragment.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    std::string_view path = rest, query;
    if (const std::size_t q = rest.find('?'); q != std::string_view::npos) {
        path = rest.substr(0, q);
        query = rest.substr(q + 1);
    }
    Uri uri;
    uri._text = std::string(text);
    uri._scheme = std::move(scheme);
    uri._host = std::string(authority);
    uri._port = port;
    uri._path = path.empty() ? std::string("/") : std::string(path);
    uri._query = std::string(query);
    out = std::move(uri);
    return true;
}

std::string Uri::LastSegmentWithoutExtension() const {
    const std::size_t slash = _path.rfind('/');
    std::string segment = slash == std::string::npos ? _path : _path.substr(slash + 1);
    // The cut is at the last dot, and a leading one stays: "Boom.tar.gz" gives "Boom.tar", while
    // ".wav" is kept whole.
    if (const std::size_t dot = segment.rfind('.'); dot != std::string::npos && dot > 0) segment.resize(dot);
    return segment;
}

}  // namespace eng
