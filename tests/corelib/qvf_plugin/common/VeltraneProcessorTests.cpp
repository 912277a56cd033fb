// The processor base with a recording engine: construction, the block functions and what they run
// first, the host parameters, one program, teardown order and the process-wide shared objects.
#include "corelib/qvf_plugin/common/ProcessorTestSupport.h"

#include "support/AllocationCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qvf::test::EventLog;
using qvf::test::TestProcessor;

// Silences deprecation warnings for the rest of the tests, which use the index-based parameter and
// program calls of juce::AudioProcessor.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Members are built in declaration order and destroyed in reverse, so the temporary home, the log
// and the marks exist before the processor is made from them and outlive it when it is destroyed,
// including when a test resets it early.
class VeltraneProcessorTest : public ::testing::Test
{
protected:
    // The processor is built here, so the engine factory has already run and recorded into the log
    // when each test body starts.
    VeltraneProcessorTest() : processor (std::make_unique<TestProcessor> (log, appliedMarks)) {}

    // Dereferences the engine the log holds, so tests call it only while the processor still
    // exists.
    qvf::test::RecordingEngine& engine() { return *log.engine; }

    /** Posts a record that notes the event into a ring the processor runs. */
    static void post (qvf::LockFreeCallQueue& ring, EventLog& target, int event)
    {
        // A failed ASSERT in a void helper returns only from this helper; the calling test carries
        // on and fails later on the events it expects.
        ASSERT_TRUE (ring.post (target, &EventLog::noteAndSend, event));
    }

    void runBlock()
    {
        // Two channels of 64 samples, cleared so the engine always sees silence rather than
        // uninitialised samples.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);
    }

    // The smoother's target for an entry, in the parameter's own units rather than the host's
    // 0..1.
    float target (int index) { return processor->parameters.getSmoother().getEntry (index).target->load(); }

    qvf::test::ScopedTemporaryHome home;
    EventLog log;
    std::vector<juce::String> appliedMarks;
    std::unique_ptr<TestProcessor> processor;
};
} // namespace

//==============================================================================
TEST_F (VeltraneProcessorTest, declaresStereoInputAndOutputBusesThatStartInactive)
{
    // One input bus and one output bus, and no more.
    ASSERT_EQ (processor->getBusCount (true), 1);
    ASSERT_EQ (processor->getBusCount (false), 1);

    for (const bool isInput : { true, false })
    {
        const auto* bus = processor->getBus (isInput, 0);
        EXPECT_EQ (bus->getName(), isInput ? "Input" : "Output");
        EXPECT_EQ (bus->getDefaultLayout(), juce::AudioChannelSet::stereo());
        // Both buses start disabled until the host enables them.
        EXPECT_FALSE (bus->isEnabledByDefault());
    }

    EXPECT_EQ (processor->getName(), "Framework Test Product");
}

TEST_F (VeltraneProcessorTest, callsTheFactoryOnceWithEverythingTheEngineBindsTo)
{
    // The factory ran exactly once, during construction.
    EXPECT_EQ (log.factoryCalls, 1);

    const auto& init = engine().getInit();
    EXPECT_EQ (init.processor, processor.get());
    EXPECT_EQ (init.parameters, &processor->parameters.getSmoother());
    EXPECT_TRUE (init.isCriticalThread);
    // Asserted, so the dereference after the prepare call below never runs on a null pointer.
    ASSERT_NE (init.sampleRate, nullptr);

    // The store and the parameter database were complete when the engine was made.
    ASSERT_EQ (init.parameters->getNumEntries(), 3);
    // The first entry's name ties the three entries the engine received to the parameter database.
    EXPECT_EQ (processor->getParameterName (0), "Stereo Width");

    // The engine's rate pointer follows every prepare, and is written before the engine hears of it.
    processor->prepareToPlay (96000.0, 256);
    EXPECT_EQ (*init.sampleRate, 96000.0);
    EXPECT_EQ (engine().sampleRateSeenWhenPrepared, 96000.0);
    // take hands back the events recorded since the previous take, so later checks see only new
    // events; here the prepare produced just the engine's prepare.
    EXPECT_EQ (log.take(), std::vector<int> { EventLog::enginePrepared });
}

