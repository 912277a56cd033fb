#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"

#include "panowrangler/ui/theme/EasyLabel.h"

#include "qvf_core/PluginLogs.h"
#include "qvf_plugin/interthread/AutomationStatus.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/builder/ProcessorAccess.h"

#include <cmath>

XciKnobPanoWrangler::XciKnobPanoWrangler (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
    definition.bindAttribute (valueAttribute, [this] (const juce::var& value)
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

    const juce::Colour knobColour ((juce::uint32) (int) definition.getAttribute (colourAttribute));
    const auto caption = definition.getAttribute (labelAttribute).toString();

    if (caption.isNotEmpty())
        new EasyLabel (this, caption, EasyLabel::badge (knobColour)); // owned by this knob's properties

    colour = knobColour;

    if ((bool) definition.getAttribute (midpointAttribute))
        midpoint = true;

    midpointHackForWidth = (bool) definition.getAttribute (midpointHackForWidthAttribute);
    midpointHackForLevel = (bool) definition.getAttribute (midpointHackForLevelAttribute);

    const auto valueNode = definition.getAttributesTree (valueAttribute);
    const auto minimum = (double) valueNode[qvf::DefinitionIds::min];
    const auto maximum = (double) valueNode[qvf::DefinitionIds::max];
    const auto defaultValue = (double) valueNode[qvf::DefinitionIds::defaultValue];
    const auto skew = (double) valueNode[qvf::DefinitionIds::skew];

    // An empty or inverted range, or a skew of 0 or below, would give the slider non-finite
    // proportions that it would then write to the store: keep what the slider had.
    if (std::isfinite (minimum) && std::isfinite (maximum) && maximum > minimum)
        setRange (minimum, maximum, 0.0);

    setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);

    if (std::isfinite (skew) && skew > 0.0)
        setSkewFactor (skew, false);

    if ((bool) definition.getAttribute (dbAttribute))
        decibels = true;
}

bool XciKnobPanoWrangler::setFromStore (const juce::var& value)
{
    const auto number = getValueFromStoreText (value).value_or ((double) value);

    if (! std::isfinite (number))
        return false;

    setValue (number, juce::dontSendNotification);
    return true;
}

void XciKnobPanoWrangler::valueChanged()
{
    const auto singlePrecision = (float) getValue();
    juce::Value bound;

    if (definition.getBoundValue (valueAttribute, bound))
        bound = (double) singlePrecision;
}

int XciKnobPanoWrangler::gestureIndex()
{
    return definition.getParamId (valueAttribute);
}

void XciKnobPanoWrangler::startedDragging()
{
    const auto index = gestureIndex();

    // The gesture table ignores an index outside the host parameters.
    if (index != -1 && config.processor != nullptr)
        config.processor->getAutomationStatus().beginGesture (index);
}

void XciKnobPanoWrangler::stoppedDragging()
{
    const auto index = gestureIndex();

    if (index != -1 && config.processor != nullptr)
        config.processor->getAutomationStatus().endGesture (index);
}

double XciKnobPanoWrangler::widthProportionToValue (double p)
{
    return p >= 0.5 ? 4.0 * p - 1.0 : 2.0 * p;
}

double XciKnobPanoWrangler::widthValueToProportion (double v)
{
    return v >= 1.0 ? v / 4.0 + 0.25 : v / 2.0;
}

double XciKnobPanoWrangler::levelProportionToValue (double p)
{
    return p >= 0.5 ? 8.0 * p - 3.0 : 2.0 * p;
}

double XciKnobPanoWrangler::levelValueToProportion (double v)
{
    return v >= 1.0 ? v / 8.0 + 0.375 : v / 2.0;
}

double XciKnobPanoWrangler::proportionOfLengthToValue (double proportion)
{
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
