// A preset file in the user library, loaded through the product's preset target: whatever its
// bytes, the load either fails, with its reason, changing neither the live state nor the current
// file, or succeeds, and then the preset saved from it loads again and saves as the same bytes.
#include "FuzzSupport.h"
#include "RoundTripMedium.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

namespace
{
const juce::String userPresets = "data/Veltrane/PanoWrangler Keystone/Library/Presets/main/";

/** The product's preset target, as the preset menu loads a file and the preset saver saves one. */
class PresetFile : public qvf::fuzz::RoundTripMedium
{
public:
    PresetFile() : RoundTripMedium ("a preset file") {}

private:
    Take take (const juce::MemoryBlock& bytes) override
    {
        auto& target = processor.getPresetTarget();
        const auto stateBefore = saveState();
        const auto liveBefore = processor.store.getCurrent().getNode();
        const auto currentFileBefore = target.getCurrentFile();
        qvf::fuzz::takeLoggedErrors();

        const auto file = qvf::fuzz::writeInput (userPresets + "Fuzzed.preset", static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
        const auto loaded = target.loadFile (userRoot->getChild (file.getFileName()));
        qvf::fuzz::dispatchPendingMessages();

        // The menu and the manager that asked for the load log or show its failure's reason.
        Take taken;
        taken.taken = loaded.wasOk();
        taken.logged = qvf::fuzz::takeLoggedErrors();

        if (loaded.failed())
            taken.logged = (taken.logged + "\n" + loaded.getErrorMessage()).trim();

        if (taken.taken)
            return taken;

        if (processor.store.getCurrent().getNode() != liveBefore || ! qvf::fuzz::sameBytes (saveState(), stateBefore))
            taken.change = "the live state changed";
        else if (target.getCurrentFile() != currentFileBefore)
            taken.change = "the current file changed";

        return taken;
    }

    juce::ValueTree copyLiveState() override
    {
        return qvf::fuzz::copyWithObjectsWritten (processor.store.getCurrent().getNode());
    }

    juce::MemoryBlock save() override
    {
        const auto saved = processor.getPresetTarget().saveToFile (userRoot->getChild ("Saved"));

        if (saved.failed())
            fail ("the preset cannot be saved: " + saved.getErrorMessage());

        juce::MemoryBlock bytes;
        qvf::fuzz::homeFile (userPresets + "Saved.preset").loadFileAsData (bytes);
        return bytes;
    }

    juce::MemoryBlock saveState()
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        return saved;
    }

    PanowranglerAudioProcessor processor;
    const qvf::LibraryFile::Ptr userRoot = processor.getPresetTarget().getLibrary()->getChild ("main");
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    qvf::fuzz::initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Kept for the whole run and never destroyed: the fuzzer ends the process with exit().
    static auto& preset = *new PresetFile();
    preset.holdsTheRoundTrip (data, size);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return qvf::fuzz::mutateDocument (data, size, maxSize, seed, qvf::fuzz::DocumentFraming::bare);
}
