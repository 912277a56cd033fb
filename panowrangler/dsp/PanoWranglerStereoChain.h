#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "panowrangler/state/PanoWranglerStoreIds.h"

#include "qvf_plugin/interthread/ParameterSmoother.h"

#include <array>

/** The engine's audio path: input routing, the smoothed pan/width/rotation matrix and the output
    modes. The engine owns one and calls its three steps from its block function, tapping the
    routed input between the first two:

        smoother.resetSampleCounter();
        const auto& routed = chain.routeInput (buffer, routing, numInputChannels);
        // push routed to the "input" stream
        chain.applyStereoMatrix (routed, buffer, smoother);
        smoother.addToSampleCounter (buffer.getNumSamples());
        PanoWranglerStereoChain::applyOutputMode (buffer, outputMode);

    prepare runs on the host's preparing thread and sizes the routed buffer for the host's longest
    block. Every other function runs on the audio thread, takes no lock and makes no system call;
    the one allocation there is the routed buffer growing (and its old storage being freed) when a
    host sends a block longer than it promised. The buffer never shrinks. */
class PanoWranglerStereoChain
{
public:
    /** The input-routing settings for one block, as the engine reads them from its cached store
        properties (the "/other/input_routing" node): one field per row of
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PanoWranglerStoreIds.h), named and typed there, and
        starting at the value a new instance starts with (so a default InputRouting is switched on
        and leaves the input as it is). */
    struct InputRouting
    {
#define PANOWRANGLER_DECLARE_FIELD(id, storedName, field, type, initial, upgraded, upgradePosition) type field = initial;
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_DECLARE_FIELD)
#undef PANOWRANGLER_DECLARE_FIELD
    };

    PanoWranglerStereoChain();

    /** The host's preparing thread, never during a block: makes room for blocks of up to
        maximumBlockSize samples, so that no block the host promised allocates. */
    void prepare (int maximumBlockSize);

    /** Audio thread. Routes the host buffer's input (channels 0 and 1) for this block and returns
        the routed signal, two channels of the host buffer's length: the source for the input tap
        and for applyStereoMatrix. numInputChannels is the processor's total input channel count
        (one input feeds both channels). A host buffer flagged as cleared routes as silence.

        The result may refer to the host buffer's own channels (when routing leaves the input as it
        is), so read it before anything writes the host buffer; it stays valid until the next call.
        Grows the routed buffer when the block is longer than any before (which a host that keeps
        its promise from prepare never sends). */
    const juce::AudioBuffer<float>& routeInput (const juce::AudioBuffer<float>& hostBuffer,
                                                const InputRouting& routing,
                                                int numInputChannels);

    /** Audio thread. For every sample: advances each smoother entry once, then writes the panned,
        widened and rotated routed signal into the host buffer's channels 0 and 1. The smoother
        must have exactly the three entries of PanoWranglerParameters::ParameterIndex (width 0 to
        3, rotation and pan -1 to 1); routedInput is what routeInput returned for this block.

        The result is within 1e-6 of the sample-by-sample arithmetic worked in double precision for
        full-scale signals once every value is at rest or has settled, and within 5e-5 (in practice
        about 1e-6) while values move. It is the same to the bit on every processor. */
    void applyStereoMatrix (const juce::AudioBuffer<float>& routedInput,
                            juce::AudioBuffer<float>& hostBuffer,
                            qvf::ParameterSmoother& smoother);

    /** Audio thread. monoOutput puts (left + right) * 0.5 on both channels, sideOutput
        (left - right) * 0.5; other modes change nothing. */
    static void applyOutputMode (juce::AudioBuffer<float>& hostBuffer, int outputMode);

    /** Audio thread: the longest block seen so far, which is the routed buffer's length. */
    int getRoutedBufferLength() const noexcept { return routedBuffer.getNumSamples(); }

private:
    /** One run of moving values, as the smoother hands them over. */
    using Offsets = std::array<float, (size_t) qvf::ParameterSmoother::maxRunLength>;

    /** The factors for values at rest, kept while the values stay where they are. */
    struct RestingFactors
    {
        std::array<double, 3> settlingPoints; // width, rotation, pan; NaN until the first block
        std::array<float, 4> factors;
    };

    const juce::AudioBuffer<float>& referTo (float* left, float* right, int numSamples);
    void routeEnabled (const float* left, const float* right, const InputRouting& routing,
                       int numInputChannels, int numSamples);
    void writeRoutedChannel (int channel, const float* source, bool on, bool invert, int numSamples);
    const RestingFactors& restingFactors (const qvf::ParameterSmoother& smoother) noexcept;

    juce::AudioBuffer<float> routedBuffer;
    juce::AudioBuffer<float> routedView;
    std::array<float*, 2> viewChannels {};

    std::array<Offsets, 3> offsets {};
    std::array<qvf::ParameterSmoother::Run, 3> runs {};
    RestingFactors resting {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerStereoChain)
};
