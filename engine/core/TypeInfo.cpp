#include "engine/core/TypeInfo.h"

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

const MessageHandler* TypeInfo::FindListedMessage(std::string_view name) const {
    for (const MessageHandler& handler : _handlers) {
        if (handler.name == name) return &handler;
    }
    for (const MessageHandler* handler : _inheritedHandlers) {
        if (handler->name == name) return handler;
    }
    return nullptr;
}

}  // namespace eng
