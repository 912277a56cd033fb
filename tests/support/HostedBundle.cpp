/*
 * Loads a built VST3 bundle as a host does, through JUCE's VST3 format. load scans the bundle,
 * requires exactly one description, and passes it to instantiate. instantiate builds the instance
 * with a fresh format manager that holds only the VST3 format. Each failure is written to the
 * caller's stream as one line and returned as nullptr.
 */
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
                                                                      std::ostream& failures)
{
    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::String reason;
    auto instance = formats.createPluginInstance (description, sampleRate, blockSize, reason);

    if (instance == nullptr)
        failures << "cannot instantiate " << description.fileOrIdentifier << ": " << reason << "\n";

    return instance;
}

std::unique_ptr<juce::AudioPluginInstance> HostedBundle::load (const juce::File& bundle, double sampleRate,
                                                               int blockSize, std::ostream& failures)
{
    const auto found = scan (bundle);

    // Zero classes and several classes both land here, and the message carries the count found.
    if (found.size() != 1)
    {
        failures << "expected one plug-in in " << bundle.getFullPathName() << ", found " << found.size() << "\n";
        return {};
    }

    return instantiate (*found[0], sampleRate, blockSize, failures);
}
} // namespace qvf::test
