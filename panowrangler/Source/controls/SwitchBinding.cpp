/*
 * Ties a toggle button to two attributes of a UI definition: the value attribute sets the toggle
 * state without notification, and the enable attribute fades the button to disabledAlpha when
 * false. configure reads the label and an optional group value, and clicked writes the group value
 * or 0 back.
 */
#include "controls/SwitchBinding.h"

SwitchBinding::SwitchBinding (juce::Button& buttonToUse, qvf::UiDefinition& definitionToUse)
    : button (buttonToUse),
      definition (definitionToUse)
{
    button.setClickingTogglesState (true);

    valueBinding = definition.bindAttribute (valueAttribute, [this] (const juce::var& value)
                                             {
        // With a group value of 3, a stored 3 turns the button on and any other value turns it
        // off. Without a group value, any true value turns it on.
        const auto on = usesGroupValue ? (int) value == groupValue : (bool) value;
        button.setToggleState (on, juce::dontSendNotification); });

    enableBinding = definition.bindAttribute (enableAttribute, [this] (const juce::var& value)
                                              { button.setAlpha ((bool) value ? 1.0f : disabledAlpha); });
}

SwitchBinding::~SwitchBinding()
{
    definition.unbindAttribute (enableBinding);
    definition.unbindAttribute (valueBinding);
}

void SwitchBinding::configure()
{
    const auto text = definition.getAttribute ("button_text").toString();
    button.setButtonText (text.isNotEmpty() ? text : definition.getAttribute (qvf::XmlComponentInterface::nameAttribute).toString());

    const auto group = definition.getAttribute ("button_group_value").toString();

    if (group.isNotEmpty())
    {
        groupValue = group.getIntValue();
        usesGroupValue = true;
    }
    else
    {
        // Without a group value, a click writes 1 for on and 0 for off, so the stored value reads
        // as a plain switch.
        groupValue = 1;
    }
}

void SwitchBinding::clicked()
{
    const auto written = button.getToggleState() ? groupValue : 0;
    juce::Value bound;

    // Writes only when the attribute has a bound value; otherwise a click changes nothing stored.
    if (definition.getBoundValue (valueAttribute, bound))
        bound = (double) (float) written;
}
