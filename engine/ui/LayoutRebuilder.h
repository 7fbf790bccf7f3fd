#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace eng {

class RectTransform;

/// Layout rebuilds: marked rects are laid out in the next layout pass (before drawing), or at once.
class LayoutRebuilder {
public:
    /// Queues the outermost layout controller above `rect` (or `rect` itself) for the next layout pass.
    static void MarkLayoutForRebuild(Ref<RectTransform> rect);
    /// Lays out `layoutRoot` and everything below it now: sizes bottom up, then positions top down.
    static void ForceRebuildLayoutImmediate(Ref<RectTransform> layoutRoot);
    /// Runs the queued rebuilds (the layout pass does). Returns how many roots were laid out.
    static int RebuildPending();

private:
    static std::vector<Ref<RectTransform>>& Pending();
};

}  // namespace eng
