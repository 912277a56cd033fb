#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** What of a component a person can see and reach on the screen: the part of its bounds that lies
    inside every parent and its window, left over once everything in front of it is taken away.
    In front are the later siblings of the component and of each of its parents, where they show:
    an opaque one, or one that takes clicks itself, hides what lies behind it; one that only holds
    children hides what they cover. A component that is hidden, fully transparent, of zero size,
    clipped away by a parent, outside its window or covered has no visible area.

    JUCE's isShowing answers only whether the component and its parents are visible on the
    desktop, whatever their sizes and whatever lies in front. Message thread only. */
class VisibleArea
{
public:
    /** The visible area in the coordinates of the component's top-level component (its window);
        empty when the component is not showing. */
    static juce::RectangleList<float> of (const juce::Component& component);

    /** Whether a person sees the component: some piece of its visible area is at least a unit
        (a pixel of its window) in each direction. */
    static bool isSeen (const juce::Component& component);

    /** The smallest piece, each way, that a person sees. */
    static constexpr float smallestSeenPiece = 1.0f;
};
} // namespace qvf
