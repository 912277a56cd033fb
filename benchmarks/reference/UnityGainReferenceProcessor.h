#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The least a stereo effect can do: multiply both channels by one, with the same vector code an
    effect's own gain stage would use. Its block cost, hosted as a VST3, is the yardstick the
    product's block cost is measured against (benchmarks/Vst3BlockBenchmark.cpp). A benchmark
    artefact only: it is never installed.

    processBlock runs on the audio thread, everything else on the message thread. */
class UnityGainReferenceProcessor : public juce::AudioProcessor
{
public:
    UnityGainReferenceProcessor();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UnityGainReferenceProcessor)
};
