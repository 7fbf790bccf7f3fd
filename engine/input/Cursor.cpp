/*
 * Keeps the pointer's visibility as a flag in static state; setting it here calls no window code.
 */
#include "engine/input/Cursor.h"

#include "engine/core/StaticState.h"

namespace eng {

namespace {

struct CursorState {
    bool visible = true;
};

StaticState<CursorState> g_cursor;

}  // namespace

bool Cursor::visible() { return g_cursor->visible; }

void Cursor::SetVisible(bool value) { g_cursor->visible = value; }

}  // namespace eng