TEST_F (VeltraneProcessorTest, anEmptyEngineFactoryThrowsFromTheConstructor)
{
    TestProcessor::Options withoutFactory;
    withoutFactory.withEngineFactory = false;

    // The factory is an empty std::function, and calling an empty one throws bad_function_call,
    // which leaves the constructor.
    EXPECT_THROW (TestProcessor (log, appliedMarks, withoutFactory), std::bad_function_call);
}

// Making JUCE's default look-and-feel or a tooltip window creates JUCE's desktop, which on Linux
// starts a child process to read the system's settings: a processor without an editor does neither.
TEST_F (VeltraneProcessorTest, aProcessorWithoutAnEditorLeavesJuceDefaultLookAndTheTooltipWindowAlone)
{
    // The default look-and-feel is still JUCE's own, not the product's.
    EXPECT_EQ (dynamic_cast<qvf::LookAndFeelQV*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);

    const juce::SharedResourcePointer<juce::TooltipWindow> tooltip;
    // A count of 1 means only this pointer holds the tooltip window, so constructing the processor
    // created none.
    EXPECT_EQ (tooltip.getReferenceCount(), 1) << "something besides this test holds the tooltip window";
}

//==============================================================================
TEST_F (VeltraneProcessorTest, eachBlockRunsTheThirdRingThenTheSecondThenTheEngine)
{
    auto& queues = processor->jobQueues;

    // The same ring order is required on the normal path and on the bypassed path.
    for (const bool bypassed : { false, true })
    {
        post (queues.getToAudioThread(), log, EventLog::secondRing);
        // The third ring's record is posted between the two second-ring records, yet the expected
        // order puts it first. This shows the third ring is drained completely before the second,
        // which runs its records in the order they were posted.
        post (queues.getEarlyToAudioThread(), log, EventLog::thirdRing);
        post (queues.getToAudioThread(), log, EventLog::secondRing);

        juce::AudioBuffer<float> buffer (2, 32);
        juce::MidiBuffer midi;

        if (bypassed)
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);

        const int engineEvent = bypassed ? EventLog::engineBypassedBlock : EventLog::engineBlock;
        EXPECT_EQ (log.take(), (std::vector<int> { EventLog::thirdRing, EventLog::secondRing, EventLog::secondRing, engineEvent }));
    }
}

TEST_F (VeltraneProcessorTest, aRecordQueuedDuringABlockRunsAtTheStartOfTheNext)
{
    int blocks = 0;
    // The callback runs inside the engine's part of the block, after the rings have already been
    // drained, so a record it posts on block 1 waits for block 2.
    engine().onBlock = [&]
    {
        if (++blocks == 1)
            post (processor->jobQueues.getToAudioThread(), log, EventLog::secondRing);
    };

    runBlock();
    EXPECT_EQ (log.take(), std::vector<int> { EventLog::engineBlock });

    runBlock();
    EXPECT_EQ (log.take(), (std::vector<int> { EventLog::secondRing, EventLog::engineBlock }));
}

TEST_F (VeltraneProcessorTest, aBlockWithNothingQueuedTouchesNoHeap)
{
    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    juce::MidiBuffer midi;
    // A warm-up block, so allocations the engine makes on its first call are not counted against
    // the base.
    runBlock(); // the engine's first-call work, if any, is not the base's

    // The counter counts from its construction onwards, so only the two calls below are measured.
    const qvf::test::AllocationCounter counter;
    processor->processBlock (buffer, midi);
    processor->processBlockBypassed (buffer, midi);

    // With every ring empty, both block functions neither allocate nor free.
    EXPECT_EQ (counter.getAllocations(), 0);
    EXPECT_EQ (counter.getFrees(), 0);
}

TEST_F (VeltraneProcessorTest, blocksRunWithDenormalsFlushed)
{
    bool flushed = false;
    engine().onBlock = [&flushed]
    {
        // volatile keeps the compiler from folding the product. Half of the smallest normal float
        // is a denormal, which reads as zero only when denormals are flushed.
        volatile float tiny = std::numeric_limits<float>::min();
        flushed = (tiny * 0.5f) == 0.0f;
    };

    runBlock();
    EXPECT_TRUE (flushed);
}

