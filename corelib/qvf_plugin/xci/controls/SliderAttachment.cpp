#include "qvf_plugin/xci/controls/SliderAttachment.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/interthread/AutomationStatus.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/context/ProcessorAccess.h"

#include <cmath>
#include <limits>

namespace qvf
{
namespace
{
// A number beyond single precision's range has no defined conversion: it goes to the largest
// finite float of its sign.
float toSinglePrecision (double value)
{
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    return std::isnan (value) ? std::numeric_limits<float>::quiet_NaN() : (float) juce::jlimit (-largest, largest, value);
}
} // namespace

SliderAttachment::SliderAttachment (UiDefinition& definitionToUse, const juce::String& attributeToUse, const ObjConfig& context)
    : definition (definitionToUse),
      attribute (attributeToUse),
      automationStatus (context.processor != nullptr ? &context.processor->getAutomationStatus() : nullptr)
{
}

void SliderAttachment::follow (const UiDefinition::AttributeCallback& callback)
{
    binding = active ? definition.bindAttribute (attribute, callback) : AttributeBinding();
}

bool SliderAttachment::applyRange (juce::Slider& slider, const RangeOptions& options)
{
    const auto node = definition.getAttributesTree (attribute);
    const auto read = [&node] (const juce::Identifier& property)
    { return (double) node.getProperty (property); };
    const auto min = read (DefinitionIds::min), max = read (DefinitionIds::max), skew = read (DefinitionIds::skew);
    const auto defaultValue = read (DefinitionIds::defaultValue);
    const auto rangeUsable = std::isfinite (min) && std::isfinite (max) && max > min;
    const auto skewUsable = std::isfinite (skew) && skew > 0.0;
    const auto defaultUsable = std::isfinite (defaultValue);
    const auto usable = rangeUsable && skewUsable && defaultUsable;

    if (! usable)
        QVF_LOG_MESSAGE (LogLevel::error, "Slider %s has no usable range",
                         definition.getAttribute (DefinitionIds::name.toString()).toString() + " (" + attribute + ")");

    if (! usable && options.whenUnusable == WhenUnusable::disable)
    {
        active = false;
        binding.reset();
        slider.setEnabled (false);
        return false;
    }

    if (rangeUsable)
        slider.setRange (min, max, options.interval);

    if (defaultUsable)
        slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);

    if (skewUsable)
        slider.setSkewFactor (skew, false);

    return usable;
}

void SliderAttachment::write (double value)
{
    juce::Value bound;

    if (! active || ! definition.getBoundValue (attribute, bound))
        return;

    const auto narrowed = toSinglePrecision (value);

    if (const auto stored = bound.getValue(); (stored.isDouble() || stored.isInt() || stored.isInt64()) && toSinglePrecision ((double) stored) == narrowed)
        return;

    bound = (double) narrowed;
}

int SliderAttachment::gestureIndex() const
{
    return active && automationStatus != nullptr ? definition.getParamId (attribute) : -1;
}

void SliderAttachment::beginGesture()
{
    if (const auto index = gestureIndex(); index != -1)
        automationStatus->beginGesture (index);
}

void SliderAttachment::endGesture()
{
    if (const auto index = gestureIndex(); index != -1)
        automationStatus->endGesture (index);
}
} // namespace qvf
