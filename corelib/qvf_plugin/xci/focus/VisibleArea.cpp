#include "qvf_plugin/xci/focus/VisibleArea.h"

namespace qvf
{
namespace
{
/** Takes away from the area what the component, drawn in front of it inside the clip, hides:
    all of its clipped bounds when it is opaque or takes clicks itself, else what its children
    hide. The area and the clip are in the top-level component's coordinates. */
void takeAwayWhatHides (juce::RectangleList<float>& area, const juce::Component& inFront,
                        const juce::Component& topLevel, juce::Rectangle<float> clip)
{
    if (! inFront.isVisible() || inFront.getAlpha() <= 0.0f)
        return;

    const auto bounds = topLevel.getLocalArea (&inFront, inFront.getLocalBounds().toFloat()).getIntersection (clip);

    if (bounds.isEmpty())
        return;

    bool takesClicks = false, childrenTakeClicks = false;
    inFront.getInterceptsMouseClicks (takesClicks, childrenTakeClicks);

    if (inFront.isOpaque() || takesClicks)
    {
        area.subtract (bounds);
        return;
    }

    for (auto* child : inFront.getChildren())
        takeAwayWhatHides (area, *child, topLevel, bounds);
}
} // namespace

juce::RectangleList<float> VisibleArea::of (const juce::Component& component)
{
    if (! component.isShowing())
        return {};

    const auto& topLevel = *component.getTopLevelComponent();

    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (c->getAlpha() <= 0.0f)
            return {};

    juce::RectangleList<float> area (topLevel.getLocalArea (&component, component.getLocalBounds().toFloat()));

    for (auto* parent = component.getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        area.clipTo (topLevel.getLocalArea (parent, parent->getLocalBounds().toFloat()));

    // Siblings later in a parent's list are drawn after it, in front.
    for (auto* c = &component; c->getParentComponent() != nullptr && ! area.isEmpty(); c = c->getParentComponent())
    {
        const auto& parent = *c->getParentComponent();
        const auto parentBounds = topLevel.getLocalArea (&parent, parent.getLocalBounds().toFloat());

        for (int i = parent.getIndexOfChildComponent (c) + 1; i < parent.getNumChildComponents(); ++i)
            takeAwayWhatHides (area, *parent.getChildComponent (i), topLevel, parentBounds);
    }

    return area;
}

bool VisibleArea::isSeen (const juce::Component& component)
{
    for (const auto& piece : of (component))
        if (piece.getWidth() >= smallestSeenPiece && piece.getHeight() >= smallestSeenPiece)
            return true;

    return false;
}
} // namespace qvf
