// The product's processor and engine under the threads a host brings: an audio thread runs blocks
// without pause, a host thread moves the parameters and restores saved states, and the message
// thread runs the instance's timers and edits the product's settings. The output stays finite
// throughout, and once the threads stop the store holds what the host set last.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/state/PanoWranglerStoreIds.h"

#include "qvf_core/OutsideNames.h"
#include "qvf_plugin/store/ValueTreeCopy.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int blockSize = 128;
constexpr int hostRounds = 200;

juce::MemoryBlock saveState (PanowranglerAudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return chunk;
}
} // namespace

TEST (PanowranglerAudioProcessorThreading, blocksParametersRestoresAndSettingsRunTogetherWithoutARace)
{
    qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor processor;
    processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
    processor.prepareToPlay (48000.0, blockSize);

    const auto savedState = saveState (processor);
    std::atomic<bool> audioRunning { true }, outputFinite { true };
    std::atomic<int> blocks { 0 }, hostRoundsDone { 0 };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (audioRunning.load())
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        outputFinite = false;

            blocks.fetch_add (1);
        } });

    std::thread host ([&]
                      {
        juce::Random random (2);

        for (int round = 0; round < hostRounds; ++round)
        {
            for (int index = 0; index < 3; ++index)
                processor.setParameter (index, random.nextFloat());

            if (round % 20 == 0)
                processor.setStateInformation (savedState.getData(), (int) savedState.getSize());

            hostRoundsDone = round + 1;
            std::this_thread::yield();
        }

        // The values the store must end with.
        processor.setParameter (0, 0.5f);
        processor.setParameter (1, 0.25f);
        processor.setParameter (2, 0.75f);
        hostRoundsDone = hostRounds + 1; });

    // The message thread edits the product's settings while the others run.
    auto other = processor.store.getCurrent().getNode().getChildWithName (PanoWranglerStoreIds::other);
    int edits = 0;

    const bool hostFinished = qvf::test::pumpUntil ([&]
                                                    {
        other = processor.store.getCurrent().getNode().getChildWithName (PanoWranglerStoreIds::other);
        other.setProperty (PanoWranglerStoreIds::isUsingPanBeforeWidth, (++edits % 2) == 0, nullptr);
        return hostRoundsDone.load() > hostRounds; },
                                                    60000);

    host.join();
    const int blocksAtHostEnd = blocks.load();
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return blocks.load() > blocksAtHostEnd; }));
    audioRunning = false;
    audio.join();

    ASSERT_TRUE (hostFinished);
    EXPECT_TRUE (outputFinite.load());

    const auto storedNormalised = [&] (int index)
    {
        return processor.parameters.getRepresentation (index)->normalise (
            (float) qvf::PluginParameterDatabase::getParameterValue (processor.store, index).getValue());
    };

    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return std::abs (storedNormalised (0) - 0.5f) < 1.0e-6f && std::abs (storedNormalised (1) - 0.25f) < 1.0e-6f
                                                && std::abs (storedNormalised (2) - 0.75f) < 1.0e-6f; }));

    processor.releaseResources();
}

namespace
{
/** A host chunk of the processor's own state with count elements under "other" whose names no
    document brought before, numbered from first down. */
juce::MemoryBlock withNewNames (const juce::MemoryBlock& own, int first, int count)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    auto* unknown = xml->getChildByName ("other")->createNewChildElement ("unknown");

    for (int i = 0; i < count; ++i)
        unknown->createNewChildElement ("threaded_" + juce::String (first - i));

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    return chunk;
}

bool holdsNewNames (PanowranglerAudioProcessor& processor, int first)
{
    const auto unknown = processor.store.getCurrent().getNode().getChildWithName ("other").getChildWithName ("unknown");
    return unknown.getChild (0).hasType ("threaded_" + juce::String (first));
}
} // namespace

