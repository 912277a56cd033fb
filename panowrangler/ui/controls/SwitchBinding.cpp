#include "panowrangler/ui/controls/SwitchBinding.h"

#include <limits>

SwitchBinding::SwitchBinding (juce::Button& buttonToUse, qvf::UiDefinition& definitionToUse)
    : button (buttonToUse),
      definition (definitionToUse)
{
    button.setClickingTogglesState (true);

    valueBinding = definition.bindAttribute (valueAttribute, [this] (const juce::var& value)
                                             { showStoredValue (value); });

    enableBinding = definition.bindAttribute (enableAttribute, [this] (const juce::var& value)
                                              { button.setAlpha ((bool) value ? 1.0f : disabledAlpha); });
}

SwitchBinding::~SwitchBinding() = default;

void SwitchBinding::configure()
{
    const auto text = definition.getAttribute (buttonTextAttribute).toString();
    button.setButtonText (text.isNotEmpty() ? text : definition.getAttribute (qvf::XmlComponentInterface::nameAttribute).toString());

    const auto group = definition.getAttribute (buttonGroupValueAttribute).toString();

    if (group.isNotEmpty())
    {
        groupValue = group.getIntValue();
        usesGroupValue = true;
    }
    else
    {
        groupValue = 1;
    }
}

bool SwitchBinding::isGroupValue (const juce::var& value) const
{
    // The stored value counts by its whole part; one no int can hold (or not a number) is no
    // member of any group.
    const auto number = (double) value;
    constexpr auto limit = (double) std::numeric_limits<int>::max();

    return number > -limit && number < limit && (int) number == groupValue;
}

void SwitchBinding::showStoredValue (const juce::var& value)
{
    const auto on = usesGroupValue ? isGroupValue (value) : (bool) value;
    button.setToggleState (on, juce::dontSendNotification);
}

void SwitchBinding::clicked()
{
    // An int, kept as "1", "0" or the group value in states and presets, as switches are stored.
    const auto written = button.getToggleState() ? groupValue : 0;
    definition.setBoundValue (valueAttribute, written);

    // The store ignores a write of the value it holds, and then calls nobody back: in group 0
    // the click that turns the button off writes the 0 that keeps it on.
    juce::Value stored;

    if (definition.getBoundValue (valueAttribute, stored))
        showStoredValue (stored.getValue());
}
