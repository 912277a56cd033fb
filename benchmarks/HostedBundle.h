#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace qvf::bench
{
/** Message thread: the bundle's only plug-in, instantiated as a DAW does at the given rate and
    block size; nullptr, with the reason on stderr, when that fails. */
std::unique_ptr<juce::AudioPluginInstance> loadBundle (const juce::File& bundle, double sampleRate, int blockSize);
} // namespace qvf::bench
