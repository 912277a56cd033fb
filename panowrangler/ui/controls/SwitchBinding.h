#pragma once

#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What the product's image and 3-D switch widgets share: the button follows the store value
    bound to "value" (on when true, or, in a group, when it equals the button's group value) and
    writes it on a click; "enable" false draws the button at half opacity without disabling it;
    "button_text", else "name", gives its text; "button_group_value" joins a group.

    Held by the widget, after its button and definition, and destroyed before them (the
    callbacks are withdrawn then). Message thread only. */
class SwitchBinding
{
public:
    static constexpr const char* valueAttribute = qvf::XmlComponentInterface::valueAttribute;
    static constexpr const char* enableAttribute = "enable";
    static constexpr const char* buttonTextAttribute = "button_text";
    static constexpr const char* buttonGroupValueAttribute = "button_group_value";
    static constexpr float disabledAlpha = 0.5f;

    SwitchBinding (juce::Button& button, qvf::UiDefinition& definition);
    ~SwitchBinding();

    /** Reads the text and the group value from the element. */
    void configure();

    /** After a click has flipped the toggle state: writes the group value when on, else 0, as an
        int, then shows what the store holds (the button is on exactly while it holds the group
        value). */
    void clicked();

    int getGroupValue() const noexcept { return groupValue; }
    bool usesGroup() const noexcept { return usesGroupValue; }

private:
    void showStoredValue (const juce::var& value);
    bool isGroupValue (const juce::var& value) const;

    juce::Button& button;
    qvf::UiDefinition& definition;
    bool usesGroupValue = false;
    int groupValue = 1;
    qvf::AttributeBinding valueBinding, enableBinding;

    JUCE_DECLARE_NON_COPYABLE (SwitchBinding)
};
