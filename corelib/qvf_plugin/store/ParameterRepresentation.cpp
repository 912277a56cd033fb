/*
 * Converts a parameter's fixed plain range to and from the host's 0 to 1 scale. normalise
 * subtracts the minimum, divides by the range and raises the result to the skew, and denormalise
 * undoes this with the reciprocal power.
 */
#include "qvf_plugin/store/ParameterRepresentation.h"

#include <cmath>

namespace qvf
{
ParameterRepresentation::ParameterRepresentation (int indexToUse,
                                                  const juce::String& nameToUse,
                                                  const juce::String& suffixToUse,
                                                  float minimumToUse,
                                                  float maximumToUse,
                                                  float defaultToUse,
                                                  float skewToUse)
    : index (indexToUse),
      name (nameToUse),
      suffix (suffixToUse),
      minimum (minimumToUse),
      maximum (maximumToUse),
      defaultValue (defaultToUse),
      skew (skewToUse),
      range (maximumToUse - minimumToUse)
{
}

juce::String ParameterRepresentation::getText (float value) const
{
    return juce::String (static_cast<double> (value)) + suffix;
}

float ParameterRepresentation::normalise (float plainValue) const noexcept
{
    const float n = (plainValue - minimum) / range;

    // Written so that a NaN (an empty range, or a NaN input) falls through to 0.
    if (! (n > 0.0f))
        return 0.0f;

    // With minimum 0, maximum 10 and skew 2, plain 5 gives n 0.5 and a result of 0.25.
    return skew == 1.0f ? n : std::pow (n, skew);
}

float ParameterRepresentation::denormalise (float normalisedValue) const noexcept
{
    float v = normalisedValue;

    // exp(log(v)/skew) is v to the power 1/skew, so 0.25 returns to 5. Values at or below zero
    // skip it because log is undefined there, and map linearly.
    if (v > 0.0f && skew != 1.0f)
        v = std::exp (std::log (v) / skew);

    return v * range + minimum;
}

float ParameterRepresentation::clampToRange (float plainValue) const noexcept
{
    // A NaN fails both comparisons and is returned unchanged.
    if (plainValue < minimum)
        return minimum;

    if (plainValue > maximum)
        return maximum;

    return plainValue;
}
} // namespace qvf
