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

    /** The shared library inside the bundle that a Linux host loads. */
    static juce::File moduleFile();

    /** Scans the bundle; the descriptions of every class it offers. */
    static juce::OwnedArray<juce::PluginDescription> scan();

    /** Scans and instantiates the bundle's (only) plug-in; fails the current test when it can't. */
    static std::unique_ptr<juce::AudioPluginInstance> instantiate (double sampleRate = 48000.0,
                                                                   int blockSize = 512);

    /** Runs one block of silence through the instance, as a host does between other calls; the
        plug-in takes parameter changes from the host only inside a block. */
    static void processSilence (juce::AudioPluginInstance& instance, int blockSize = 512);

    /** The instance's state as the host saves it. */
    static juce::MemoryBlock saveState (juce::AudioPluginInstance& instance);
};
} // namespace qvf::test
