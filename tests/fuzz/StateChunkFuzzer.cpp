// The host's state chunk, as a host hands it to setStateInformation: whatever its bytes, the
// processor must neither crash nor hang, and either refuses them, logging why and changing
// nothing, or takes them, and then its save is taken again and saved as the same bytes.
#include "FuzzSupport.h"
#include "RoundTripMedium.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

namespace
{
/** The product's processor, as a host restores and saves its state. */
class HostState : public qvf::fuzz::RoundTripMedium
{
public:
    HostState() : RoundTripMedium ("the host's state") {}

private:
    Take take (const juce::MemoryBlock& bytes) override
    {
        const auto before = save();
        const auto liveBefore = processor.store.getCurrent().getNode();
        qvf::fuzz::takeLoggedErrors();

        // The chunk's size reaches the processor as an int.
        if (bytes.getSize() > (size_t) std::numeric_limits<int>::max())
            return { false, "too large for a host to give", {} };

        processor.setStateInformation (bytes.getData(), (int) bytes.getSize());
        qvf::fuzz::dispatchPendingMessages();

        Take taken;
        taken.taken = processor.store.getCurrent().getNode() != liveBefore;
        taken.logged = qvf::fuzz::takeLoggedErrors();

        if (! taken.taken && ! qvf::fuzz::sameBytes (save(), before))
            taken.change = "the saved state changed";

        return taken;
    }

    juce::ValueTree copyLiveState() override
    {
        return qvf::fuzz::copyWithObjectsWritten (processor.store.getCurrent().getNode());
    }

    juce::MemoryBlock save() override
    {
        juce::MemoryBlock saved;
        processor.getStateInformation (saved);
        return saved;
    }

    juce::int64 getDocumentBytes (const juce::MemoryBlock& saved) const override
    {
        // The chunk's header tells the length of the text after it.
        if (saved.getSize() < (size_t) qvf::VeltraneProcessor::stateChunkHeaderSize)
            return 0;

        return (juce::int64) juce::ByteOrder::littleEndianInt (static_cast<const char*> (saved.getData()) + 4);
    }

    PanowranglerAudioProcessor processor;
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
    static auto& state = *new HostState();
    state.holdsTheRoundTrip (data, size);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return qvf::fuzz::mutateDocument (data, size, maxSize, seed, qvf::fuzz::DocumentFraming::stateChunk);
}
