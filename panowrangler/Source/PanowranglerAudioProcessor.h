/*
 * Declares that pass-through processor and answers every other AudioProcessor query with a fixed
 * value: no tail, no MIDI in or out and no editor. It has a single unnamed program that cannot be
 * switched or renamed, and a state that saves nothing and loads nothing.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The product processor. For now a stereo pass-through carrying the plug-in's identity; the
    framework's processor base replaces it. */
class PanowranglerAudioProcessor : public juce::AudioProcessor
{
public:
    PanowranglerAudioProcessor();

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

    /* Because nothing is written, a host project or preset recalls no state for this processor. */
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    /* Copying is disallowed, and debug builds count live instances so that leaks are reported. */
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanowranglerAudioProcessor)
};
