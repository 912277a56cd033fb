/*
 * Sets up the expander's state: the constructor views its ring in the given storage and runs
 * update once, which smooths the size, designs both low-passes and rebuilds the five taps.
 */
#include "panowrangler/dsp/PanoWranglerDimensionExpander.h"

PanoWranglerDimensionExpander::PanoWranglerDimensionExpander (float* storage)
    : ring (storage, ringLength)
{
    update();
}

const PanoWranglerBiquad& PanoWranglerDimensionExpander::getFilter (int channel) const noexcept
{
    jassert (channel == 0 || channel == 1); // one filter per stereo channel
    return filters[channel == 0 ? 0 : 1];
}

void PanoWranglerDimensionExpander::update()
{
    // The inner taps' weight follows the size before this step.
    const auto weight = juce::jlimit (0.0f, 1.0f, 0.9995f * size - 0.995f);
    // From size 1 the weight is 0.9995 - 0.995 = 0.0045 and the size becomes 1.0045.
    size = 0.9995f * size + 0.005f;

    for (auto& filter : filters)
        filter.setLowPass (designSampleRate, lowPassFrequency, lowPassQ);

    const auto samplesPerMillisecond = (float) designSampleRate * 0.001f;
    const auto delayAt = [this, samplesPerMillisecond] (float milliseconds)
    {
        // Truncated: 1 ms at size 1.0045 is 44.1 × 1.0045 ≈ 44.3, so 44 samples.
        return (int) (samplesPerMillisecond * milliseconds * size);
    };

    taps.clearQuick();
    taps.add ({ -1.0f, 1.0f, delayAt (1.0f) });
    taps.add ({ weight, -weight, delayAt (1.18f) });
    taps.add ({ -weight, weight, delayAt (1.39f) });
    taps.add ({ 1.0f, -1.0f, delayAt (1.64f) });
    taps.add ({ -weight, weight, delayAt (1.87f) });
}
