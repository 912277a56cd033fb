#pragma once

#include "panowrangler/dsp/PanoWranglerBiquad.h"
#include "panowrangler/dsp/PanoWranglerStereoDelay.h"

#include <array>

/** The dimension expander's state as the engine holds it (PanoWrangler::DimensionExpander): a
    smoothed size, a stereo ring, five taps of opposite-signed left/right gains at 1 to 1.87 ms
    scaled by the size, and a low-pass per channel. Its taps and filters are set for 44 100 Hz and
    stay so whatever rate the engine is prepared at. The ring's samples belong to the expander's
    maker (the engine's one storage), which outlives it.

    Constructed (allocating its taps) on the message thread; nothing changes it afterwards. */
class PanoWranglerDimensionExpander
{
public:
    struct Tap
    {
        float gainLeft;
        float gainRight;
        int delay; // in samples
    };

    static constexpr double designSampleRate = 44100.0;
    static constexpr double lowPassFrequency = 1000.0;
    static constexpr double lowPassQ = 0.5;
    static constexpr int ringLength = 65536;

    /** How many samples of storage an expander takes: its ring's. */
    static constexpr int numStorageSamples = PanoWranglerStereoDelay::numStorageSamplesFor (ringLength);

    /** storage: numStorageSamples cleared samples, aligned as a delay line's. Starts at size 1
        with clear ring and filter history, then updates once. */
    explicit PanoWranglerDimensionExpander (float* storage);

    /** The smoothed size after the construction's update: 1.0045. */
    float getSize() const noexcept { return size; }

    const juce::Array<Tap>& getTaps() const noexcept { return taps; }

    /** The low-pass of channel 0 (left) or 1 (right). */
    const PanoWranglerBiquad& getFilter (int channel) const noexcept;

    const PanoWranglerStereoDelay& getRing() const noexcept { return ring; }

private:
    /** Moves the size one smoothing step and rebuilds the filters and taps from it. */
    void update();

    float size = 1.0f;
    PanoWranglerStereoDelay ring;
    juce::Array<Tap> taps;
    std::array<PanoWranglerBiquad, 2> filters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerDimensionExpander)
};
