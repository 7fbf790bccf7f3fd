/*
 * Builds the text of the I/O errors once, in IOError's constructor, and keeps the path beside it
 * for callers to read alone.
 */
#include "engine/core/Errors.h"

#include <utility>

namespace eng {

namespace {

std::string WithPath(std::string_view message, const std::string& path) {
    std::string text(message);
    if (!path.empty()) {
        text += " '";
        text += path;
        text += '\'';
    }
    return text;
}

}  // namespace

// The base is initialised before _path, so the text is built from the path before it is moved
// away.
IOError::IOError(std::string_view message, std::string path)
    : ScriptError(WithPath(message, path)), _path(std::move(path)) {}

DirectoryNotFoundError::DirectoryNotFoundError(std::string path)
    : IOError("Could not find a part of the path", std::move(path)) {}

DirectoryNotFoundError::DirectoryNotFoundError(std::string_view message, std::string path)
    : IOError(message, std::move(path)) {}

FileNotFoundError::FileNotFoundError(std::string path) : IOError("Could not find file", std::move(path)) {}

FileNotFoundError::FileNotFoundError(std::string_view message, std::string path)
    : IOError(message, std::move(path)) {}

}  // namespace eng
