#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

namespace qvf::test
{
/** The built bundle as a DAW sees it: scanned and instantiated through JUCE's VST3 hosting.
    Message thread only. */
class HostedPlugin
{
public:
    /** Path of the bundle this build produced. */
    static juce::File bundle();

    /** Scans the bundle; the descriptions of every class it offers. */
    static juce::OwnedArray<juce::PluginDescription> scan();

    /** Scans and instantiates the bundle's (only) plug-in; fails the current test when it can't. */
    static std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate = 48000.0,
                                                                   int blockSize = 512);
};
} // namespace qvf::test
