#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <unordered_map>
#include <unordered_set>

namespace qvf
{
/** What of a component a person can see and reach on the screen: the part of its bounds that lies
    inside every parent and its window, left over once everything in front of it is taken away.
    In front are the later siblings of the component and of each of its parents, where they show:
    an opaque one, or one that takes clicks itself, hides what lies behind it; one that only holds
    children hides what they cover. A component that is hidden, fully transparent, of zero size,
    clipped away by a parent, outside its window or covered has no visible area.

    JUCE's isShowing answers only whether the component and its parents are visible on the
    desktop, whatever their sizes and whatever lies in front.

    An object is one reckoning of the component tree as it stands: it works out the areas of all
    the children of a parent together, in one pass from the front to the back, and keeps them, so
    that asking about many components of a window (every candidate of a Tab) costs time linear in
    their number. It holds the answers of that moment only: make a new one once anything may have
    moved. Message thread only. */
class VisibleArea
{
public:
    /** The visible area in the coordinates of the component's top-level component (its window);
        empty when the component is not showing. */
    const juce::RectangleList<float>& areaOf (const juce::Component& component);

    /** Whether a person sees the component: some piece of its visible area is at least a unit
        (a pixel of its window) in each direction. */
    bool sees (const juce::Component& component);

    /** areaOf and sees, reckoned afresh for one component. */
    static juce::RectangleList<float> of (const juce::Component& component);
    static bool isSeen (const juce::Component& component);

    /** The smallest piece, each way, that a person sees. */
    static constexpr float smallestSeenPiece = 1.0f;

private:
    /** Works out the areas of all the parent's children, once. */
    void reckonChildrenOf (const juce::Component& parent);

    std::unordered_map<const juce::Component*, juce::RectangleList<float>> areas;
    std::unordered_set<const juce::Component*> parentsReckoned;
    const juce::RectangleList<float> nothing {};
};
} // namespace qvf
