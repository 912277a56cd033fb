/*
 * Defines a stereo benchmark gain effect: the constructor registers one gain parameter and keeps a
 * pointer to it, prepareToPlay starts the applied gain at the parameter's current value, and
 * processBlock ramps toward a changed value or multiplies every channel by an unchanged one.
 */
#include "GainReferenceProcessor.h"

namespace
{
constexpr float defaultGain = 1.0f;
} // namespace

GainReferenceProcessor::GainReferenceProcessor()
    : PlainAudioProcessor (BusesProperties()
                               .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                                  juce::NormalisableRange<float> (0.0f, 2.0f),
                                                                  defaultGain);
    // addParameter takes ownership, so this pointer stays valid for as long as the processor
    // lives.
    gain = parameter.get();
    addParameter (parameter.release());
}

const juce::String GainReferenceProcessor::getName() const
{
    return "Gain Reference";
}

void GainReferenceProcessor::prepareToPlay (double, int)
{
    // Without this, a value set while playback was stopped would be ramped to in the first block.
    appliedGain = gain->get();
}

bool GainReferenceProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
           && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

void GainReferenceProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const float target = gain->get();
    const int numSamples = buffer.getNumSamples();

    if (target != appliedGain)
    {
        // A change is ramped over the whole block, say from 1.0 to 0.5 across 512 samples;
        // returning skips the multiply below, which would apply the gain twice.
        buffer.applyGainRamp (0, numSamples, appliedGain, target);
        appliedGain = target;
        return;
    }

    // FloatVectorOperations has no shortcut for a gain of one (AudioBuffer::applyGain skips the
    // work for exactly this value), so every sample is read, multiplied and written, as in a real
    // gain stage.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        juce::FloatVectorOperations::multiply (buffer.getWritePointer (channel), target, numSamples);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new GainReferenceProcessor();
}
