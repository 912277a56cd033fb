// The settings file, read as a new instance reads it when its store is built: whatever its bytes,
// the settings object either refuses it, logging why, keeping its settings node as it was and the
// file as the user had it (set aside whole once the settings are saved over it), or takes it, and
// then the file it saves is taken again and saved as the same bytes.
#include "FuzzSupport.h"
#include "RoundTripMedium.h"

#include "panowrangler/plugin/PanoWranglerIdentity.h"

#include "qvf_core/ProductIdentity.h"
#include "qvf_plugin/store/GlobalConfig.h"

#include <memory>

namespace
{
const juce::String settingsPath = juce::String ("data/Veltrane/PanoWrangler Keystone/") + qvf::GlobalConfig::settingsFileName;

/** A store's settings object over the settings file, made afresh for each take. */
class SettingsFile : public qvf::fuzz::RoundTripMedium
{
public:
    SettingsFile() : RoundTripMedium ("the settings file") {}

private:
    Take take (const juce::MemoryBlock& bytes) override
    {
        config.reset();

        const auto file = qvf::fuzz::writeInput (settingsPath, static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
        const auto aside = file.getSiblingFile (file.getFileName() + ".refused");
        aside.deleteFile();
        qvf::fuzz::takeLoggedErrors();

        juce::ValueTree root ("store");
        const auto nodeBefore = root.getOrCreateChildWithName ("config", nullptr);
        config = std::make_unique<qvf::GlobalConfig> (qvf::ValueTreeLocation ("/config", root));

        Take taken;
        taken.taken = config->getConfigTree() != nodeBefore;
        taken.logged = qvf::fuzz::takeLoggedErrors();

        if (taken.taken)
            return taken;

        if (! config->getConfigTree().isEquivalentTo (juce::ValueTree ("config")))
            taken.change = "the settings node changed";
        else if (! fileHolds (file, bytes))
            taken.change = "the file changed";
        else
        {
            // A save replaces the file only once it is kept aside whole.
            config->saveToFile();

            if (! fileHolds (aside, bytes))
                taken.change = "a save over it did not keep it aside whole";
        }

        return taken;
    }

    juce::ValueTree copyLiveState() override
    {
        return qvf::fuzz::copyWithObjectsWritten (config->getConfigTree());
    }

    juce::MemoryBlock save() override
    {
        config->saveToFile();

        juce::MemoryBlock bytes;
        qvf::fuzz::homeFile (settingsPath).loadFileAsData (bytes);
        return bytes;
    }

    static bool fileHolds (const juce::File& file, const juce::MemoryBlock& bytes)
    {
        juce::MemoryBlock held;
        return file.existsAsFile() && file.loadFileAsData (held) && qvf::fuzz::sameBytes (held, bytes);
    }

    std::unique_ptr<qvf::GlobalConfig> config;
};
} // namespace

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
    // Kept for the whole run and never destroyed: the fuzzer ends the process with exit().
    static auto& settings = *new SettingsFile();
    settings.holdsTheRoundTrip (data, size);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return qvf::fuzz::mutateDocument (data, size, maxSize, seed, qvf::fuzz::DocumentFraming::bare);
}
