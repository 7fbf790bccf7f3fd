/*
 * Builds a type's record, flattening its base chain and inherited message handlers into lists so
 * that subclass tests and lookups by name need not walk from base to base.
 */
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
    for (MessageHandler& handler : _handlers) {
        const std::string& name = handler.name;
        // An 11-character name stores bytes 0-7 and 3-10, overlapping but covering it all; shorter
        // names keep zeros and are compared as strings.
        if (name.size() >= 8) {
            std::memcpy(&handler.nameHead, name.data(), 8);
            std::memcpy(&handler.nameTail, name.data() + name.size() - 8, 8);
        }
    }
    // A base is built before the types derived from it (its StaticType runs first), so its chain and
    // its handlers are final here.
    _listed.reserve(_handlers.size() + (_base != nullptr ? _base->_listed.size() : 0));
    // These point into _handlers, which must not grow or reorder afterwards.
    for (const MessageHandler& handler : _handlers) _listed.push_back(&handler);
    if (_base != nullptr) {
        _bases = _base->_bases;
        // Each base thus sits at the index equal to its own depth, as IsSubclassOf expects.
        _bases.push_back(_base);
        for (const MessageHandler* handler : _base->_listed) {
            bool hidden = false;
            for (const MessageHandler& nearer : _handlers) hidden = hidden || nearer.name == handler->name;
            if (!hidden) _listed.push_back(handler);
        }
    }
    _depth = _bases.size();
    _hasHandlers = !_listed.empty();
}

// The first match is the nearest class's, since _listed starts with this class's own handlers.
const MessageHandler* TypeInfo::FindOddMessage(std::string_view name) const {
    for (const MessageHandler* handler : _listed) {
        if (handler->name == name) return handler;
    }
    return nullptr;
}

}  // namespace eng
