#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/context/ObjConfig.h"

#include <cmath>
#include <limits>

namespace qvf
{
/** Turns a toggle button class into a switch bound to one named attribute of its panel's
    definition: on exactly when the bound store value, in single precision, is 1 (so older states
    that hold "1.0" read on); a click writes a bool, which the state and presets keep as "1" or
    "0", as a new instance's defaults and the upgrade of older presets write a switch. Store
    changes set the state without a notification, so they never write back. No host gesture is
    reported.

    Owned by the panel that owns definition, which must outlive the button; the button withdraws
    its store callback when it goes. Message thread only. */
template <typename ButtonType>
class PluginParameterButton : public juce::Button::Listener,
                              public ButtonType
{
public:
    PluginParameterButton (ObjConfig& objConfigToUse, UiDefinition& definitionToUse, const juce::String& paramNameToUse)
        : ButtonType(),
          objConfig (objConfigToUse),
          definition (definitionToUse),
          paramName (paramNameToUse)
    {
        this->addListener (this);

        binding = definition.bindAttribute (paramName, [this] (const juce::var& value)
                                            { this->setToggleState (isOn (value), juce::dontSendNotification); });
    }

    ~PluginParameterButton() override
    {
        this->removeListener (this);
    }

    /** True when the value, as a number in single precision, is exactly 1. A number beyond
        single precision's range, an infinity or NaN is off: it is never narrowed, since that
        conversion has no defined result. */
    static bool isOn (const juce::var& value)
    {
        const auto number = (double) value;

        if (! (std::abs (number) <= (double) std::numeric_limits<float>::max()))
            return false;

        return (float) number == 1.0f;
    }

    void buttonClicked (juce::Button*) override
    {
        juce::Value bound;

        if (definition.getBoundValue (paramName, bound))
            bound = this->getToggleState();
    }

private:
    ObjConfig& objConfig;
    UiDefinition& definition;
    const juce::String paramName;
    AttributeBinding binding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginParameterButton)
};
} // namespace qvf
