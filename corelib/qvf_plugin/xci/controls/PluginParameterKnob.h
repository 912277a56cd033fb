#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "qvf_core/PluginLogs.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/context/ObjConfig.h"
#include "qvf_plugin/xci/context/ProcessorAccess.h"
#include "qvf_plugin/xci/controls/LabelledComponent.h"
#include "qvf_plugin/xci/controls/SliderAttachment.h"

#include <cmath>

namespace qvf
{
/** Turns a slider class into a knob bound to one named attribute of its panel's definition.

    The attribute node gives the range ("min", "max"), the default a double-click or Alt-click
    returns to ("defaultvalue") and the skew; the knob follows the bound store value and writes it
    when the user turns it. User drags, resets and wheel steps are bracketed with the host's change
    gesture for the attribute's "param_id"; without one no gesture is reported.

    An attribute that is missing, or whose range is empty or whose skew is not positive, leaves
    the knob inert: it is disabled, follows nothing, writes nothing and reports no gesture, so no
    non-finite value is drawn or stored; only the log notes it. What it writes is the knob's value
    as it stands, a double.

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
          attachment (definitionToUse, paramNameToUse, objConfigToUse, SliderAttachment::Precision::asGiven)
    {
        this->setName (componentNameToUse);
        this->setComponentID (componentNameToUse);
        this->addListener (this);

        attachment.applyRange (*this, { 0.0, SliderAttachment::WhenUnusable::disable });
        attachment.follow ([this] (const juce::var& value)
                           { followStore (value); });
    }

    ~PluginParameterKnob() override
    {
        this->removeListener (this);
    }

    const juce::String& getParamName() const noexcept { return attachment.getAttribute(); }

    void sliderValueChanged (juce::Slider*) override { attachment.write (this->getValue()); }
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

private:
    /** A stored value that is not a finite number (a preset's "NaN" text) leaves the knob alone:
        a slider given NaN notifies itself for ever. */
    void followStore (const juce::var& value)
    {
        if (const auto number = (double) value; std::isfinite (number))
            this->setValue (number, juce::sendNotificationAsync);
        else
            QVF_DEBUG_LOG ("stored value is not a finite number, knob kept: " + attachment.getAttribute());
    }

    SliderAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginParameterKnob)
};
} // namespace qvf
