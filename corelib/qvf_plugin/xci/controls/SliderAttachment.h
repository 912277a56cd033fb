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
    is bound to, writes the user's changes back and brackets them with the host's change gesture
    for the node's "param_id".

    A range that is empty, reversed or not finite, a skew that is not a positive finite number, or
    a double-click value that is not finite, cannot be given to a juce::Slider (it would produce
    non-finite proportions and write them back). Under WhenUnusable::keepWhatItHad it is reported
    as an error, and the slider keeps the range, skew and double-click value it had (a new
    slider's are 0 to 10, linear, none). Under WhenUnusable::disable the slider is disabled and
    the attachment goes inert, following and writing nothing and reporting no gesture; that is a
    knob a panel's definition leaves out, so it is only noted in the log, never shown to the user.

    A user action (a drag, a double-click or Alt-click reset, a wheel step) opens the host's
    gesture with its first change, so a press that changes nothing (each of the two presses of a
    double-click) tells the host nothing; the gesture closes when the action ends or, at the
    latest, when the attachment goes (a control deleted in the middle of a drag).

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

    /** How a value the user gave the slider is written to the store. */
    enum class Precision
    {
        /** Narrowed to single precision, as the host parameters hold it. */
        single,
        /** As the slider holds it. */
        asGiven
    };

    struct RangeOptions
    {
        /** The slider's step; 0 for a continuous slider. */
        double interval = 0.0;
        WhenUnusable whenUnusable = WhenUnusable::keepWhatItHad;
    };

    SliderAttachment (UiDefinition& definition, const juce::String& attribute, const ObjConfig& context,
                      Precision precision = Precision::single);

    /** Closes a gesture the attachment opened and its control never closed. */
    ~SliderAttachment();

    /** Calls follow with the bound store value after each change (see UiDefinition::bindAttribute),
        replacing what an earlier call set up; nothing once the attachment is inert. */
    void follow (const UiDefinition::AttributeCallback& callback);

    /** Applies the attribute node's range, skew and double-click value to slider, by the rule in
        the class comment. Returns whether all three were usable. */
    bool applyRange (juce::Slider& slider, const RangeOptions& options);

    /** Writes a value the user gave the slider to the bound store value, in the attachment's
        precision. A value equal (in that precision) to the stored number is not written again, so
        a slider that echoes a store change never rewrites what a preset or the host stored. The
        first write of a user action opens the host's gesture before the value goes out. */
    void write (double value);

    /** A user action starts and ends: JUCE's drag notifications. The host's gesture opens with
        the action's first change (a write, or openGesture) and closes at its end. */
    void beginGesture();
    void endGesture();

    /** Opens the host's gesture of the user action under way now, for a change the action makes
        through another attachment (a modulation ring of the same knob). */
    void openGesture();

    /** False once an unusable range has disabled the slider under WhenUnusable::disable. */
    bool isActive() const noexcept { return active; }

    const juce::String& getAttribute() const noexcept { return attribute; }

private:
    int gestureIndex() const;
    bool changesStore (const juce::var& stored, double value) const;

    UiDefinition& definition;
    const juce::String attribute;
    AutomationStatus* const automationStatus;
    const Precision precision;
    AttributeBinding binding;
    bool active = true;
    bool userActionUnderWay = false;
    int openGestureIndex = -1; // the host parameter whose gesture this attachment opened

    JUCE_DECLARE_NON_COPYABLE (SliderAttachment)
};
} // namespace qvf
