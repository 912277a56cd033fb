// Delivery of audio streams to displays: who receives which blocks in which order, what the
// manager leaves alone, and listeners that go before or after their manager.
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace
{
using Manager = qvf::AudioStreamListenerManager;

/** Writes "<name>:<stream>:<first sample>:<channels>x<samples>@<rate>" per block it receives;
    optionally runs an action during the call. */
struct RecordingListener : public Manager::StreamListener
{
    RecordingListener (juce::String listenerName, std::vector<juce::String>& sharedLog)
        : name (std::move (listenerName)),
          log (sharedLog)
    {
    }

    void processStreamBlock (const juce::String& stream, const juce::AudioBuffer<float>& block, double rate) override
    {
        log.push_back (name + ":" + stream + ":" + juce::String (block.getNumSamples() > 0 ? (int) block.getSample (0, 0) : 0) + ":"
                       + juce::String (block.getNumChannels()) + "x" + juce::String (block.getNumSamples())
                       + "@" + juce::String ((int) rate));

        if (onBlock)
            onBlock();
    }

    juce::String name;
    std::vector<juce::String>& log;
    std::function<void()> onBlock;
};

/** The manager over a registry of two streams of its own. */
struct ManagerFixture : public ::testing::Test
{
    ManagerFixture()
    {
        registry["input"] = &input;
        registry["output"] = &output;
    }

    /** A block whose first sample is its id. */
    static void push (qvf::AudioStream& stream, float id, int channels = 2, int samples = 16)
    {
        juce::AudioBuffer<float> block (channels, samples);
        block.clear();
        block.setSample (0, 0, id);
        ASSERT_TRUE (stream.pushBlock (block));
    }

    /** Replaces the manager by one on a clock the test moves: now, in milliseconds. */
    void useTestClock (double start)
    {
        now = start;
        manager = std::make_unique<Manager> (&registry, [this]
                                             { return now; });
    }

    qvf::AudioStream input { "input" }, output { "output" };
    Manager::StreamRegistry registry;
    std::vector<juce::String> log;
    double now = 0.0;
    std::unique_ptr<Manager> manager = std::make_unique<Manager> (&registry);
};

using AudioStreamListenerManagerTest = ManagerFixture;
} // namespace

TEST_F (AudioStreamListenerManagerTest, listenersReceiveEachBlockOnceInTheOrderTheyWereAdded)
{
    RecordingListener first ("first", log), second ("second", log);
    manager->addListener ("output", &first);
    manager->addListener ("output", &second);
    manager->addListener ("output", &first); // not duplicated

    push (output, 1);
    push (output, 2, 1, 8);
    manager->timerCallback();

    EXPECT_EQ (log, (std::vector<juce::String> { "first:output:1:2x16@44100", "second:output:1:2x16@44100",
                                                 "first:output:2:1x8@44100", "second:output:2:1x8@44100" }));
    EXPECT_FALSE (output.isRecordWaiting());
}

TEST_F (AudioStreamListenerManagerTest, blocksPushedBetweenTicksArriveAtTheNextTickWithTheRateAtDelivery)
{
    RecordingListener display ("d", log);
    manager->addListener ("input", &display);
    manager->timerCallback();
    EXPECT_TRUE (log.empty());

    push (input, 3);
    push (input, 4);
    input.setSampleRate (48000.0);
    manager->timerCallback();

    EXPECT_EQ (log, (std::vector<juce::String> { "d:input:3:2x16@48000", "d:input:4:2x16@48000" }));
}

TEST_F (AudioStreamListenerManagerTest, aNameNoStreamHasSubscribesNothingAndLeavesTheTimerStopped)
{
    RecordingListener display ("d", log);
    manager->addListener ("sidechain", &display);

    EXPECT_FALSE (manager->isTimerRunning());
    manager->timerCallback();
    EXPECT_TRUE (log.empty());
    EXPECT_FALSE (output.hasReader()); // nobody subscribed to it: it keeps no blocks
    EXPECT_FALSE (input.hasReader());

    Manager withoutRegistry (nullptr);
    withoutRegistry.addListener ("output", &display);
    EXPECT_FALSE (withoutRegistry.isTimerRunning());
}

