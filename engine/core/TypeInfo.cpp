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
      _handlers(std::move(init.handlers)) {}

bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->_base) {
        if (t == &other) return true;
    }
    return false;
}

const MessageHandler* TypeInfo::FindMessage(std::string_view name) const {
    for (const TypeInfo* t = this; t != nullptr; t = t->_base) {
        for (const MessageHandler& handler : t->_handlers) {
            if (handler.name == name) return &handler;
        }
    }
    return nullptr;
}

}  // namespace eng