// A host restores instance after instance. On its own thread, while the message thread is held
// up, instances' states need the room that other instances' states of many names held until they
// took plain ones: a third of them play on an audio thread of their own, a third were stopped by
// the host after a block, the rest never ran. What they let go is freed on the host's thread
// before a state is refused, while the audio thread goes on, and no copy of a state is freed on
// the audio thread.
TEST (PanowranglerAudioProcessorThreading, statesRestoredOnAHostThreadTakeTheRoomOthersJustLetGo)
{
    qvf::test::ScopedTemporaryHome home;
    constexpr int instances = 16, namesEach = 1000, later = 8, namesInALater = qvf::OutsideNames::maximumNewNamesInDocument - 64;
    // The later ones need the room of all: the names of a third of the others would leave too little.
    static_assert (instances * namesEach < qvf::OutsideNames::maximumNamesHeld && later * namesInALater < qvf::OutsideNames::maximumNamesHeld
                   && instances / 3 * namesEach + later * namesInALater > qvf::OutsideNames::maximumNamesHeld);

    const auto plays = [] (int i)
    { return i % 3 == 0; };
    const auto stoppedAfterABlock = [] (int i)
    { return i % 3 == 1; };

    const int copiesFreedElsewhereBefore = qvf::ValueTreeCopy::getNumDestroyedOffMessageThread();
    const auto own = saveState (*std::make_unique<PanowranglerAudioProcessor>());
    std::vector<std::unique_ptr<PanowranglerAudioProcessor>> others, laterOnes;

    for (int i = 0; i < later; ++i)
        laterOnes.push_back (std::make_unique<PanowranglerAudioProcessor>());
    int first = 1 << 20;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int i = 0; i < instances; ++i)
    {
        auto& other = *others.emplace_back (std::make_unique<PanowranglerAudioProcessor>());

        if (plays (i) || stoppedAfterABlock (i))
        {
            other.setPlayConfigDetails (2, 2, 48000.0, blockSize);
            other.prepareToPlay (48000.0, blockSize);
        }

        const auto chunk = withNewNames (own, first, namesEach);
        ASSERT_TRUE (other.restoreHostState (chunk.getData(), (int) chunk.getSize())) << "instance " << i;
        first -= namesEach;
    }

    // The audio side's copies hold the names: taken by a block, or waiting for the first.
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return std::none_of (others.begin(), others.end(), [] (const auto& p)
                                                              { return p->store.getCriticalThreadValueTree().isRebuildPending(); }); }));

    for (int i = 0; i < instances; ++i)
    {
        if (plays (i) || stoppedAfterABlock (i))
            others[(size_t) i]->processBlock (buffer, midi);

        if (stoppedAfterABlock (i))
            others[(size_t) i]->releaseResources();
    }

    std::atomic<bool> audioRunning { true };
    std::atomic<int> rounds { 0 };

    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> audioBuffer (2, blockSize);
        juce::MidiBuffer audioMidi;

        while (audioRunning.load())
        {
            for (int i = 0; i < instances; ++i)
                if (plays (i))
                    others[(size_t) i]->processBlock (audioBuffer, audioMidi);

            rounds.fetch_add (1);
        } });

    for (auto& other : others)
        ASSERT_TRUE (other->restoreHostState (own.getData(), (int) own.getSize()));

    // Without a tick of the message thread: two rounds of blocks take the plain states.
    for (const auto until = rounds.load() + 2; rounds.load() < until;)
        std::this_thread::yield();

    std::vector<int> firstOfLater;
    int taken = 0;
    std::thread host ([&]
                      {
        for (auto& laterOne : laterOnes)
        {
            const auto chunk = withNewNames (own, firstOfLater.emplace_back (first), namesInALater);
            taken += laterOne->restoreHostState (chunk.getData(), (int) chunk.getSize()) ? 1 : 0;
            first -= namesInALater;
        } });
    host.join();

    EXPECT_EQ (taken, later);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        for (size_t i = 0; i < laterOnes.size(); ++i)
            if (! holdsNewNames (*laterOnes[i], firstOfLater[i]))
                return false;

        return true; }));

    audioRunning = false;
    audio.join();
    EXPECT_EQ (qvf::ValueTreeCopy::getNumDestroyedOffMessageThread(), copiesFreedElsewhereBefore);

    for (int i = 0; i < instances; ++i)
        if (plays (i))
            others[(size_t) i]->releaseResources();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