TEST_F (AudioStreamListenerManagerTest, theTimerStartsWithTheFirstSubscriptionAndDeliversOnItsOwn)
{
    RecordingListener display ("d", log);
    EXPECT_FALSE (manager->isTimerRunning());

    manager->addListener ("output", &display);
    EXPECT_TRUE (manager->isTimerRunning());

    push (output, 5);
    EXPECT_TRUE (qvf::test::pumpUntil ([this]
                                       { return ! log.empty(); }));
    EXPECT_EQ (log.front(), "d:output:5:2x16@44100");
}

TEST_F (AudioStreamListenerManagerTest, aListenerDeletedBeforeTheManagerReceivesNothingAfterwards)
{
    auto doomed = std::make_unique<RecordingListener> ("doomed", log);
    RecordingListener survivor ("survivor", log);
    manager->addListener ("output", doomed.get());
    manager->addListener ("input", doomed.get());
    manager->addListener ("output", &survivor);

    doomed.reset();
    push (output, 1);
    EXPECT_FALSE (input.pushBlock (juce::AudioBuffer<float> (2, 16))) << "its only listener went";
    manager->timerCallback();

    EXPECT_EQ (log, std::vector<juce::String> { "survivor:output:1:2x16@44100" });
}

TEST_F (AudioStreamListenerManagerTest, aListenerDeletedDuringADeliveryGetsNoMoreOfIt)
{
    RecordingListener first ("first", log);
    auto second = std::make_unique<RecordingListener> ("second", log);
    first.onBlock = [&second]
    { second.reset(); };
    manager->addListener ("output", &first);
    manager->addListener ("output", second.get());

    push (output, 1);
    push (output, 2);
    manager->timerCallback();

    EXPECT_EQ (log, (std::vector<juce::String> { "first:output:1:2x16@44100", "first:output:2:2x16@44100" }));
}

TEST_F (AudioStreamListenerManagerTest, aListenerDeletedAfterItsManagerTouchesNothing)
{
    auto display = std::make_unique<RecordingListener> ("d", log);
    manager->addListener ("output", display.get());

    manager.reset();
    display.reset(); // must not reach the deleted manager (AddressSanitizer checks this)

    SUCCEED();
}

TEST_F (AudioStreamListenerManagerTest, aRemovedListenerReceivesNothingAndCanSubscribeAgain)
{
    RecordingListener display ("d", log);
    manager->addListener ("output", &display);
    manager->removeListener (&display);

    EXPECT_FALSE (output.pushBlock (juce::AudioBuffer<float> (2, 16))) << "no listener, no ring";
    manager->timerCallback();
    EXPECT_TRUE (log.empty());

    manager->addListener ("output", &display);
    push (output, 2);
    manager->timerCallback();
    EXPECT_EQ (log, std::vector<juce::String> { "d:output:2:2x16@44100" });
}

// A stream keeps blocks (and the ring that holds them) only while a display listens to it, however
// the last one goes: removed, deleted, or with the whole manager.
TEST_F (AudioStreamListenerManagerTest, aStreamIsReadOnlyWhileItHasAListener)
{
    RecordingListener first ("first", log);
    auto second = std::make_unique<RecordingListener> ("second", log);
    EXPECT_FALSE (output.hasReader());

    manager->addListener ("output", &first);
    manager->addListener ("output", second.get());
    EXPECT_TRUE (output.hasReader());
    EXPECT_FALSE (input.hasReader());

    manager->removeListener (&first);
    EXPECT_TRUE (output.hasReader()) << "one listener left";
    second.reset();
    EXPECT_FALSE (output.hasReader()) << "the last listener deleted";

    manager->addListener ("output", &first);
    manager->addListener ("input", &first);
    EXPECT_TRUE (output.hasReader());
    EXPECT_TRUE (input.hasReader());

    // A listener that leaves in the middle of a delivery: the ring being read stays until the
    // delivery is over.
    first.onBlock = [this, &first]
    { manager->removeListener (&first); };
    push (output, 1);
    push (output, 2);
    manager->timerCallback();
    EXPECT_EQ (log, std::vector<juce::String> { "first:output:1:2x16@44100" });
    EXPECT_FALSE (output.hasReader());
    EXPECT_FALSE (input.hasReader());

    first.onBlock = nullptr;
    manager->addListener ("output", &first);
    manager.reset();
    EXPECT_FALSE (output.hasReader()) << "the manager went";
}