//==============================================================================
TEST_F (VeltraneProcessorTest, presentsThreeNamedParametersAndOneUnnamedProgram)
{
    struct Case
    {
        int index;
        const char* name;
        float normalisedDefault;
    };
    // Together with the next test, the defaults give a worked example. Width 1/3 maps to a target
    // of 1 on 0..3, while rotation and pan at 0.5 both map to a target of 0 on -1..1.
    const Case cases[] = {
        { 0, "Stereo Width", 1.0f / 3.0f },
        { 1, "Stereo Rotation", 0.5f },
        { 2, "Stereo Pan", 0.5f },
    };

    EXPECT_EQ (processor->getNumParameters(), 3);

    for (const auto& c : cases)
    {
        EXPECT_EQ (processor->getParameterName (c.index), c.name);
        EXPECT_FLOAT_EQ (processor->getParameterDefaultValue (c.index), c.normalisedDefault);
        EXPECT_FLOAT_EQ (processor->getParameter (c.index), c.normalisedDefault) << c.name;

        for (const float value : { 0.0f, 0.3f, 1.0f })
        {
            processor->setParameter (c.index, value);
            // The text is empty for every value tried, so the host gets no formatted value.
            EXPECT_EQ (processor->getParameterText (c.index), "");
        }
    }

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    // There is only one program: selecting program 3 and renaming program 0 change neither the
    // current program nor its empty name.
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
}

TEST_F (VeltraneProcessorTest, hostValuesMapLinearlyToTargetsWithinTheirRanges)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int index;
        float value;
        float width, rotation, pan;
        // readBack is what getParameter returns afterwards. Index 3 and index -1 read 0, and NaN
        // leaves width at its default of 1/3.
        float readBack;
    };
    // Targets start at the defaults: width 1, rotation 0, pan 0.
    const Case cases[] = {
        { 0, 1.0f, 3.0f, 0.0f, 0.0f, 1.0f },
        { 0, 0.5f, 1.5f, 0.0f, 0.0f, 0.5f },
        { 1, 0.0f, 1.0f, -1.0f, 0.0f, 0.0f },
        { 2, 0.25f, 1.0f, 0.0f, -0.5f, 0.25f },
        { 2, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f },
        // Outside 0..1: clamped before it becomes a target.
        { 0, 1.5f, 3.0f, 0.0f, 0.0f, 1.0f },
        { 1, -0.5f, 1.0f, -1.0f, 0.0f, 0.0f },
        { 2, 7.0f, 1.0f, 0.0f, 1.0f, 1.0f },
        // Ignored: indices outside 0..2, and a value that is not a number.
        { 3, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f },
        { -1, 0.5f, 1.0f, 0.0f, 0.0f, 0.0f },
        { 0, nan, 1.0f, 0.0f, 0.0f, 1.0f / 3.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " <- " + juce::String (c.value));

        // Every target is reset to its default before each case, so each case starts from width 1,
        // rotation 0 and pan 0.
        for (int i = 0; i < 3; ++i)
            processor->parameters.setFromHost (i, processor->getParameterDefaultValue (i));

        processor->setParameter (c.index, c.value);

        EXPECT_FLOAT_EQ (target (0), c.width);
        EXPECT_FLOAT_EQ (target (1), c.rotation);
        EXPECT_FLOAT_EQ (target (2), c.pan);
        // Worked case: pan set to 0.25 becomes a target of -1 + 0.25 × 2 = -0.5, and reads back as
        // 0.25.
        EXPECT_FLOAT_EQ (processor->getParameter (c.index), c.readBack);
    }
}

TEST_F (VeltraneProcessorTest, aTargetAtOrBelowItsMinimumReadsAsZeroAndAboveItsMaximumAsMoreThanOne)
{
    // Targets outside the range can only come from the database itself (it does not clamp).
    processor->parameters.setFromHost (0, 0.0f);
    EXPECT_EQ (processor->getParameter (0), 0.0f);

    processor->parameters.setFromHost (0, -0.5f);
    // -0.5 × 3 gives a target of -1.5, below the minimum, yet getParameter floors it to 0.
    EXPECT_FLOAT_EQ (target (0), -1.5f);
    EXPECT_EQ (processor->getParameter (0), 0.0f);

    processor->parameters.setFromHost (0, 2.0f);
    // 2.0 gives a target of 6, twice the maximum. getParameter passes it through unclamped as 2.
    EXPECT_FLOAT_EQ (processor->getParameter (0), 2.0f);
}

