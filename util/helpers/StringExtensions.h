#pragma once

#include <optional>
#include <string>

namespace util {

class StringExtensions {
public:
    /// True for no text or a text of length 0.
    static bool IsNullOrEmpty(const std::string& text) { return text.empty(); }
    static bool IsNullOrEmpty(const std::optional<std::string>& text) {
        return !text.has_value() || text->empty();
    }
    static bool IsNullOrEmpty(const char* text) { return text == nullptr || *text == '\0'; }
};

}  // namespace util
