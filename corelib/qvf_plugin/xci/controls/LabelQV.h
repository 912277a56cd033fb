#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The framework's caption label. Attached to a component (juce::Label::attachToComponent) it sits
    under it, as wide as the component, overlapping its last 3 rows, whatever side was asked for.
    It may own one child component that follows its size.

    Its owners use two flags: `hovered`, set while the mouse is over the component it labels, and
    `colourLocked`, which keeps hover handlers from changing its text colour. Message thread. */
class LabelQV : public juce::Label
{
public:
    /** Rows of the owner the attached label overlaps, and the padding added to its font height. */
    static constexpr int ownerOverlap = 3;
    static constexpr int heightPadding = 8;

    LabelQV (const juce::String& componentName = {}, const juce::String& labelText = {});
    ~LabelQV() override;

    /** Gives the label a child it owns and sizes to its own width and height (null removes it). */
    void setOwnedComponent (std::unique_ptr<juce::Component> component);
    juce::Component* getOwnedComponent() const noexcept { return ownedComponent.get(); }

    /** Sets `hovered` and, unless the colour is locked, brightens the text or restores it. */
    void setHovered (bool isHovered);

    void resized() override;
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    /** A font kept for the widget that made the label; the label's own text font is juce::Label's. */
    juce::Font font;
    bool hovered = false;
    bool colourLocked = false;

private:
    std::unique_ptr<juce::Component> ownedComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LabelQV)
};
} // namespace qvf
