/*
 * Binds the product knob to one store value through the attachment. Store changes come in through
 * the follow callback and move the knob without notification, so they are never written back; user
 * changes go out through valueChanged, and the drag hooks open and close the host gesture.
 * configure reads the "gui" settings, then applies the range. When a midpoint map is switched on,
 * it replaces the slider's conversion between value and arc position.
 */
#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"

#include "panowrangler/ui/theme/EasyLabel.h"

#include "qvf_core/PluginLogs.h"

#include <cmath>

XciKnobPanoWrangler::XciKnobPanoWrangler (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
    attachment.follow ([this] (const juce::var& value)
                       {
        if (! setFromStore (value))
            QVF_DEBUG_LOG ("unusual value for slider"); });
}

XciKnobPanoWrangler::~XciKnobPanoWrangler() = default;

void XciKnobPanoWrangler::configure()
{
    leftLabel = definition.getAttribute (leftLabelAttribute).toString();
    rightLabel = definition.getAttribute (rightLabelAttribute).toString();
    midPointLabel = definition.getAttribute (midPointLabelAttribute).toString();

    // The number goes through int and then uint32, which keeps its 32 bits as ARGB: -1 becomes
    // 0xffffffff, opaque white, and a void attribute reads as 0, transparent black.
    const juce::Colour knobColour ((juce::uint32) (int) definition.getAttribute (colourAttribute));
    const auto caption = definition.getAttribute (labelAttribute).toString();

    if (caption.isNotEmpty())
        new EasyLabel (this, caption, EasyLabel::badge (knobColour)); // owned by this knob's properties

    colour = knobColour;

    if ((bool) definition.getAttribute (midpointAttribute))
        midpoint = true;

    midpointHackForWidth = (bool) definition.getAttribute (midpointHackForWidthAttribute);
    midpointHackForLevel = (bool) definition.getAttribute (midpointHackForLevelAttribute);

    // The map flags are set above, so the overridden conversions already use the chosen map from
    // this call on.
    attachment.applyRange (*this, {});

    if ((bool) definition.getAttribute (dbAttribute))
        decibels = true;
}

bool XciKnobPanoWrangler::setFromStore (const juce::var& value)
{
    // For example, the number 0.75 or the text "0.75" takes the plain cast; a text such as "3 dB"
    // goes through the slider's text conversion.
    const auto number = getValueFromStoreText (value).value_or ((double) value);

    if (! std::isfinite (number))
        return false;

    // Without a notification, valueChanged is not called, so a store value is never written back
    // to the store.
    setValue (number, juce::dontSendNotification);
    return true;
}

void XciKnobPanoWrangler::valueChanged()
{
    attachment.write (getValue());
}

void XciKnobPanoWrangler::startedDragging()
{
    attachment.beginGesture();
}

void XciKnobPanoWrangler::stoppedDragging()
{
    attachment.endGesture();
}

double XciKnobPanoWrangler::widthProportionToValue (double p)
{
    // The lower half of the arc covers 0 to 1 and the upper half covers 1 to 3: p = 0.25 gives
    // 0.5, 0.5 gives 1, 0.75 gives 2 and 1 gives 3.
    return p >= 0.5 ? 4.0 * p - 1.0 : 2.0 * p;
}

double XciKnobPanoWrangler::widthValueToProportion (double v)
{
    // This inverts the width map: 2 gives 0.75 and 0.5 gives 0.25.
    return v >= 1.0 ? v / 4.0 + 0.25 : v / 2.0;
}

double XciKnobPanoWrangler::levelProportionToValue (double p)
{
    // The upper half of the arc covers 1 to 5: p = 0.75 gives 3 and 1 gives 5.
    return p >= 0.5 ? 8.0 * p - 3.0 : 2.0 * p;
}

double XciKnobPanoWrangler::levelValueToProportion (double v)
{
    return v >= 1.0 ? v / 8.0 + 0.375 : v / 2.0;
}

double XciKnobPanoWrangler::proportionOfLengthToValue (double proportion)
{
    // The width map is checked first, so it wins when both flags are set; the inverse below keeps
    // the same order.
    if (midpointHackForWidth)
        return widthProportionToValue (proportion);

    if (midpointHackForLevel)
        return levelProportionToValue (proportion);

    return PanoWranglerKnob::proportionOfLengthToValue (proportion);
}

double XciKnobPanoWrangler::valueToProportionOfLength (double value)
{
    if (midpointHackForWidth)
        return widthValueToProportion (value);

    if (midpointHackForLevel)
        return levelValueToProportion (value);

    return PanoWranglerKnob::valueToProportionOfLength (value);
}
