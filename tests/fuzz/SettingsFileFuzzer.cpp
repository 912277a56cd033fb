// The settings file, read as a new instance reads it when its store is built.
#include "FuzzSupport.h"

#include "panowrangler/plugin/PanoWranglerIdentity.h"

#include "qvf_core/ProductIdentity.h"
#include "qvf_plugin/store/GlobalConfig.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qvf::fuzz::initialise();

    // The settings file lies in the product's data folder, which the processor names at its
    // construction; here no processor is built.
    qvf::installProductIdentity (PanoWranglerIdentity::get());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    qvf::fuzz::writeInput ("data/Veltrane/PanoWrangler Keystone/settings.dat", data, size);

    juce::ValueTree root ("store");
    const qvf::GlobalConfig config (qvf::ValueTreeLocation ("/config", root));
    return 0;
}
