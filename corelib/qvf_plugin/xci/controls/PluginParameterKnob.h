#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "qvf_core/PluginLogs.h"
#include "qvf_plugin/common/VeltraneProcessor.h"
#include "qvf_plugin/xci/DefinitionIds.h"
#include "qvf_plugin/xci/UiDefinition.h"
#include "qvf_plugin/xci/builder/ObjConfig.h"
#include "qvf_plugin/xci/controls/LabelledComponent.h"

#include <cmath>

namespace qvf
{
/** Turns a slider class into a knob bound to one named attribute of its panel's definition.

    The attribute node gives the range ("min", "max"), the default a double-click or Alt-click
    returns to ("defaultvalue") and the skew; the knob follows the bound store value and writes it
    when the user turns it. User drags, resets and wheel steps are bracketed with the host's change
    gesture for the attribute's "param_id"; without one no gesture is reported.

    An attribute whose range is empty or whose skew is not positive leaves the knob inert: it is
    disabled, follows nothing and writes nothing, so no non-finite value is drawn or stored.

    Owned by the panel that owns definition, which must outlive the knob; the knob withdraws its
    store callback when it goes, so a panel may replace its knobs and keep its definition.
    Message thread only. */
template <typename SliderType>
class PluginParameterKnob : public juce::Slider::Listener,
                            public SliderType,
                            public LabelledComponent
{
public:
    PluginParameterKnob (const juce::String& componentNameToUse, ObjConfig& objConfigToUse, UiDefinition& definitionToUse,
                         const juce::String& paramNameToUse)
        : SliderType(),
          LabelledComponent (this),
          objConfig (objConfigToUse),
          definition (definitionToUse),
          paramName (paramNameToUse)
    {
        this->setName (componentNameToUse);
        this->setComponentID (componentNameToUse);
        this->addListener (this);

        const auto node = definition.getAttributesTree (paramName);
        const auto number = [&node] (const juce::Identifier& property)
        { return (double) node.getProperty (property, 0.0); };
        const auto minimum = number (DefinitionIds::min), maximum = number (DefinitionIds::max),
                   skew = number (DefinitionIds::skew);

        if (! (std::isfinite (minimum) && std::isfinite (maximum) && maximum > minimum && std::isfinite (skew) && skew > 0.0))
        {
            this->setEnabled (false);
            return;
        }

        this->setRange (minimum, maximum, 0.0);
        this->setDoubleClickReturnValue (true, number ("defaultvalue"), juce::ModifierKeys::altModifier);
        this->setSkewFactor (skew, false);

        bindingId = definition.bindAttribute (paramName, [this] (const juce::var& value)
                                              { followStore (value); });
    }

    ~PluginParameterKnob() override
    {
        definition.unbindAttribute (bindingId);
        this->removeListener (this);
    }

    const juce::String& getParamName() const noexcept { return paramName; }

    void sliderValueChanged (juce::Slider*) override
    {
        if (bindingId == 0)
            return;

        juce::Value bound;

        if (definition.getBoundValue (paramName, bound))
            bound = (double) this->getValue();
    }

    void sliderDragStarted (juce::Slider*) override
    {
        // The gesture table ignores an index outside the host parameters.
        if (auto* status = gestureStatus())
            status->beginGesture (definition.getParamId (paramName));
    }

    void sliderDragEnded (juce::Slider*) override
    {
        if (auto* status = gestureStatus())
            status->endGesture (definition.getParamId (paramName));
    }

private:
    /** A stored value that is not a finite number (a preset's "NaN" text) leaves the knob alone:
        a slider given NaN notifies itself for ever. */
    void followStore (const juce::var& value)
    {
        if (const auto number = (double) value; std::isfinite (number))
            this->setValue (number, juce::sendNotificationAsync);
        else
            QVF_DEBUG_LOG ("stored value is not a finite number, knob kept: " + paramName);
    }

    AutomationStatus* gestureStatus() const
    {
        if (bindingId == 0 || objConfig.processor == nullptr)
            return nullptr;

        return &objConfig.processor->automationStatus;
    }

    ObjConfig& objConfig;
    UiDefinition& definition;
    const juce::String paramName;
    UiDefinition::BindingId bindingId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginParameterKnob)
};
} // namespace qvf
