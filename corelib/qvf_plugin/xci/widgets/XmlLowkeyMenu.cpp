/*
 * Builds a drop-down from the definition's options and keeps three lists in step: menu item id n,
 * names[n] and values[n] all stand for the same option, with index 0 held by "None". A menu choice
 * flows through onMenuResult into the bound "value". A change of that value flows back through
 * valueChanged to the button text. Both paths end in showText.
 */
#include "qvf_plugin/xci/widgets/XmlLowkeyMenu.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf::qvf
{
XmlLowkeyMenu::XmlLowkeyMenu (ObjConfig& context)
    : XmlComponentInterface (context)
{
    // Opening on mouse-down without toggling keeps the button a plain trigger for the menu.
    button.setTriggeredOnMouseDown (true);
    button.setClickingTogglesState (false);
    button.addListener (this);

    valueBinding = definition.bindAttribute (valueAttribute, [this] (const juce::var& value)
                                             { valueChanged (value); });

    addAndMakeVisible (label);
    addAndMakeVisible (button);
}

XmlLowkeyMenu::~XmlLowkeyMenu()
{
    button.removeListener (this);
}

void XmlLowkeyMenu::configure()
{
    // A repeated configure replaces the options instead of adding them again.
    menu.clear();
    names.clear();
    values.clear();

    names.add (noneName);
    values.add (juce::String());

    const auto options = definition.getGui().getChildWithName (optionsType);

    for (int i = 0; i < options.getNumChildren(); ++i)
    {
        const auto option = options.getChild (i);
        const auto text = option.getProperty (optionProperty).toString();
        // Ids start at 1 because a popup menu reports 0 when dismissed; with "None" at index 0 of
        // both lists, id 3 reads names[3] and values[3], the third option.
        menu.addItem (i + 1, text, true, false);
        names.add (text);
        values.add (option.getProperty (valueProperty));
    }

    label.setText (definition.getAttribute (nameAttribute).toString(), juce::dontSendNotification);
    label.setFont (juce::Font (labelFontHeight, juce::Font::plain));
    label.setColour (juce::Label::textColourId, schemeText);
    label.setJustificationType (juce::Justification::centred);
}

void XmlLowkeyMenu::buttonClicked (juce::Button*)
{
    // The menu outlives this call; the weak reference turns a result arriving after the widget is
    // gone into nothing.
    juce::WeakReference<XmlLowkeyMenu> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [self] (int id)
                        {
        if (self != nullptr)
            self->onMenuResult (id); });
}

void XmlLowkeyMenu::onMenuResult (int id)
{
    if (id == 0)
        return;

    // An id outside the lists writes a void value and shows an empty text.
    const auto value = juce::isPositiveAndBelow (id, values.size()) ? values.getReference (id) : juce::var();
    definition.setBoundValue (valueAttribute, value);

    showText (juce::isPositiveAndBelow (id, names.size()) ? names[id] : juce::String());
}

void XmlLowkeyMenu::showText (const juce::String& text)
{
    if (text != button.getButtonText())
        button.setButtonText (text);

    button.repaint();
}

void XmlLowkeyMenu::valueChanged (const juce::var& value)
{
    // With "display_value" false a changed bound value never alters the text; a value matching no
    // option leaves it as it is.
    const bool display = (bool) definition.getAttribute (displayValueAttribute);

    // Every match is visited, so the later of equal values decides the text.
    for (int i = 0; i < values.size(); ++i)
        if (values.getReference (i).equals (value) && display)
            showText (names[i]);
}

void XmlLowkeyMenu::resized()
{
    const int w = getWidth(), h = getHeight();
    // The caption takes the bottom 16 pixels: for a height of 40 the button spans 0 to 24 and the
    // label 24 to 40, and below 16 pixels the button gets zero height.
    label.setBounds (0, h - labelHeight, w, labelHeight);
    button.setBounds (0, 0, w, juce::jmax (0, h - labelHeight));
}
} // namespace qvf::qvf
