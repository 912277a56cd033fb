// The product editor closed on the message thread while the audio thread runs blocks that feed
// its displays.
#include "panowrangler/plugin/ProductEditorFixture.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using ProductEditorThreads = qvf::test::ProductEditorFixture;

TEST_F (ProductEditorThreads, closingTheEditorWhileTheAudioThreadRunsBlocksIsSafe)
{
    // Reset to true after each join, so every round's audio thread loops until that round stops
    // it.
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };

    for (int round = 0; round < 3; ++round)
    {
        open();

        std::thread audio ([&]
                           {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;

            while (running.load())
            {
                // Refilled before each block because processBlock may change the buffer in place.
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (0, i, 0.25f), buffer.setSample (1, i, -0.25f);

                processor->processBlock (buffer, midi);
                ++blocks;
            } });

        const auto before = blocks.load();
        // Wait for more than 20 new blocks in this round, so the editor closes while blocks still
        // flow.
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return blocks.load() > before + 20; }));
        qvf::test::pumpMessages (120); // the displays take deliveries
        // The editor is destroyed on the message thread while the audio thread keeps calling
        // processBlock.
        editor.reset();
        qvf::test::pumpMessages (60);

        // The thread is stopped only after the editor is gone and its queued messages have been
        // pumped.
        running = false;
        audio.join();
        running = true;
    }
}
} // namespace
