/*
 * A stereo-only pass-through processor. The constructor declares one stereo input and one stereo
 * output bus, both enabled by default, and the layout check accepts only that pair. Preparing and
 * releasing keep no resources. processBlock leaves the host's in-place buffer unchanged, so the
 * input comes out as the output.
 */
#include "PanowranglerAudioProcessor.h"

PanowranglerAudioProcessor::PanowranglerAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

const juce::String PanowranglerAudioProcessor::getName() const
{
    return "PanoWrangler Keystone";
}

void PanowranglerAudioProcessor::prepareToPlay (double, int) {}

void PanowranglerAudioProcessor::releaseResources() {}

bool PanowranglerAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void PanowranglerAudioProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    // Stereo in, stereo out, in place: passing through means leaving the buffer as it is.
}

// The host wrapper calls this factory to make each instance and takes ownership of what it
// returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PanowranglerAudioProcessor();
}
