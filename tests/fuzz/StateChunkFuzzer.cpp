// The host's state chunk, as a host hands it to setStateInformation: whatever its bytes, the
// processor must neither crash nor hang, and a restore it accepts is applied in full.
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

    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    processor.setStateInformation (data, (int) size);
    qvf::fuzz::dispatchPendingMessages();
    return 0;
}
