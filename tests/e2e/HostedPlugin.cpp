#include "HostedPlugin.h"

#include <gtest/gtest.h>

namespace qvf::test
{
juce::File HostedPlugin::bundle()
{
    return juce::File (QVF_TEST_VST3_BUNDLE);
}

juce::File HostedPlugin::moduleFile()
{
    return bundle().getChildFile ("Contents/x86_64-linux").getChildFile (bundle().getFileNameWithoutExtension() + ".so");
}

juce::OwnedArray<juce::PluginDescription> HostedPlugin::scan()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle().getFullPathName());
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::instantiate (double sampleRate, int blockSize)
{
    auto found = scan();

    if (found.size() != 1)
    {
        ADD_FAILURE() << "expected one plug-in in " << bundle().getFullPathName() << ", found " << found.size();
        return {};
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "instantiation failed: " << error;

    return instance;
}

void HostedPlugin::processSilence (juce::AudioPluginInstance& instance, int blockSize)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumInputChannels()), blockSize);
    buffer.clear();
    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);
}

juce::MemoryBlock HostedPlugin::saveState (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}
} // namespace qvf::test
