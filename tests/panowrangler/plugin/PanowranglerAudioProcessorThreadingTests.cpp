// The product's processor and engine under the threads a host brings: an audio thread runs blocks
// without pause, a host thread moves the parameters and restores saved states, and the message
// thread runs the instance's timers and edits the product's settings. The output stays finite
// throughout, and once the threads stop the store holds what the host set last.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/state/PanoWranglerStoreIds.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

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

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
