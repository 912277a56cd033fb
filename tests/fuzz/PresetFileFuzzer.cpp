// A preset file in the user library, loaded through the product's preset target.
#include "FuzzSupport.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qvf::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Kept for the whole run and never destroyed: the fuzzer ends the process with exit().
    static auto& processor = *new PanowranglerAudioProcessor();
    auto& target = processor.getPresetTarget();
    static const auto userRoot = target.getLibrary()->getChild ("main");

    const auto file = qvf::fuzz::writeInput ("data/Veltrane/PanoWrangler Keystone/Library/Presets/main/Fuzzed.preset", data, size);
    target.loadFile (userRoot->getChild (file.getFileName()));
    qvf::fuzz::dispatchPendingMessages();
    return 0;
}
