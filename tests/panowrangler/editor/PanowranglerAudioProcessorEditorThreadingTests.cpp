// The product editor closed on the message thread while the audio thread runs blocks that feed
// its displays.
#include "editor/PanowranglerAudioProcessorEditor.h"

#include "PanowranglerAudioProcessor.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
class ProductEditorThreads : public ::testing::Test
{
protected:
    // Prepares the processor at 48 kHz with 512-sample blocks before any editor is opened.
    ProductEditorThreads()
    {
        // The crash-report question and the tour are answered, so nothing covers the editor.
        const auto settings = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/settings.dat");
        settings.getParentDirectory().createDirectory();
        settings.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<config send_crash_reports=\"0\" RunTourOnOpen=\"2\"/>\n");
        processor = std::make_unique<PanowranglerAudioProcessor>();
        processor->prepareToPlay (48000.0, 512);
    }

    // The editor goes first, since it was made from the processor that is then released and
    // destroyed.
    ~ProductEditorThreads() override
    {
        editor.reset();
        processor->releaseResources();
        processor.reset();
    }

    void open()
    {
        editor.reset (processor->createEditor());
    }

    qvf::test::ScopedTemporaryHome home;
    std::unique_ptr<PanowranglerAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST_F (ProductEditorThreads, closingTheEditorWhileTheAudioThreadRunsBlocksIsSafe)
{
    // Shared with the audio thread; blocks lets the test wait for real progress.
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
                // processBlock works in place, so the input is refilled on every pass.
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (0, i, 0.25f), buffer.setSample (1, i, -0.25f);

                processor->processBlock (buffer, midi);
                ++blocks;
            }
        });

        const auto before = blocks.load();
        // Waits for more than twenty blocks after opening, so the editor closes while blocks are
        // still flowing.
        EXPECT_TRUE (qvf::test::pumpUntil ([&] { return blocks.load() > before + 20; }));
        qvf::test::pumpMessages (120); // the displays take deliveries
        // Closes the editor on the message thread while the audio thread keeps processing.
        editor.reset();
        qvf::test::pumpMessages (60);

        running = false;
        audio.join();
        // Set back to true after the join so the next round's audio thread runs.
        running = true;
    }
}
} // namespace
