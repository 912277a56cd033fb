#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** What the host knows of one host parameter: index, name, plain range, default, skew and text.

    Written once when the product defines its parameters and never changed afterwards, so any
    thread may read it. Shared by counted references: the store keeps one in the parameter's
    "parameter_info" node, the parameter database one in its list.

    Plain value: the parameter in its own units. Normalised value: the host's 0 to 1.
*/
class ParameterRepresentation : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<ParameterRepresentation>;

    ParameterRepresentation (int index,
                             const juce::String& name,
                             const juce::String& suffix,
                             float minimum,
                             float maximum,
                             float defaultValue,
                             float skew);

    ~ParameterRepresentation() override = default;

    /** The value as JUCE writes a double without a fixed number of decimals (at most six
        significant digits, exponent form for very small or large values), then the suffix. */
    virtual juce::String getText (float value) const;

    /** Plain to normalised. Values at or below the minimum give 0; there is no upper clamp, so a
        value above the maximum gives more than 1. Any thread, lock-free. */
    float normalise (float plainValue) const noexcept;

    /** Normalised to plain, without clamping. Any thread, lock-free. */
    float denormalise (float normalisedValue) const noexcept;

    /** Limits a plain value to minimum..maximum. */
    float clampToRange (float plainValue) const noexcept;

    const int index;
    const juce::String name;
    const juce::String suffix;
    const float minimum;
    const float maximum;
    const float defaultValue;
    const float skew;
    const float range; ///< maximum - minimum, computed once

private:
    JUCE_DECLARE_NON_COPYABLE (ParameterRepresentation)
};
} // namespace qvf