//==============================================================================
namespace
{
// Counts the messages the router delivers to it.
struct CountingHandler : public qvf::QvfMessageHandler
{
    void handleMessage (const qvf::Msg&) override { ++calls; }
    int calls = 0;
};
} // namespace

TEST_F (VeltraneProcessorTest, teardownRunsLeftoverRecordsInRingOrderBeforeTheEngineGoesAndTheirMessagesReachNoOne)
{
    CountingHandler handler;
    // With the router and message id set, each record's noteAndSend also sends a message that the
    // handler can hear.
    log.router = &processor->router;
    log.messageId = processor->router.getMessageId ("notify/teardown_probe");
    processor->router.addHandler (log.messageId, &handler);

    auto& queues = processor->jobQueues;
    // The posts are interleaved across all three rings, so the expected order proves that teardown
    // drains ring by ring and not in post order.
    post (queues.getToMessageThread(), log, EventLog::firstRing);
    post (queues.getToAudioThread(), log, EventLog::secondRing);
    post (queues.getEarlyToAudioThread(), log, EventLog::thirdRing);
    post (queues.getToMessageThread(), log, EventLog::firstRing);
    post (queues.getEarlyToAudioThread(), log, EventLog::thirdRing);

    // While the processor lives the handler hears the records' messages.
    log.noteAndSend (0);
    ASSERT_EQ (handler.calls, 1);
    // Drops the event from the direct call above, so only teardown's events remain.
    log.take();

    processor.reset();

    EXPECT_EQ (log.take(), (std::vector<int> { EventLog::thirdRing, EventLog::thirdRing, EventLog::secondRing,
                                               EventLog::firstRing, EventLog::firstRing, EventLog::engineDeleted }));
    // Still one call: the messages sent by records run during teardown reached no handler.
    EXPECT_EQ (handler.calls, 1);
}

TEST_F (VeltraneProcessorTest, restoresRightBeforeTeardownLeaveNothingToRunAfterIt)
{
    // A copy of the live tree with a mark, so each restore can be seen when it is applied.
    auto state = processor->store.getCurrent().getNode().createCopy();
    state.setProperty ("mark", "restored", nullptr);
    const auto chunk = qvf::test::makeChunk (state.toXmlString (juce::XmlElement::TextFormat().singleLine()));

    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Both restores were applied before setStateInformation returned, on the thread that called
    // it.
    EXPECT_EQ (appliedMarks, (std::vector<juce::String> { "restored", "restored" }));
    processor.reset();

    // Had anything of a restore run after its target was gone, the sanitizers would say so.
    qvf::test::pumpMessages (20);
    // Pumping after teardown applied nothing further, so no restore work was left pending.
    EXPECT_EQ (appliedMarks.size(), 2u);
}

