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
    if (area.isEmpty() || ! inFront.isVisible() || inFront.getAlpha() <= 0.0f)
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

const juce::RectangleList<float>& VisibleArea::areaOf (const juce::Component& component)
{
    if (const auto known = areas.find (&component); known != areas.end())
        return known->second;

    const auto* parent = component.getParentComponent();

    if (parent == nullptr)
    {
        juce::RectangleList<float> whole;

        if (component.isShowing() && component.getAlpha() > 0.0f)
            whole.add (component.getLocalBounds().toFloat());

        return areas.emplace (&component, std::move (whole)).first->second;
    }

    if (parentsReckoned.count (parent) != 0)
        return nothing; // a child added since this reckoning began

    reckonChildrenOf (*parent);
    const auto reckoned = areas.find (&component);
    return reckoned != areas.end() ? reckoned->second : nothing;
}

void VisibleArea::reckonChildrenOf (const juce::Component& parent)
{
    const auto& topLevel = *parent.getTopLevelComponent();
    const auto parentBounds = topLevel.getLocalArea (&parent, parent.getLocalBounds().toFloat());

    // What of the parent shows, less what each child drawn in front of the next hides: a child
    // drawn later is drawn in front.
    auto uncovered = areaOf (parent);
    parentsReckoned.insert (&parent);

    for (int i = parent.getNumChildComponents(); --i >= 0;)
    {
        const auto& child = *parent.getChildComponent (i);
        juce::RectangleList<float> area;

        if (child.isVisible() && child.getAlpha() > 0.0f && ! uncovered.isEmpty())
        {
            area = uncovered;
            area.clipTo (topLevel.getLocalArea (&child, child.getLocalBounds().toFloat()));
        }

        areas.emplace (&child, std::move (area));
        takeAwayWhatHides (uncovered, child, topLevel, parentBounds);
    }
}

bool VisibleArea::sees (const juce::Component& component)
{
    for (const auto& piece : areaOf (component))
        if (piece.getWidth() >= smallestSeenPiece && piece.getHeight() >= smallestSeenPiece)
            return true;

    return false;
}

juce::RectangleList<float> VisibleArea::of (const juce::Component& component)
{
    return VisibleArea().areaOf (component);
}

bool VisibleArea::isSeen (const juce::Component& component)
{
    return VisibleArea().sees (component);
}
} // namespace qvf