// Nothing is kept while no display listens, so a display that comes sees the blocks pushed from
// then on, at its first tick, and no older sound.
TEST_F (AudioStreamListenerManagerTest, aNewListenerGetsTheBlocksThatFollowItAtTheFirstTick)
{
    EXPECT_FALSE (output.pushBlock (juce::AudioBuffer<float> (2, 16)));

    RecordingListener display ("d", log);
    manager->addListener ("output", &display);
    push (output, 3);
    manager->timerCallback();

    EXPECT_EQ (log, std::vector<juce::String> { "d:output:3:2x16@44100" });
}

TEST_F (AudioStreamListenerManagerTest, samplesThatAreNotFiniteReachListenersAsSilenceAndTheRestUnchanged)
{
    struct CopyingListener : public Manager::StreamListener
    {
        void processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double) override
        {
            blocks.emplace_back();

            for (int c = 0; c < block.getNumChannels(); ++c)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    blocks.back().push_back (block.getSample (c, i));
        }

        std::vector<std::vector<float>> blocks;
    };

    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto largest = std::numeric_limits<float>::max();
    const auto tiny = std::numeric_limits<float>::denorm_min();

    CopyingListener display;
    manager->addListener ("output", &display);

    juce::AudioBuffer<float> odd (2, 4);
    const float left[] = { inf, 0.5f, -inf, largest };
    const float right[] = { nan, -nan, tiny, -0.25f };
    odd.copyFrom (0, 0, left, 4);
    odd.copyFrom (1, 0, right, 4);
    ASSERT_TRUE (output.pushBlock (odd));

    juce::AudioBuffer<float> normal (2, 2);
    normal.setSample (0, 0, 0.75f);
    normal.setSample (0, 1, -0.75f);
    normal.setSample (1, 0, 0.125f);
    normal.setSample (1, 1, -1.0f);
    ASSERT_TRUE (output.pushBlock (normal));
    manager->timerCallback();

    ASSERT_EQ (display.blocks.size(), 2u);
    EXPECT_EQ (display.blocks[0], (std::vector<float> { 0.0f, 0.5f, 0.0f, largest, 0.0f, 0.0f, tiny, -0.25f }));
    EXPECT_EQ (display.blocks[1], (std::vector<float> { 0.75f, -0.75f, 0.125f, -1.0f }));
}

// A host that stops processing sends no more blocks: the displays are handed silence, as though
// it played on, instead of keeping their last picture; the next real block takes over at once.
TEST_F (AudioStreamListenerManagerTest, aStreamWhoseBlocksStopIsDeliveredSilenceForAWhileThenNothing)
{
    useTestClock (1000.0);
    RecordingListener display ("d", log);
    manager->addListener ("output", &display);
    output.setSampleRate (48000.0);

    // One tick with two blocks of 2400 samples: 100 ms of audio, so the next may come 200 ms later
    // and more before the stream counts as stopped.
    push (output, 5, 2, 2400);
    push (output, 6, 2, 2400);
    manager->timerCallback();
    ASSERT_EQ (log.size(), 2u);
    log.clear();

    const auto allowance = 2.0 * 100.0 + Manager::stallGraceMs;
    now += allowance;
    manager->timerCallback();
    EXPECT_TRUE (log.empty()) << "a block that is late but not past the allowance is waited for";

    now += 1.0;
    manager->timerCallback();
    EXPECT_EQ (log, (std::vector<juce::String> { "d:output:0:2x2400@48000" })) << "one tick's worth of silence";

    // Silence every tick, as long as the displays need to settle, then nothing more.
    int silentTicks = 1;

    for (int tick = 0; tick < 1000; ++tick)
    {
        now += Manager::deliveryIntervalMs;
        manager->timerCallback();
        silentTicks = (int) log.size();
    }

    EXPECT_EQ (silentTicks, juce::roundToInt (Manager::silenceAfterStallMs / Manager::deliveryIntervalMs));

    // The host plays again: the real block comes through, and a later stop is met with silence again.
    log.clear();
    push (output, 7, 2, 480);
    manager->timerCallback();
    EXPECT_EQ (log, (std::vector<juce::String> { "d:output:7:2x480@48000" }));

    now += 2.0 * 10.0 + Manager::stallGraceMs + 1.0;
    manager->timerCallback();
    EXPECT_EQ (log.back(), "d:output:0:2x2400@48000");
}

