#pragma once

#include <string>
#include <string_view>

namespace eng {

/// An absolute http or https address, as given (scene data). Parsing only reads it: no part of an
/// address ever becomes a file path, and a name taken from one is only a key or a label.
class Uri {
public:
    /// True with `out` filled for an absolute http(s) address with a host; false otherwise.
    static bool TryCreate(std::string_view text, Uri& out);

    const std::string& text() const { return _text; }
    const std::string& scheme() const { return _scheme; }  // lower case
    const std::string& host() const { return _host; }
    int port() const { return _port; }                   // the scheme's default when none is written
    const std::string& path() const { return _path; }    // "/" at least
    const std::string& query() const { return _query; }  // without the '?'
    /// The path's last segment without its extension: "https://a.test/sfx/Boom.wav?x=1" gives "Boom".
    std::string LastSegmentWithoutExtension() const;

private:
    std::string _text, _scheme, _host, _path, _query;
    int _port = 0;
};

}  // namespace eng
