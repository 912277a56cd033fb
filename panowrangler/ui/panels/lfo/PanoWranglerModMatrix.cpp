#include "panowrangler/ui/panels/lfo/PanoWranglerModMatrix.h"

PanoWranglerModMatrix::PanoWranglerModMatrix (qvf::ObjConfig&, qvf::UiDefinition& uiDefinitionToUse)
    : juce::Button ({}),
      uiDefinition (uiDefinitionToUse)
{
    binding = uiDefinition.bindAttribute (destinationAttribute, [this] (const juce::var& value)
                                          {
        destination = (int) value;
        repaint(); });
}

PanoWranglerModMatrix::~PanoWranglerModMatrix()
{
    // The menu shows in the component that holds the panel, which outlives the panel, and a menu
    // with no target closes of itself only when the process loses the focus: left open, it would
    // stay modal over the editor, offering the destinations of a button gone. Only this button's
    // menu goes: another editor's or control's stays open. Escape is the menu's own way out.
    if (openMenu != nullptr && openMenu->isCurrentlyModal (false))
        openMenu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
}

juce::String PanoWranglerModMatrix::buttonText (int destinationToShow)
{
    switch (destinationToShow)
    {
        case width: return "WIDTH";
        case rotation: return "ROTATE";
        case pan: return "PAN";
        default: return {};
    }
}

juce::PopupMenu PanoWranglerModMatrix::createMenu()
{
    juce::PopupMenu menu;
    const auto choose = [button = juce::Component::SafePointer<PanoWranglerModMatrix> (this)] (int chosen)
    {
        return [button, chosen]
        {
            if (button != nullptr)
                button->chooseDestination (chosen);
        };
    };

    menu.addItem ("PAN", choose (pan));
    menu.addItem ("ROTATION", choose (rotation));
    menu.addItem ("WIDTH", choose (width));
    return menu;
}

void PanoWranglerModMatrix::chooseDestination (int newDestination)
{
    juce::Value bound;

    if (uiDefinition.getBoundValue (destinationAttribute, bound))
        bound = newDestination;
}

void PanoWranglerModMatrix::clicked()
{
    auto* holder = getParentComponent() != nullptr ? getParentComponent()->getParentComponent() : nullptr;
    auto* modalBefore = juce::Component::getCurrentlyModalComponent();
    createMenu().showMenuAsync (juce::PopupMenu::Options().withParentComponent (holder).withDeletionCheck (*this));
    // The menu, never empty, has entered the modal state before the call returns: its window is
    // the modal component that came on top (none did when it could not open).
    auto* modalNow = juce::Component::getCurrentlyModalComponent();
    openMenu = modalNow != modalBefore ? modalNow : nullptr;
}

void PanoWranglerModMatrix::paintButton (juce::Graphics& g, bool, bool)
{
    g.setFont (fonts->regularFont (textHeight));
    g.setColour (juce::Colour (textColour));
    g.drawText (buttonText (destination), getLocalBounds(), juce::Justification::centredLeft, true);
}
