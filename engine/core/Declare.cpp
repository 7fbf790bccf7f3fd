/*
 * Supplies the text helpers for declared field names and for describing message arguments.
 */
#include "engine/core/Declare.h"

#include <cstring>
#include <string>
#include <unordered_map>

namespace eng::detail {

const char* FieldName(const char* declared) {
    const std::size_t length = std::strlen(declared);
    // A lone underscore is kept, since trimming it would leave an empty name.
    if (length < 2 || declared[length - 1] != '_') return declared;
    // Interned, so the returned text lives as long as the program.
    static std::unordered_map<const char*, std::string> trimmed;
    // The key is the address, not the text, so declared must be a string literal or something
    // equally long-lived.
    auto [it, added] = trimmed.try_emplace(declared);
    if (added) it->second.assign(declared, length - 1);
    return it->second.c_str();
}

std::string DescribeArgument(const MessageArg& arg) {
    if (!arg.value.has_value()) return "no value";
    return std::string("a value of type ") + arg.value.type().name();
}

}  // namespace eng::detail
