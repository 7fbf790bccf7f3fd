#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace eng {

// The general script error. Engine APIs throw the derived kinds below; the dispatcher catches
// ScriptError at every engine-initiated call, logs it and carries on with the next call.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A null reference was used.
class NullReferenceError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// A reference to an engine object that has been destroyed was used.
class MissingReferenceError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class ArgumentError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class ArgumentNullError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

class ArgumentOutOfRangeError : public ArgumentError {
public:
    using ArgumentError::ArgumentError;
};

class IndexOutOfRangeError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class InvalidCastError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class InvalidOperationError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class FormatError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class KeyNotFoundError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class SerializationError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

class CryptographicError : public ScriptError {
public:
    using ScriptError::ScriptError;
};

// An I/O failure on a file or folder. what() is "<message> '<path>'" (just the message when the
// path is empty); path() gives the path alone.
class IOError : public ScriptError {
public:
    IOError(std::string_view message, std::string path);

    const std::string& path() const { return _path; }

private:
    std::string _path;
};

class DirectoryNotFoundError : public IOError {
public:
    // "Could not find a part of the path '<path>'".
    explicit DirectoryNotFoundError(std::string path);
    DirectoryNotFoundError(std::string_view message, std::string path);
};

class FileNotFoundError : public IOError {
public:
    // "Could not find file '<path>'".
    explicit FileNotFoundError(std::string path);
    FileNotFoundError(std::string_view message, std::string path);
};

}  // namespace eng