// No fixture here, because the test needs two processors, each with its own log, sharing one home
// and one list of marks.
TEST (VeltraneProcessorSharing, twoProcessorsShareOneSubmitterAndOneLookAndFeelAndTheLastDeletesBoth)
{
    qvf::test::ScopedTemporaryHome home;
    EventLog firstLog, secondLog;
    std::vector<juce::String> marks;

    // Subtracting one discounts the lambda's own holder, leaving only the references held
    // elsewhere.
    const auto referencesNow = []
    {
        const juce::SharedResourcePointer<qvf::CrashSubmitter> submitter;
        const juce::SharedResourcePointer<qvf::LookAndFeelQV> lookAndFeel;
        return std::make_tuple (&submitter.get(), submitter.getReferenceCount() - 1,
                                &lookAndFeel.get(), lookAndFeel.getReferenceCount() - 1);
    };

    auto first = std::make_unique<TestProcessor> (firstLog, marks);
    auto second = std::make_unique<TestProcessor> (secondLog, marks);
    // As the first editor would.
    juce::SharedResourcePointer<qvf::LookAndFeelQV>()->takeEditorRoles();

    // Two references each, one per processor; the temporary pointer used for the editor roles is
    // already gone.
    const auto [submitter, submitterReferences, lookAndFeel, lookAndFeelReferences] = referencesNow();
    EXPECT_EQ (submitterReferences, 2);
    EXPECT_EQ (lookAndFeelReferences, 2);

    first.reset();
    const auto [submitterAfterFirst, submittersLeft, lookAndFeelAfterFirst, lookAndFeelsLeft] = referencesNow();
    EXPECT_EQ (submitterAfterFirst, submitter);
    EXPECT_EQ (submittersLeft, 1);
    EXPECT_EQ (lookAndFeelAfterFirst, lookAndFeel);
    EXPECT_EQ (lookAndFeelsLeft, 1);
    // With one processor left, JUCE's default still points at the shared look-and-feel.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);

    second.reset();

    // Nothing holds either any more, and JUCE's default no longer points at the deleted one.
    EXPECT_EQ (dynamic_cast<qvf::LookAndFeelQV*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    const auto [submitterLater, submittersNow, lookAndFeelLater, lookAndFeelsNow] = referencesNow();
    // The addresses are not compared, since the earlier objects were deleted.
    juce::ignoreUnused (submitterLater, lookAndFeelLater);
    EXPECT_EQ (submittersNow, 0);
    EXPECT_EQ (lookAndFeelsNow, 0);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

//==============================================================================
namespace
{
/** The bus layouts a host may offer, and whether the processor takes them. */
struct LayoutCase
{
    const char* what;
    juce::AudioChannelSet input, output;
    bool accepted;
};

// Two channels that are not left and right, so a check by channel count alone would accept it.
const juce::AudioChannelSet centreAndLfe = juce::AudioChannelSet::channelSetWithChannels (
    { juce::AudioChannelSet::centre, juce::AudioChannelSet::LFE });

std::vector<LayoutCase> layoutCases()
{
    using Set = juce::AudioChannelSet;

    // Only mono or stereo input with stereo output is accepted. Two discrete channels are refused
    // despite having stereo's channel count.
    return {
        { "stereo to stereo", Set::stereo(), Set::stereo(), true },
        { "mono to stereo", Set::mono(), Set::stereo(), true },
        { "centre and LFE in", centreAndLfe, Set::stereo(), false },
        { "centre and LFE out", Set::stereo(), centreAndLfe, false },
        { "two discrete channels in", Set::discreteChannels (2), Set::stereo(), false },
        { "stereo to mono", Set::stereo(), Set::mono(), false },
        { "mono to mono", Set::mono(), Set::mono(), false },
        { "no input", Set::disabled(), Set::stereo(), false },
        { "no output", Set::stereo(), Set::disabled(), false },
        { "LCR in", Set::createLCR(), Set::stereo(), false },
        { "5.1 to 5.1", Set::create5point1(), Set::create5point1(), false },
    };
}
} // namespace

TEST_F (VeltraneProcessorTest, takesAMonoOrStereoInputWithAStereoOutputAndRefusesEveryOtherLayout)
{
    for (const auto& c : layoutCases())
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);

        EXPECT_EQ (processor->checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST_F (VeltraneProcessorTest, aMonoInputReachesTheEngineOnBothChannels)
{
    juce::AudioProcessor::BusesLayout monoIn;
    monoIn.inputBuses.add (juce::AudioChannelSet::mono());
    monoIn.outputBuses.add (juce::AudioChannelSet::stereo());
    // The layout must be accepted, or the block below would not test the mono path.
    ASSERT_TRUE (processor->setBusesLayout (monoIn));

    // The recording engine leaves the signal as it finds it.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();

    // Channel 0 carries a ramp from 1/64 up to 1, and channel 1 stays zero.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        buffer.setSample (0, i, (float) (i + 1) / 64.0f);

    juce::MidiBuffer midi;
    processor->processBlock (buffer, midi);

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), (float) (i + 1) / 64.0f) << i;
        // Channel 1 now equals channel 0, so the mono input was copied to both channels before the
        // engine's unchanged pass-through.
        EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << i;
    }
}
