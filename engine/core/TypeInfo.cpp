#include "engine/core/TypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace eng {

TypeInfo::TypeInfo(Init init)
    : _name(init.name),
      _base(init.base),
      _execOrder(init.execOrder),
      _messages(init.messages),
      _disallowMultiple(init.disallowMultiple),
      _factory(init.factory),
      _copyFields(init.copyFields),
      _cppType(init.cppType),
      _required(std::move(init.required)),
      _handlers(std::move(init.handlers)) {
    // A base is built before the types derived from it (its StaticType runs first), so its chain and
    // its handlers are final here.
    if (_base != nullptr) {
        _bases = _base->_bases;
        _bases.push_back(_base);
        _inheritedHandlers.reserve(_base->_handlers.size() + _base->_inheritedHandlers.size());
        for (const MessageHandler& handler : _base->_handlers) _inheritedHandlers.push_back(&handler);
        for (const MessageHandler* handler : _base->_inheritedHandlers) {
            bool hidden = false;
            for (const MessageHandler& nearer : _base->_handlers)
                hidden = hidden || nearer.name == handler->name;
            if (!hidden) _inheritedHandlers.push_back(handler);
        }
    }
    _depth = _bases.size();
    _hasHandlers = !_handlers.empty() || !_inheritedHandlers.empty();
}

namespace {

// Message names are short: one of 8 to 16 characters is compared as two words that may overlap, where
// a library compare of equal lengths is a call.
bool SameName(const std::string& listed, std::string_view name) {
    const std::size_t size = name.size();
    if (listed.size() != size) return false;
    const char* const a = listed.data();
    const char* const b = name.data();
    if (size >= 8 && size <= 16) {
        std::uint64_t a0 = 0;
        std::uint64_t b0 = 0;
        std::uint64_t a1 = 0;
        std::uint64_t b1 = 0;
        std::memcpy(&a0, a, 8);
        std::memcpy(&b0, b, 8);
        std::memcpy(&a1, a + size - 8, 8);
        std::memcpy(&b1, b + size - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    return size == 0 || std::memcmp(a, b, size) == 0;
}

}  // namespace

const MessageHandler* TypeInfo::FindListedMessage(std::string_view name) const {
    for (const MessageHandler& handler : _handlers) {
        if (SameName(handler.name, name)) return &handler;
    }
    for (const MessageHandler* handler : _inheritedHandlers) {
        if (SameName(handler->name, name)) return handler;
    }
    return nullptr;
}

}  // namespace eng
