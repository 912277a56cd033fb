#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <iosfwd>
#include <memory>

namespace qvf::test
{
/** A built VST3 bundle loaded as a DAW loads it, through JUCE's VST3 hosting. Shared by the
    end-to-end tests and the benchmarks, so it reports a failure as one line of text written to
    the stream the caller gives (a benchmark's stderr, or a string stream a test fails with), and
    answers it with nullptr. Message thread only. */
class HostedBundle
{
public:
    /** Scans the bundle; the descriptions of every class it offers. */
    static juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundle);

    /** An instance of the scanned plug-in at the given rate and block size, as a host makes a
        later instance of a plug-in it knows; nullptr, with the reason written to failures, when
        that fails. */
    static std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description,
                                                                   double sampleRate, int blockSize,
                                                                   std::ostream& failures);

    /** Scans the bundle and instantiates its only plug-in, as a DAW does the first time; nullptr,
        with the reason written to failures, when the bundle offers other than one plug-in or it
        cannot be made. */
    static std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                            int blockSize, std::ostream& failures);
};
} // namespace qvf::test
