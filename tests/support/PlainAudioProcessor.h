#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvf::test
{
/** A processor's answers where it has nothing of its own: no editor, no MIDI, no tail, one
    unnamed program, no saved state, nothing to release. A small processor derives from it and
    adds its name, its preparation and its blocks.

    JUCE alone: the benchmarks' reference plug-in derives from it too, and is built without the
    framework. Message thread, as juce::AudioProcessor's own calls. */
class PlainAudioProcessor : public juce::AudioProcessor
{
public:
    using juce::AudioProcessor::AudioProcessor;

    void releaseResources() override {}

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
};
} // namespace qvf::test
