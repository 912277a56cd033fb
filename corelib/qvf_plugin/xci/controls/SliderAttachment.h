#pragma once

#include "qvf_plugin/store/AttributeBinding.h"
#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/context/ObjConfig.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
class AutomationStatus;

/** Connects a slider to one attribute of a definition: reads the slider's range from the
    attribute node ("min", "max", "defaultvalue", "skew"), follows the store value the attribute
    is bound to, writes the user's changes back in single precision and brackets them with the
    host's change gesture for the node's "param_id".

    A range that is empty, reversed or not finite, a skew that is not a positive finite number, or
    a double-click value that is not finite, cannot be given to a juce::Slider (it would produce
    non-finite proportions and write them back): it is logged, and the slider keeps the range, skew
    and double-click value it had (a new slider's are 0 to 10, linear, none) unless the policy asks
    the attachment to disable the slider and go inert, following and writing nothing and reporting
    no gesture.

    Owned by the control; the definition must outlive it. Message thread only. */
class SliderAttachment
{
public:
    /** What an unusable range, skew or double-click value does to the slider. */
    enum class WhenUnusable
    {
        keepWhatItHad,
        disable
    };

    struct RangeOptions
    {
        /** The slider's step; 0 for a continuous slider. */
        double interval = 0.0;
        WhenUnusable whenUnusable = WhenUnusable::keepWhatItHad;
    };

    SliderAttachment (UiDefinition& definition, const juce::String& attribute, const ObjConfig& context);

    /** Calls follow with the bound store value after each change (see UiDefinition::bindAttribute),
        replacing what an earlier call set up; nothing once the attachment is inert. */
    void follow (const UiDefinition::AttributeCallback& callback);

    /** Applies the attribute node's range, skew and double-click value to slider, by the rule in
        the class comment. Returns whether all three were usable. */
    bool applyRange (juce::Slider& slider, const RangeOptions& options);

    /** Writes a value the user gave the slider to the bound store value, narrowed to single
        precision. A value equal in single precision to the stored one is not written again, so a
        slider that echoes a store change never rewrites what a preset or the host stored. */
    void write (double value);

    /** Open and close the host gesture around a user change, when the attribute names a host
        parameter and a processor is there to tell. */
    void beginGesture();
    void endGesture();

    /** False once an unusable range has disabled the slider under WhenUnusable::disable. */
    bool isActive() const noexcept { return active; }

    const juce::String& getAttribute() const noexcept { return attribute; }

private:
    int gestureIndex() const;

    UiDefinition& definition;
    const juce::String attribute;
    AutomationStatus* const automationStatus;
    AttributeBinding binding;
    bool active = true;

    JUCE_DECLARE_NON_COPYABLE (SliderAttachment)
};
} // namespace qvf
