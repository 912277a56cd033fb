/*
 * Implements the caption label. It can own one child kept at the label's size, and it swaps its
 * text colour on hover unless the colour is locked. When attached to a component, it moves itself
 * under that component each time the component moves or resizes.
 */
#include "qvf_plugin/xci/controls/LabelQV.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

namespace qvf
{
LabelQV::LabelQV (const juce::String& nameToUse, const juce::String& labelText)
    : juce::Label (nameToUse, labelText),
      font (LookAndFeelQV::getDefaultFont (0.0f))
{
}

LabelQV::~LabelQV() = default;

void LabelQV::setOwnedComponent (std::unique_ptr<juce::Component> component)
{
    if (ownedComponent != nullptr)
        removeChildComponent (ownedComponent.get());

    ownedComponent = std::move (component);

    if (ownedComponent != nullptr)
    {
        addAndMakeVisible (*ownedComponent);
        // Calling resized sizes the new child at once, without waiting for the label's next bounds
        // change.
        resized();
    }
}

void LabelQV::setHovered (bool isHovered)
{
    hovered = isHovered;

    if (! colourLocked)
    {
        setColour (juce::Label::textColourId, isHovered ? schemeTextBright : schemeText);
        repaint();
    }
}

void LabelQV::resized()
{
    // Deliberately leaves an open text editor alone, unlike juce::Label.
    if (ownedComponent != nullptr)
        ownedComponent->setSize (getWidth(), getHeight());
}

void LabelQV::componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized)
{
    juce::ignoreUnused (wasMoved, wasResized);

    const auto fontHeight = juce::roundToInt (getLookAndFeel().getLabelFont (*this).getHeight());

    // Example: a component at y 40 with height 60 and a 14-pixel font gives a label at y 97 that
    // is 22 high, whatever side attachToComponent asked for.
    setBounds (component.getX(), component.getBottom() - ownerOverlap, component.getWidth(),
               fontHeight + heightPadding);
}
} // namespace qvf
