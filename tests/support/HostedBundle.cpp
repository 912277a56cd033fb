#include "HostedBundle.h"

#include <ostream>

namespace qvf::test
{
juce::OwnedArray<juce::PluginDescription> HostedBundle::scan (const juce::File& bundle)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> HostedBundle::instantiate (const juce::PluginDescription& description,
                                                                      double sampleRate, int blockSize,
                                                                      juce::String& error)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());
    return formats.createPluginInstance (description, sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> HostedBundle::load (const juce::File& bundle, double sampleRate,
                                                               int blockSize, juce::String& error)
{
    const auto found = scan (bundle);

    if (found.size() != 1)
    {
        error = "expected one plug-in in " + bundle.getFullPathName() + ", found " + juce::String (found.size());
        return {};
    }

    juce::String reason;
    auto instance = instantiate (*found[0], sampleRate, blockSize, reason);

    if (instance == nullptr)
        error = "cannot instantiate " + bundle.getFullPathName() + ": " + reason;

    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> HostedBundle::load (const juce::File& bundle, double sampleRate,
                                                               int blockSize, std::ostream& failures)
{
    juce::String error;
    auto instance = load (bundle, sampleRate, blockSize, error);

    if (instance == nullptr)
        failures << error << "\n";

    return instance;
}
} // namespace qvf::test
