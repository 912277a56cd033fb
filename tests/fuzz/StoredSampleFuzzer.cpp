// A stored sample's WAV file, as a state, preset or settings tree carries it.
#include "FuzzSupport.h"

#include "qvf_core/AudioSampleFile.h"
#include "qvf_core/SerializedObjects.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qvf::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::ValueTree node (qvf::serializedObjectType);
    node.setProperty ("sample_data", juce::MemoryBlock (data, size).toBase64Encoding(), nullptr);
    node.setProperty ("sample_filename", "fuzzed.wav", nullptr);
    node.setProperty ("sample_rate", 44100.0, nullptr);

    juce::String refusal;
    qvf::AudioSampleFile::createFromTree (node, refusal);
    return 0;
}
