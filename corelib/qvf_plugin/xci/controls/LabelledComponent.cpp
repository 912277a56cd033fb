/*
 * Keeps an optional caption beside a watched target. Component events place the label, mirror the
 * target's visibility, and move the label into the target's parent. Mouse events, including those
 * from nested children, toggle its hover look. The label is only placed once it exists and the
 * target has width.
 */
#include "qvf_plugin/xci/controls/LabelledComponent.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
LabelledComponent::LabelledComponent (juce::Component* targetComponent)
    : target (targetComponent)
{
    jassert (targetComponent != nullptr); // nothing to watch

    if (targetComponent != nullptr)
    {
        targetComponent->addComponentListener (this);
        // The true flag also delivers mouse events from the target's children, so hovering any
        // part of the target brightens the label.
        targetComponent->addMouseListener (this, true);
    }
}

LabelledComponent::~LabelledComponent()
{
    // The weak reference is null if the target was deleted first, and then no listener is removed.
    if (auto* t = target.get())
    {
        t->removeComponentListener (this);
        t->removeMouseListener (this);
    }

    label.reset();
}

void LabelledComponent::setLabel (std::unique_ptr<LabelQV> newLabel)
{
    label = std::move (newLabel);
}

void LabelledComponent::setPlacement (Placement where, int gapToUse, int heightToUse)
{
    placement = where;
    gap = gapToUse;
    labelHeight = heightToUse;

    if (auto* t = target.get())
        placeLabel (*t);
}

void LabelledComponent::componentMovedOrResized (juce::Component& component, bool, bool)
{
    placeLabel (component);
}

void LabelledComponent::placeLabel (const juce::Component& component)
{
    // A zero-width target or a missing label leaves the label where it is.
    if (component.getWidth() < 1 || label == nullptr)
        return;

    const auto height = juce::jmax (0, labelHeight);
    // Example: a target from y 50 to 80 with gap 2 and height 12 puts the label at y 82 below, or
    // at 50 - 2 - 12 = 36 above; a negative height is treated as 0.
    const auto y = placement == Placement::above ? component.getY() - gap - height : component.getBottom() + gap;
    label->setBounds (component.getX(), y, component.getWidth(), height);
}

void LabelledComponent::componentVisibilityChanged (juce::Component& component)
{
    if (label != nullptr)
        label->setVisible (component.isVisible());
}

void LabelledComponent::componentParentHierarchyChanged (juce::Component& component)
{
    if (auto* parent = component.getParentComponent(); parent != nullptr && label != nullptr)
    {
        // addChildComponent adds the label hidden, and the next line shows it only if the target
        // is visible.
        parent->addChildComponent (label.get());
        label->setVisible (component.isVisible());
    }
}

void LabelledComponent::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void LabelledComponent::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void LabelledComponent::setHovered (bool isHovered)
{
    if (label == nullptr)
        return;

    label->hovered = isHovered;

    // The hover flag is always updated; a locked colour only stops the text colour change and
    // repaint.
    if (! label->colourLocked)
    {
        label->setColour (juce::Label::textColourId, isHovered ? schemeTextBright : schemeText);
        label->repaint();
    }
}
} // namespace qvf
