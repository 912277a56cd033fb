#include "UnityGainReferenceProcessor.h"

namespace
{
// FloatVectorOperations has no shortcut for a gain of one (AudioBuffer::applyGain skips the work
// for exactly this value), so every sample is read, multiplied and written, as in a real gain stage.
constexpr float unityGain = 1.0f;
} // namespace

UnityGainReferenceProcessor::UnityGainReferenceProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
}

const juce::String UnityGainReferenceProcessor::getName() const
{
    return "Unity Gain Reference";
}

void UnityGainReferenceProcessor::prepareToPlay (double, int) {}

void UnityGainReferenceProcessor::releaseResources() {}

bool UnityGainReferenceProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void UnityGainReferenceProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), unityGain, buffer.getNumSamples());
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new UnityGainReferenceProcessor();
}
