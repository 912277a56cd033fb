#pragma once

#include "support/PlainAudioProcessor.h"

/** The least a stereo effect with one automatable parameter does: a gain, at one by default. Held
    still, it multiplies both channels by it with the same vector code an effect's own gain stage
    would use; when the host moves it, it ramps from the last block's gain to the new one across the
    block, as a well-behaved gain plug-in does, so automation never clicks. Its block cost, hosted
    as a VST3, is the yardstick the product's block cost is measured against
    (benchmarks/Vst3BlockBenchmark.cpp). A benchmark artefact only: it is never installed.

    processBlock runs on the audio thread, everything else on the message thread. */
class GainReferenceProcessor : public qvf::test::PlainAudioProcessor
{
public:
    GainReferenceProcessor();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

private:
    juce::AudioParameterFloat* gain = nullptr;
    /** The gain the last block ended at (audio thread). */
    float appliedGain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainReferenceProcessor)
};