// Host blocks far longer than the ring takes arrive in part, each as long apart as the whole
// block plays: no silence is slipped in between them, and once they stop it comes after twice
// the host's block and the grace, as for any other block length.
TEST_F (AudioStreamListenerManagerTest, blocksLongerThanTheRingAreWaitedForAsLongAsTheyPlay)
{
    useTestClock (0.0);
    RecordingListener display ("d", log);
    manager->addListener ("output", &display);
    double lastBlockAt = 0.0;

    for (const auto rate : { 44100.0, 192000.0 })
    {
        output.setSampleRate (rate);
        const auto blockLength = 65536;
        const auto blockMs = 1000.0 * blockLength / rate;

        for (int block = 0; block < 4; ++block)
        {
            log.clear();
            juce::AudioBuffer<float> hostBlock (2, blockLength);
            hostBlock.clear();
            hostBlock.setSample (0, 0, 9.0f);
            output.pushBlock (hostBlock);
            lastBlockAt = now;

            // Between two blocks the host passes on parameter changes with blocks of no samples.
            for (auto played = 0.0; played < blockMs; played += Manager::deliveryIntervalMs, now += Manager::deliveryIntervalMs)
            {
                if (played > 0.0)
                    output.pushBlock (juce::AudioBuffer<float> (2, 0));

                manager->timerCallback();
            }

            ASSERT_FALSE (log.empty()) << rate;
            EXPECT_TRUE (std::all_of (log.begin(), log.end(), [rate] (const juce::String& entry)
                                      { return entry.startsWith ("d:output:9:2x") || entry.endsWith (":2x0@" + juce::String ((int) rate)); }))
                << rate << " Hz, block " << block << ": " << log.back();
        }

        log.clear();
        now = lastBlockAt + 2.0 * blockMs + Manager::stallGraceMs;
        manager->timerCallback();
        EXPECT_TRUE (log.empty()) << rate << " Hz: silence before the allowance";

        now += 1.0;
        manager->timerCallback();
        EXPECT_EQ (log.size(), 1u) << rate << " Hz: no silence once the blocks stopped";
    }
}

// A host that stops its audio but goes on calling with blocks of no samples (to pass on parameter
// changes) has stopped as far as the displays go: they receive the empty blocks and, after the
// same allowance as when nothing comes, silence; a stream that only ever brought empty blocks
// gets none.
TEST_F (AudioStreamListenerManagerTest, blocksOfNoSamplesDoNotKeepAStoppedStreamAlive)
{
    useTestClock (0.0);
    RecordingListener display ("d", log), other ("i", log);
    manager->addListener ("output", &display);
    manager->addListener ("input", &other);
    output.setSampleRate (48000.0);

    push (output, 5, 2, 2400);
    manager->timerCallback();
    log.clear();

    const auto empty = juce::AudioBuffer<float> (2, 0);

    for (auto waited = 0.0; waited <= 2.0 * 50.0 + Manager::stallGraceMs; waited += Manager::deliveryIntervalMs)
    {
        now += Manager::deliveryIntervalMs;
        ASSERT_TRUE (output.pushBlock (empty));
        ASSERT_TRUE (input.pushBlock (empty));
        manager->timerCallback();
    }

    EXPECT_EQ (std::count (log.begin(), log.end(), "d:output:0:2x2400@48000"), 1) << "silence once the allowance ran out";
    EXPECT_EQ (std::count_if (log.begin(), log.end(), [] (const juce::String& entry)
                              { return entry.startsWith ("i:") && ! entry.endsWith ("x0@44100"); }),
               0)
        << "no silence for a stream that never brought samples";
}

TEST_F (AudioStreamListenerManagerTest, aStreamThatNeverDeliveredIsNotGivenSilence)
{
    useTestClock (0.0);
    RecordingListener display ("d", log);
    manager->addListener ("input", &display);

    for (int tick = 0; tick < 10; ++tick, now += 1000.0)
        manager->timerCallback();

    EXPECT_TRUE (log.empty());
}
