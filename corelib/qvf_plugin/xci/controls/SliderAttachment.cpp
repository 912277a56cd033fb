/*
 * Links a slider to one definition attribute. applyRange may make the attachment inert, after
 * which follow binds nothing, write stores nothing and gestureIndex yields -1. Each write passes
 * changesStore, so only a real change reaches the store, and the first write of a user action
 * opens the host gesture that endGesture closes, or failing that the destructor.
 */
#include "qvf_plugin/xci/controls/SliderAttachment.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/interthread/AutomationStatus.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/context/ProcessorAccess.h"

#include <cmath>
#include <limits>
#include <utility>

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

SliderAttachment::SliderAttachment (UiDefinition& definitionToUse, const juce::String& attributeToUse, const ObjConfig& context,
                                    Precision precisionToUse)
    : definition (definitionToUse),
      attribute (attributeToUse),
      automationStatus (context.processor != nullptr ? &context.processor->getAutomationStatus() : nullptr),
      precision (precisionToUse)
{
}

SliderAttachment::~SliderAttachment()
{
    endGesture();
}

void SliderAttachment::follow (const UiDefinition::AttributeCallback& callback)
{
    // An empty binding replaces any earlier one, so an inert attachment stops following.
    binding = active ? definition.bindAttribute (attribute, callback) : AttributeBinding();
}

bool SliderAttachment::applyRange (juce::Slider& slider, const RangeOptions& options)
{
    const auto node = definition.getAttributesTree (attribute);
    // A property the node lacks reads as 0 here: a missing min and max give an empty range, and a
    // missing skew is unusable.
    const auto read = [&node] (const juce::Identifier& property)
    { return (double) node.getProperty (property); };
    const auto min = read (DefinitionIds::min), max = read (DefinitionIds::max), skew = read (DefinitionIds::skew);
    const auto defaultValue = read (DefinitionIds::defaultValue);
    const auto rangeUsable = std::isfinite (min) && std::isfinite (max) && max > min;
    const auto skewUsable = std::isfinite (skew) && skew > 0.0;
    const auto defaultUsable = std::isfinite (defaultValue);
    const auto usable = rangeUsable && skewUsable && defaultUsable;

    if (! usable)
        QVF_LOG_MESSAGE (options.whenUnusable == WhenUnusable::disable ? LogLevel::info : LogLevel::error,
                         "Slider %s has no usable range",
                         definition.getAttribute (DefinitionIds::name.toString()).toString() + " (" + attribute + ")");

    if (! usable && options.whenUnusable == WhenUnusable::disable)
    {
        active = false;
        binding.reset();
        slider.setEnabled (false);
        return false;
    }

    // Under keepWhatItHad each usable part is still applied on its own: with min 0, max 1 and skew
    // 0 the range and default are set, the skew is kept and the call returns false.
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

    // In single precision, a slider echoing a stored 0.1 narrows it to the same float that the
    // stored 0.1 narrows to, so changesStore finds no change and nothing is written.
    const auto toWrite = precision == Precision::single ? (double) toSinglePrecision (value) : value;

    if (! changesStore (bound.getValue(), toWrite))
        return;

    // The gesture opens before the value goes out, so the host sees the change inside it.
    openGesture();
    bound = toWrite;
}

bool SliderAttachment::changesStore (const juce::var& stored, double value) const
{
    // A stored value that is not a number, such as preset text or an unset value, is always
    // replaced.
    if (! (stored.isDouble() || stored.isInt() || stored.isInt64()))
        return true;

    const auto number = (double) stored;
    return (precision == Precision::single ? (double) toSinglePrecision (number) : number) != value;
}

int SliderAttachment::gestureIndex() const
{
    return active && automationStatus != nullptr ? definition.getParamId (attribute) : -1;
}

void SliderAttachment::beginGesture()
{
    userActionUnderWay = true;
}

void SliderAttachment::openGesture()
{
    // A gesture opens only inside a user action, and only once per action: later writes in the
    // same drag reuse the open gesture.
    if (! userActionUnderWay || openGestureIndex != -1)
        return;

    openGestureIndex = gestureIndex();

    if (openGestureIndex != -1)
        automationStatus->beginGesture (openGestureIndex);
}

void SliderAttachment::endGesture()
{
    userActionUnderWay = false;

    if (openGestureIndex == -1)
        return;

    // The index the gesture was opened with: the definition may have changed since, or be going.
    automationStatus->endGesture (std::exchange (openGestureIndex, -1));
}
} // namespace qvf
