/*
 * Scans the bundle with JUCE's VST3 format, requires exactly one plug-in type in it, then
 * instantiates that type through a format manager at the given rate and block size, reporting any
 * failure on stderr.
 */
#include "HostedBundle.h"

#include <iostream>

namespace qvf::bench
{
std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::File& bundle, double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    // A bundle with no plug-in, or with several, returns nullptr rather than choosing one.
    if (found.size() != 1)
    {
        std::cerr << "expected one plug-in in " << bundle.getFullPathName() << ", found " << found.size() << "\n";
        return {};
    }

    juce::AudioPluginFormatManager formats;
    formats.addFormat (new juce::VST3PluginFormat());

    juce::String error;
    auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        std::cerr << "cannot instantiate " << bundle.getFullPathName() << ": " << error << "\n";

    return instance;
}
} // namespace qvf::bench
