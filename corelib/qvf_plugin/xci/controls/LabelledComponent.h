#pragma once

#include "qvf_plugin/xci/controls/LabelQV.h"

#include <memory>

namespace qvf
{
/** Watches a target component and keeps an optional caption label beside it: under it (2 units
    below, 12 high, as wide as the target) unless its owner places it otherwise, in the target's
    parent, visible when the target is, and bright while the mouse is over the target (unless the
    label's colour is locked). With no label it only watches. The target may be deleted first: it
    is held by a weak reference.

    Message thread only. */
class LabelledComponent : private juce::ComponentListener,
                          private juce::MouseListener
{
public:
    static constexpr int defaultGap = 2;
    static constexpr int defaultLabelHeight = 12;

    /** Which edge of the target the label follows. */
    enum class Placement
    {
        below,
        above
    };

    /** Starts watching target (component and mouse events, nested children included). */
    explicit LabelledComponent (juce::Component* target);

    /** Stops watching the target when it still exists; deletes the label. */
    ~LabelledComponent() override;

    /** Hands over the caption (null removes it); it joins the target's parent when the target next
        changes parent, and is placed when the target next moves or resizes. */
    void setLabel (std::unique_ptr<LabelQV> newLabel);

    /** Puts the label gapToUse units beyond the given edge of the target (a negative gap overlaps
        the target), heightToUse high; a label already there moves at once. */
    void setPlacement (Placement where, int gapToUse, int heightToUse);

    LabelQV* getLabel() const noexcept { return label.get(); }
    juce::Component* getTarget() const noexcept { return target.get(); }

    /** The pointer entered or left the target (or one of its children): sets or clears the
        label's hover flag and, unless its colour is locked, brightens or restores its text. */
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentParentHierarchyChanged (juce::Component& component) override;

    void setHovered (bool isHovered);
    void placeLabel (const juce::Component& component);

    juce::WeakReference<juce::Component> target;
    std::unique_ptr<LabelQV> label;
    Placement placement = Placement::below;
    int gap = defaultGap;
    int labelHeight = defaultLabelHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelledComponent)
};
} // namespace qvf
