/*
 * Gives access to the one GuiDrawList that callers of current() share.
 */
#include "engine/render/GuiDrawList.h"

#include "engine/core/StaticState.h"

namespace eng {

GuiDrawList& GuiDrawList::current() {
    static StaticState<GuiDrawList> list;
    return *list;
}

}  // namespace eng
