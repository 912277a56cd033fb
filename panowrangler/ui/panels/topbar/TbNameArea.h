#pragma once

#include <functional>

/** What the preset-name item and the arrows over its ends learn from the bar that holds them: the
    three act as one area, whose arrows show while the pointer is over any of them. The bar fills
    in both functions when it makes the items, and they stay valid while the items live.

    Message thread only. */
struct TbNameArea
{
    /** True while the pointer is over the name item or either arrow. */
    std::function<bool()> isPointerOver;

    /** Repaints the name item and both arrows. */
    std::function<void()> repaintAll;
};
