#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace qvf::test
{
/** A WAV file of the samples as JUCE's own writer makes it, with no metadata: an independent
    writer for the tests of stored samples. */
inline juce::MemoryBlock writeWav (const juce::AudioBuffer<float>& buffer, double rate, int bits = 24)
{
    juce::MemoryBlock block;
    juce::WavAudioFormat format;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format.createWriterFor (new juce::MemoryOutputStream (block, false), rate, (unsigned int) buffer.getNumChannels(), bits, {}, 0));
    writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    writer.reset();
    return block;
}
} // namespace qvf::test
