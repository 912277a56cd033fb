// A value-tree location's path text, as bindings in definitions and presets give it: resolved
// (creating what is missing), found, and as a base for a relative path.
#include "FuzzSupport.h"

#include "qvf_plugin/store/ValueTreeLocation.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qvf::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String path;

    if (! qvf::fuzz::toText (data, size, path))
        return 0;

    juce::ValueTree root ("store");
    juce::ValueTree current ("current"), params ("params");
    params.appendChild (juce::ValueTree ("0"), nullptr);
    current.appendChild (params, nullptr);
    root.appendChild (current, nullptr);

    const qvf::ValueTreeLocation location (path, root);
    location.find();
    location.resolve();

    const qvf::ValueTreeLocation relative (location, path);
    relative.resolve();
    return 0;
}
