/*
 * Tests for the PanoWrangler engine, run inside the smallest processor that can host it. The
 * `Engine` fixture sets the buses, registers an LFO listener, prepares, and then reads both audio
 * streams the way an open editor does. Each test changes the live state through `setLive`, runs
 * blocks, and compares the results against `StereoChainModel`, the two stream taps, the records
 * posted towards the message thread, and allocation and lock counters. The final group checks that
 * blocks leave the constructed effect units and LFO untouched. It also checks that their delay
 * lines tile one zeroed storage block.
 */
#include "panowrangler/dsp/PanoWrangler.h"
#include "panowrangler/plugin/PanoWranglerDefinition.h"
#include "panowrangler/plugin/PanoWranglerIdentity.h"
#include "panowrangler/state/PanoWranglerMessageIds.h"

#include "StereoChainModel.h"

#include "qvf_plugin/common/VeltraneProcessor.h"
#include "qvf_plugin/store/UiDefinition.h"

#include "support/AllocationCounter.h"
#include "support/HeapAndPages.h"
#include "support/LockCounter.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace
{
using panowrangler::test::PreciseStereoChainModel;
using panowrangler::test::StereoChainModel;

/** The smallest product-like processor: the framework base with the product definition and this
    engine, nothing else. */
class EngineProcessor : public qvf::VeltraneProcessor
{
public:
    // The factory lambda writes the new engine into `engineSlot` by reference, so the caller's
    // pointer is set during base construction. It must therefore already exist and be initialised
    // before this constructor runs.
    explicit EngineProcessor (PanoWrangler*& engineSlot)
        : qvf::VeltraneProcessor (PanoWranglerIdentity::get(),
                                  std::make_unique<PanoWranglerDefinition>(),
                                  [&engineSlot] (qvf::VeltraneProcessorInit& init)
                                  {
                                      // The base receives the pointer that the lambda returns. The
                                      // test keeps only an alias in `engineSlot`, which it reads
                                      // through and never deletes.
                                      engineSlot = new PanoWrangler (init);
                                      return engineSlot;
                                  })
    {
    }

    // No tail, no MIDI in or out, and no editor. The engine is reached only through
    // `processBlock`, `processBlockBypassed` and `prepareToPlay`.
    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
};

/** Collects what the engine posts towards the message thread. */
struct LfoListener : public qvf::QvfMessageHandler
{
    // Appends each delivered value in arrival order. `Engine` registers this listener only for the
    // LFO value message id, so nothing else lands here.
    void handleMessage (const qvf::Msg& message) override { values.push_back (message.value); }
    std::vector<juce::var> values;
};

/** One block as a stream tap stored it. */
struct TappedBlock
{
    // Taken from the record, so a tap of a mono stream would show 1 here rather than the bus
    // width.
    int numChannels = 0;
    // One owned copy per channel, each `numSamples` long. They stay valid after the record is
    // handed back to the stream.
    std::vector<std::vector<float>> channels;
};

/** A processor with the engine, its buses set to numInputs in and stereo out, prepared and with
    the first copy of the live state installed on the "audio" thread (this one). */
struct Engine
{
    // The order matters: the layout is set before prepare so prepare sees the final bus widths,
    // and the listener is added before prepare so nothing posted is lost. Reading starts last. Any
    // `numInputs` other than 1 gives a stereo input bus.
    explicit Engine (int numInputs = 2, double sampleRate = 48000.0, int blockSize = 512)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (numInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        EXPECT_TRUE (processor.setBusesLayout (layout));

        // Only LFO value messages are routed to `lfoListener`. Other posted records still run in
        // `deliverPosted` but are not collected.
        processor.router.addHandler (PanoWranglerMessageIds::lfoValueMessageId, &lfoListener);
        processor.prepareToPlay (sampleRate, blockSize);
        setReading (true);
    }

    // Undoes the constructor in reverse, so the streams lose their reader before the listener
    // leaves the router.
    ~Engine()
    {
        setReading (false);
        processor.router.removeHandler (&lfoListener);
    }

    /** Message thread: this fixture becomes, or stops being, a reader of both streams, as an
        open editor is; the streams keep blocks only while it reads. */
    void setReading (bool shouldRead)
    {
        // Keeps reader counts balanced. Two calls with true would otherwise add two readers per
        // stream, and a single false would leave one behind.
        if (shouldRead == reading)
            return;

        // Every registered stream, which for this engine means "input" and "output".
        for (auto& entry : processor.audioStreams)
        {
            if (shouldRead)
                entry.second->addReader();
            else
                entry.second->removeReader();
        }

        reading = shouldRead;
    }

    /** Message thread: sets settings of the live state, then hands them to the audio thread's copy
        (a changed property travels as a record; a new one needs a rebuilt copy). */
    void setLive (const juce::String& nodePath, const juce::Identifier& property, const juce::var& value)
    {
        // Starts at the root of the message thread's live tree. Each "/"-separated token names a
        // child type, which is created when missing. An empty path sets the property on the root
        // itself.
        auto node = processor.store.getCurrent().getNode();

        for (const auto& type : juce::StringArray::fromTokens (nodePath, "/", {}))
            node = node.getOrCreateChildWithName (type, nullptr);

        // A null undo manager, so test changes leave no undo history.
        node.setProperty (property, value, nullptr);

        auto& copy = processor.store.getCriticalThreadValueTree();
        // Changing an existing property reaches the audio thread's copy as a record. Adding a node
        // or property marks the copy for a rebuild, which is done here on the message thread so
        // that the next block can install it.
        if (copy.isRebuildPending())
        {
            EXPECT_TRUE (copy.rebuild());
        }
    }

    // Writes all six routing switches, even when only one differs from the defaults, so each case
    // starts from a fully known routing.
    void setRouting (const StereoChainModel::Routing& r)
    {
        setLive ("other/input_routing", "enabled", r.enabled);
        setLive ("other/input_routing", "channel_l_on", r.leftOn);
        setLive ("other/input_routing", "channel_r_on", r.rightOn);
        setLive ("other/input_routing", "channel_l_phase", r.leftPhase);
        setLive ("other/input_routing", "channel_r_phase", r.rightPhase);
        setLive ("other/input_routing", "channel_input_routing", r.mode);
    }

    // The targets the smoother moves towards, loaded from entries 0 to 2. The models take these
    // rather than the current smoothed values.
    StereoChainModel::Targets targets()
    {
        auto& smoother = processor.parameters.getSmoother();
        return { smoother.getEntry (0).target->load(), smoother.getEntry (1).target->load(),
                 smoother.getEntry (2).target->load() };
    }

    // Drains every waiting record, oldest first. Each record is copied before `finishRecord` so
    // nothing is read from a record already handed back. When nothing was stored, for example
    // while not reading or after a bypassed block, the result is empty.
    std::vector<TappedBlock> takeTapped (const char* streamName)
    {
        std::vector<TappedBlock> blocks;
        auto* stream = processor.audioStreams.at (streamName);

        while (stream->isRecordWaiting())
        {
            const auto record = stream->readRecord();
            TappedBlock block { record.numChannels, {} };

            for (int c = 0; c < record.numChannels; ++c)
                block.channels.emplace_back (record.getChannel (c), record.getChannel (c) + record.numSamples);

            blocks.push_back (std::move (block));
            stream->finishRecord();
        }

        return blocks;
    }

    /** Runs what the engine posted towards the message thread; returns how many records ran. */
    int deliverPosted() { return processor.jobQueues.getToMessageThread().runPending(); }

    // Declared first, so it is built before the processor and destroyed after it.
    qvf::test::ScopedTemporaryHome home;
    // Starts false so that the constructor's `setReading (true)` really adds the readers.
    bool reading = false;
    // Must be declared before `processor`. Members initialise in declaration order, so a later
    // default of nullptr would overwrite the pointer the factory just stored.
    PanoWrangler* engine = nullptr;
    EngineProcessor processor { engine };
    // Destroyed before the processor, and the destructor removes it from the router before that
    // happens.
    LfoListener lfoListener;
    // Stays empty. Every block is given the same empty MIDI buffer.
    juce::MidiBuffer midi;
};

/** A stereo block of n samples with different, full-scale-ish content on each channel. */
juce::AudioBuffer<float> testSignal (int numSamples, int seed = 1)
{
    // The fixed seed makes equal arguments give identical signals, which lets two separate runs be
    // compared sample for sample. Every sample lies in [-1, 1).
    juce::AudioBuffer<float> buffer (2, numSamples);
    juce::Random random (seed);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (c, n, random.nextFloat() * 2.0f - 1.0f);

    return buffer;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    // Copies one whole channel into a vector, so buffers can be compared with `==` or against
    // model output.
    return { buffer.getReadPointer (channel), buffer.getReadPointer (channel) + buffer.getNumSamples() };
}

void expectSamplesNear (const std::vector<float>& actual, const std::vector<float>& expected, float maxError = 1.0e-6f)
{
    // ASSERT here returns from this helper only, not from the calling test. It stops at the first
    // mismatch and reports its index.
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t n = 0; n < actual.size(); ++n)
        ASSERT_NEAR (actual[n], expected[n], maxError) << "at sample " << n;
}

//==============================================================================
TEST (PanoWranglerEngine, registersItsTwoStreamsAndStartsAt44100)
{
    Engine e;
    ASSERT_NE (e.engine, nullptr);

    // Exactly two streams, and the map holds the engine's own stream objects (pointers compared),
    // not copies.
    EXPECT_EQ (e.processor.audioStreams.size(), 2u);
    EXPECT_EQ (e.processor.audioStreams.at ("input"), &e.engine->getInputStream());
    EXPECT_EQ (e.processor.audioStreams.at ("output"), &e.engine->getOutputStream());

    // A fresh engine, before any prepare.
    PanoWrangler* fresh = nullptr;
    // A second processor that is never prepared, so everything below shows the constructed
    // defaults of 44100. The shift line reports its rate as a float.
    EngineProcessor processor (fresh);
    EXPECT_EQ (fresh->getInputStream().getSampleRate(), 44100.0);
    EXPECT_EQ (fresh->getOutputStream().getSampleRate(), 44100.0);
    EXPECT_EQ (fresh->getShiftLine (0).getSampleRate(), 44100.0f);
    EXPECT_EQ (fresh->getLfoClock().getSampleRate(), 44100.0);
    EXPECT_EQ (fresh->getRoutedBufferLength(), 0);

    // Two engines share one list of LFO shapes.
    EXPECT_EQ (&fresh->getShapeList(), &e.engine->getShapeList());
}

TEST (PanoWranglerEngine, settingsFollowTheAudioThreadCopyOrTheStore)
{
    Engine e;
    // Root of the audio thread's copy, which the critical cases must resolve into.
    const auto copyRoot = e.processor.store.getCriticalThreadValueTree().getCriticalRoot();

    const struct
    {
        bool critical;
        const char* path;
        const char* node;
        const char* property;
    } cases[] = {
        { true, "/other[output_mode]", "other", "output_mode" },
        { true, "/other/input_routing[enabled]", "input_routing", "enabled" },
        { true, "/other/other[shift_lrswap]", "other", "shift_lrswap" },
        { false, "/other[output_mode]", "other", "output_mode" },
        { false, "/other/input_routing[channel_l_on]", "input_routing", "channel_l_on" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.critical ? "copy " : "store ") + c.path);
        qvf::ValueTreeLocation location ("", {});
        // The same path binds into the copy when `critical` is true and into the store otherwise.
        // The root comparison below tells the two apart.
        PanoWrangler::bindStoreValue (location, c.critical, e.processor, c.path);

        const auto node = location.find();
        ASSERT_TRUE (node.isValid());
        EXPECT_EQ (node.getType().toString(), c.node);
        EXPECT_EQ (location.getPropertyName().toString(), c.property);
        EXPECT_EQ (qvf::UiDefinition::findRoot (node),
                   c.critical ? copyRoot : e.processor.store.getRoot());
    }
}

//==============================================================================
struct ProcessorRoutingCase
{
    const char* name;
    StereoChainModel::Routing routing;
    // Defaults describe a stereo input, output mode 0, and ordinary non-silent, non-mono content.
    int numInputs = 2;
    int outputMode = 0;
    bool silentInput = false;
    bool monoSignal = false;
};

// Positional order: enabled, left on, right on, left phase, right phase, mode.
StereoChainModel::Routing routing (bool enabled, bool lOn, bool rOn, bool lPhase, bool rPhase, int mode)
{
    StereoChainModel::Routing r;
    r.enabled = enabled;
    r.leftOn = lOn;
    r.rightOn = rOn;
    r.leftPhase = lPhase;
    r.rightPhase = rPhase;
    r.mode = mode;
    return r;
}

// Each row is a routing, with input count, output mode and signal flags where they differ from the
// defaults. Edge rows cover disabled routing, both switches off, modes outside 0 to 4, one input,
// and silent input.
const ProcessorRoutingCase routingCases[] = {
    { "defaults", routing (true, true, true, false, false, 0) },
    { "disabled ignores the switches", routing (false, false, true, true, false, 3) },
    { "mode 0, left off", routing (true, false, true, false, false, 0) },
    { "mode 0, right phase only", routing (true, true, true, false, true, 0) },
    { "mode 0, both off is silence", routing (true, false, false, false, false, 0) },
    { "mono", routing (true, true, true, false, false, 1) },
    { "mono, left inverted", routing (true, true, true, true, false, 1) },
    { "mono, right only", routing (true, false, true, false, true, 1) },
    { "mono, both off is silence", routing (true, false, false, true, true, 1) },
    { "swap", routing (true, true, true, false, false, 2) },
    { "swap, both inverted", routing (true, true, true, true, true, 2) },
    { "swap, right off", routing (true, true, false, false, true, 2) },
    { "mid-side ignores the on switches", routing (true, false, false, false, false, 3) },
    { "mid-side, left phase", routing (true, true, true, true, false, 3) },
    { "side-mid", routing (true, true, true, false, true, 4) },
    { "out-of-range mode routes straight", routing (true, true, true, true, false, 7) },
    { "negative mode routes straight", routing (true, true, false, false, false, -1) },
    { "one input, disabled: both channels", routing (false, true, true, false, false, 0), 1 },
    { "one input, right on only", routing (true, false, true, true, true, 2), 1 },
    { "one input, both on", routing (true, true, true, true, false, 4), 1 },
    { "silent input", routing (true, true, true, true, true, 3), 2, 0, true },
    { "silent input, disabled", routing (false, true, true, false, false, 0), 2, 0, true },
    { "output mono", routing (true, true, true, false, false, 0), 2, 2 },
    { "output side", routing (true, true, true, false, false, 2), 2, 3 },
    { "output mode 1 is stereo", routing (true, true, true, false, false, 0), 2, 1 },
    { "output mode 9 is stereo", routing (true, true, true, false, false, 0), 2, 9 },
    { "mono signal, side output is silence", routing (true, true, true, false, false, 0), 2, 3, false, true },
};

TEST (PanoWranglerEngine, routesTheInputAsTheLiveStateSays)
{
    constexpr int numSamples = 64;

    for (const auto& c : routingCases)
    {
        SCOPED_TRACE (c.name);
        // A fresh engine per case, so no routed, smoothed or tapped state leaks from one case into
        // the next.
        Engine e (c.numInputs);
        e.setRouting (c.routing);
        // The output mode lives on "other" itself, not under `input_routing`.
        e.setLive ("other", "output_mode", c.outputMode);

        auto buffer = testSignal (numSamples);

        if (c.monoSignal)
            buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

        // Captured before any clearing, so the model sees the signal as generated.
        const auto inputLeft = channelOf (buffer, 0), inputRight = channelOf (buffer, 1);

        if (c.silentInput)
        {
            // Cleared, then scribbled on behind the flag's back: the flag alone must make it silent.
            buffer.clear();
            for (int c2 = 0; c2 < 2; ++c2)
                juce::FloatVectorOperations::fill (const_cast<float*> (buffer.getReadPointer (c2)), 0.5f, numSamples);
        }

        // The routed signal, as the model routes it, is what the input tap carries.
        std::vector<float> routedLeft (numSamples), routedRight (numSamples);
        // Per-sample routing only, with no width, rotation or pan: this is what the input tap
        // should hold.
        for (int n = 0; n < numSamples; ++n)
            StereoChainModel::route (c.silentInput ? 0.0f : inputLeft[(size_t) n],
                                     c.silentInput ? 0.0f : inputRight[(size_t) n],
                                     c.routing, c.numInputs, routedLeft[(size_t) n], routedRight[(size_t) n]);

        auto expectedLeft = inputLeft, expectedRight = inputRight;
        StereoChainModel model;
        // The full chain runs on copies using the targets read before the block. `silentInput`
        // tells the model to treat the input as silence, as the engine must.
        model.process (expectedLeft, expectedRight, c.routing, c.numInputs, c.outputMode, e.targets(), c.silentInput);

        e.processor.processBlock (buffer, e.midi);

        const auto tapped = e.takeTapped ("input");
        // A 64-sample block makes exactly one record per stream.
        ASSERT_EQ (tapped.size(), 1u);
        ASSERT_EQ (tapped[0].numChannels, 2);
        // The taps are compared exactly. Routing is plain copies, inversions and sums, so the
        // model and engine agree bit for bit.
        EXPECT_EQ (tapped[0].channels[0], routedLeft);
        EXPECT_EQ (tapped[0].channels[1], routedRight);

        // The processed output gets a 1e-6 tolerance, since the engine and model may round the
        // width, rotation and pan stages differently.
        expectSamplesNear (channelOf (buffer, 0), expectedLeft);
        expectSamplesNear (channelOf (buffer, 1), expectedRight);

        if (c.monoSignal)
        {
            // With identical channels and the side output, every sample of both channels is zero.
            EXPECT_EQ (buffer.getMagnitude (0, numSamples), 0.0f);
        }

        const auto output = e.takeTapped ("output");
        ASSERT_EQ (output.size(), 1u);
        // The output tap must carry exactly the samples left in the buffer after the block.
        EXPECT_EQ (output[0].channels[0], channelOf (buffer, 0));
        EXPECT_EQ (output[0].channels[1], channelOf (buffer, 1));
    }
}

TEST (PanoWranglerEngine, settingsTheBlockDoesNotReadChangeNothing)
{
    // Each run uses a new engine, the same parameter value and the same seed. The only difference
    // is whether settings the block never reads were changed first.
    const auto run = [] (bool changeUnreadSettings)
    {
        Engine e;

        if (changeUnreadSettings)
        {
            e.setLive ("other", "fxselection", 3);
            e.setLive ("other", "mod_dest_a", 2);
            e.setLive ("other", "lfo_shape", 4);
            e.setLive ("other/other", "shift_lrswap", true);
            e.setLive ("other", "is_using_pan_before_width", true);
        }

        // Moves parameter 0 away from its default, so the output is not a trivial pass-through.
        e.processor.setParameter (0, 0.9f);
        auto buffer = testSignal (256, 7);
        e.processor.processBlock (buffer, e.midi);
        return std::pair (channelOf (buffer, 0), channelOf (buffer, 1));
    };

    // The comparison is exact on both channels.
    EXPECT_EQ (run (true), run (false));
}

//==============================================================================
TEST (PanoWranglerEngine, smoothedValuesCarryAcrossBlocksBypassAndPrepare)
{
    Engine e;
    // The values move throughout: the engine follows the recurrence worked in double precision.
    PreciseStereoChainModel model;
    // Routing off, so only the smoothing and the width, rotation and pan stages shape the output.
    const auto routingOff = routing (false, true, true, false, false, 0);
    e.setRouting (routingOff);

    // Steps on all three parameters, so every smoothed value is on its way when the block ends.
    e.processor.setParameter (0, 1.0f);  // width 3
    e.processor.setParameter (1, 0.25f); // rotation -0.5
    e.processor.setParameter (2, 0.9f);  // pan 0.8

    const auto runBlock = [&] (int numSamples, int seed)
    {
        auto buffer = testSignal (numSamples, seed);
        auto left = channelOf (buffer, 0), right = channelOf (buffer, 1);
        // The targets are read before the block, and the engine's float output must stay within
        // 5e-5 of the model's double recurrence.
        model.process (left, right, routingOff, 2, 0, e.targets());
        e.processor.processBlock (buffer, e.midi);
        expectSamplesNear (channelOf (buffer, 0), left, 5.0e-5f);
        expectSamplesNear (channelOf (buffer, 1), right, 5.0e-5f);
    };

    runBlock (100, 1);

    const auto& smoother = e.processor.parameters.getSmoother();
    const float widthAfterFirst = smoother.getValue (0);
    // The engine's smoothed width after 100 samples matches the model's to 1e-6.
    EXPECT_NEAR (widthAfterFirst, model.width, 1.0e-6f);
    // Moving towards width 3, the value lies strictly between 1.5 and 2.5 after 100 samples.
    EXPECT_GT (widthAfterFirst, 1.5f); // about 63 % of the way after 100 samples
    EXPECT_LT (widthAfterFirst, 2.5f);

    auto bypassed = testSignal (64, 2);
    // A bypassed block must leave the smoothed value exactly where it was.
    e.processor.processBlockBypassed (bypassed, e.midi);
    EXPECT_EQ (smoother.getValue (0), widthAfterFirst);

    // Re-preparing at a new rate and block size must not reset it either.
    e.processor.prepareToPlay (96000.0, 1024);
    EXPECT_EQ (smoother.getValue (0), widthAfterFirst);

    // The next block continues where the first stopped, as if nothing had come between.
    runBlock (100, 3);
}

TEST (PanoWranglerEngine, bypassCopiesOnlyASingleInputAndTapsAndPostsNothing)
{
    // Includes empty blocks for both input counts, where bypass has nothing to copy.
    const struct
    {
        int numInputs;
        int numSamples;
        bool copiesLeftToRight;
    } cases[] = {
        { 2, 64, false },
        { 1, 64, true },
        { 1, 0, false },
        { 2, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numInputs) + " inputs, " + juce::String (c.numSamples) + " samples");
        Engine e (c.numInputs);
        // Drains whatever construction and prepare posted, so the count below reflects only the
        // bypassed block.
        e.deliverPosted();

        auto buffer = testSignal (c.numSamples);
        const auto left = channelOf (buffer, 0), right = channelOf (buffer, 1);
        e.processor.processBlockBypassed (buffer, e.midi);

        EXPECT_EQ (channelOf (buffer, 0), left);
        // With one input, bypass copies left onto right. With two inputs, it leaves both channels
        // unchanged.
        EXPECT_EQ (channelOf (buffer, 1), c.copiesLeftToRight ? left : right);

        // The displays are read all along, yet get nothing: they fall as when blocks stop.
        for (const auto* streamName : { "input", "output" })
            EXPECT_TRUE (e.takeTapped (streamName).empty()) << streamName;

        // Nothing posted. The listener saw nothing, not even an LFO value.
        EXPECT_EQ (e.deliverPosted(), 0);
        EXPECT_TRUE (e.lfoListener.values.empty());
    }
}

TEST (PanoWranglerEngine, everyBlockPostsTheLfoValueEvenAnEmptyOne)
{
    Engine e;

    // Sizes 0, 64 and 0: one post per block is expected regardless of length, three in all.
    for (const int numSamples : { 0, 64, 0 })
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        e.processor.processBlock (buffer, e.midi);
    }

    EXPECT_EQ (e.deliverPosted(), 3);
    ASSERT_EQ (e.lfoListener.values.size(), 3u);

    for (const auto& value : e.lfoListener.values)
    {
        EXPECT_TRUE (value.isDouble());
        // Each value must be the double 0.0.
        EXPECT_EQ ((double) value, 0.0); // the LFO is built but never run
    }
}

TEST (PanoWranglerEngine, postsNothingOnceTheQueuesAreClosed)
{
    Engine e;
    // Once every queue is closed, the block's post has nowhere to go, so nothing is left to run.
    e.processor.jobQueues.closeAll();

    auto buffer = testSignal (32);
    e.processor.processBlock (buffer, e.midi);
    EXPECT_EQ (e.deliverPosted(), 0);
}

TEST (PanoWranglerEngine, prepareSizesTheBuffersAndOnlyABlockBeyondThePromiseGrowsThem)
{
    Engine e; // prepared for blocks of up to 512
    // Prepare sized the routed buffer to the promised maximum of 512.
    EXPECT_EQ (e.engine->getRoutedBufferLength(), 512);

    // The first block installs the audio thread's copy of the live state; an empty one does that here.
    auto empty = testSignal (0);
    // The empty block installs the state first, so the counter around the next block sees only
    // steady-state work.
    e.processor.processBlock (empty, e.midi);

    auto first = testSignal (512);
    {
        qvf::test::AllocationCounter counter;
        e.processor.processBlock (first, e.midi);
        EXPECT_EQ (counter.getAllocations(), 0);
    }

    // A host that breaks its promise still gets its block processed, at the cost of one growth.
    auto longer = testSignal (1024, 2);
    {
        qvf::test::AllocationCounter counter;
        e.processor.processBlock (longer, e.midi);
        // Exactly one allocation and one free: the routed buffer is replaced by one of 1024
        // samples.
        EXPECT_EQ (counter.getAllocations(), 1);
        EXPECT_EQ (counter.getFrees(), 1);
    }
    EXPECT_EQ (e.engine->getRoutedBufferLength(), 1024);

    auto shorter = testSignal (256, 3);
    {
        qvf::test::AllocationCounter counter;
        e.processor.processBlock (shorter, e.midi);
        // A shorter block reuses the grown buffer. The length stays 1024 with no allocation, and
        // the buffer never shrinks.
        EXPECT_EQ (counter.getAllocations(), 0);
    }
    EXPECT_EQ (e.engine->getRoutedBufferLength(), 1024);

    const auto tapped = e.takeTapped ("input");
    // One record per block, the empty one included: 0, 512, 1024 and 256 samples. The last is a
    // stereo record of 256 samples.
    ASSERT_EQ (tapped.size(), 4u);
    EXPECT_EQ (tapped[3].numChannels, 2);
    EXPECT_EQ (tapped[3].channels[0].size(), 256u);
    EXPECT_EQ (tapped[3].channels[1].size(), 256u);
}

TEST (PanoWranglerEngine, noBlockAfterPrepareAllocatesOrLocksEvenTheFirstAtTheMaximumSize)
{
    // Covers each routing mode from 0 to 4, disabled routing, several output modes, and bypass.
    const struct
    {
        const char* name;
        StereoChainModel::Routing routing;
        int outputMode;
        bool bypassed;
    } cases[] = {
        { "straight", routing (true, true, true, false, false, 0), 0, false },
        { "disabled", routing (false, true, true, false, false, 0), 2, false },
        { "mono with phase", routing (true, true, true, true, false, 1), 3, false },
        { "swap", routing (true, false, true, false, true, 2), 0, false },
        { "mid-side", routing (true, true, true, false, false, 3), 0, false },
        { "side-mid", routing (true, true, true, true, true, 4), 2, false },
        { "bypassed", routing (true, true, true, false, false, 0), 0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // Read as with an editor open, or not read at all, where the taps store nothing.
        for (const auto& [numInputs, reading] : { std::pair { 1, true }, std::pair { 2, true }, std::pair { 2, false } })
        {
            SCOPED_TRACE (juce::String (numInputs) + (reading ? " inputs, read" : " inputs, not read"));
            Engine e (numInputs);
            e.setReading (reading);
            e.setRouting (c.routing);
            e.setLive ("other", "output_mode", c.outputMode);

            // An empty block installs the settings (the records queued for the audio thread run
            // first, and the values they carried are freed there); the first block with samples
            // is the longest the host promised.
            auto empty = testSignal (0);
            // Absorbs the state installation and the queued records, along with the frees they
            // carry, before anything is counted.
            e.processor.processBlock (empty, e.midi);

            // The maximum size first, then empty, short, and the maximum again after a short
            // block.
            for (const int numSamples : { 512, 0, 64, 512 })
            {
                // Moving parameters, so the smoothing runs sample by sample.
                e.processor.setParameter (0, 0.1f);
                e.processor.setParameter (2, 0.7f);

                auto buffer = testSignal (numSamples, 2);
                // Counters are created after `testSignal`, so the buffer's own allocation is not
                // counted.
                qvf::test::AllocationCounter allocations;
                qvf::test::LockCounter locks;

                if (c.bypassed)
                    e.processor.processBlockBypassed (buffer, e.midi);
                else
                    e.processor.processBlock (buffer, e.midi);

                EXPECT_EQ (allocations.getAllocations(), 0) << numSamples << " samples";
                EXPECT_EQ (allocations.getFrees(), 0) << numSamples << " samples";
                EXPECT_EQ (locks.getLocks(), 0) << numSamples << " samples";
            }

            // Runs this engine's posted records so they do not pile up before it is destroyed.
            e.deliverPosted();
        }
    }
}

TEST (PanoWranglerEngine, blocksThatInstallACopyOfTheLiveStateNeitherAllocateNorLock)
{
    // Prepare installs the first copy; every later copy is installed by the block after the
    // rebuild, and the engine's bindings move to it there.
    Engine e;
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        { "nothing new", [] {} },
        { "a property added", [&e]
          { e.setLive ("other", "not_read_by_the_engine", 1); } },
        { "a child added", [&e]
          { e.setLive ("other/added_below", "value", 2); } },
        { "the live state replaced, as a preset does",
          [&e]
          {
              auto& current = e.processor.store.getCurrent();
              auto replacement = current.getNode().createCopy();
              // The replacement carries everything already added, including "added_below", with
              // `output_mode` set to 1.
              replacement.getOrCreateChildWithName ("other", nullptr).setProperty ("output_mode", 1, nullptr);
              current.replaceWith (replacement);
              // `setLive` is bypassed here, so the rebuild is requested directly.
              EXPECT_TRUE (e.processor.store.getCriticalThreadValueTree().rebuild());
          } },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        change.change();
        auto buffer = testSignal (512);
        // The counts are read inside the scope and checked after it. That keeps gtest's own work
        // on a failed check out of the counted region, and the -1 values show if a read never
        // happened.
        long allocations = -1, frees = -1, locks = -1;
        {
            qvf::test::AllocationCounter allocationCounter;
            qvf::test::LockCounter lockCounter;
            e.processor.processBlock (buffer, e.midi);
            allocations = allocationCounter.getAllocations();
            frees = allocationCounter.getFrees();
            locks = lockCounter.getLocks();
        }

        EXPECT_EQ (allocations, 0);
        EXPECT_EQ (frees, 0);
        EXPECT_EQ (locks, 0);
        // Runs what the block posted, so the next change starts with empty queues.
        e.deliverPosted();
    }

    // Child 0 of the audio thread's root is the installed copy. It must hold the replacement's
    // values, which prove the last block installed it.
    const auto installed = e.processor.store.getCriticalThreadValueTree().getCriticalRoot().getChild (0);
    EXPECT_EQ ((int) installed.getChildWithName ("other")["output_mode"], 1);
    EXPECT_TRUE (installed.getChildWithName ("other").getChildWithName ("added_below").isValid());
}

TEST (PanoWranglerEngine, theLockCounterCountsALockSoTheLockFreeChecksCanFail)
{
    // Without lock counting, a zero count elsewhere would prove nothing, so this check is skipped.
    if (! qvf::test::LockCounter::isAvailable())
        GTEST_SKIP() << "locks are not counted under a sanitizer";

    juce::CriticalSection lock;
    qvf::test::LockCounter counter;
    {
        const juce::ScopedLock sl (lock);
    }
    // One scoped lock counts as exactly one. This shows the zero counts in the other tests can
    // actually fail.
    EXPECT_EQ (counter.getLocks(), 1);
}

//==============================================================================
/** What construction and prepare leave in the LFO and the effect units, for comparing later. */
struct UnitState
{
    // Flattens the units into one ordered list of vars. The maximum and minimum of each buffer
    // stand in for its contents: both stay 0 while every sample is zero, so any nonzero write
    // changes them.
    explicit UnitState (const PanoWrangler& engine)
    {
        for (int i = 0; i < 2; ++i)
        {
            const auto& line = engine.getShiftLine (i);
            values.add (line.getSampleRate(), line.getWholeSampleRate(), line.getSpanLength(),
                        line.getFirstWindow(), line.getSecondWindow(), line.isTight(),
                        line.getLinkedLines().size(), line.getDelayLine().getMask());
            addSamples (line.getDelayLine().getSamples(), line.getDelayLine().getLength());

            const auto& delay = engine.getDelayLine (i);
            values.add (delay.getLength(), delay.getMask());
            addSamples (delay.getSamples(), delay.getLength());
        }

        const auto& stereoDelay = engine.getStereoDelay();
        values.add (stereoDelay.getLength(), stereoDelay.getMask());
        addSamples (stereoDelay.getChannel (0), stereoDelay.getLength());
        addSamples (stereoDelay.getChannel (1), stereoDelay.getLength());

        const auto& expander = engine.getDimensionExpander();
        values.add (expander.getSize());

        for (const auto& tap : expander.getTaps())
            values.add (tap.gainLeft, tap.gainRight, tap.delay);

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& k = expander.getFilter (channel).getCoefficients();
            const auto& h = expander.getFilter (channel).getHistory();
            values.add (k.b0, k.b1, k.b2, k.a1, k.a2, h.x1, h.x2, h.y1, h.y2);
            addSamples (expander.getRing().getChannel (channel), expander.getRing().getLength());
        }

        const auto& lfo = engine.getLfo();
        // Phase values are cast to double so they can be stored as vars and compared exactly.
        values.add (lfo.getOutput(), (double) lfo.getPhase(), (double) lfo.getPhaseIncrement(),
                    (double) lfo.getPhaseOffset());
        values.add (lfo.getWavetable().getName());
        values.add (engine.getLfoClock().getRate());
    }

    void addSamples (const float* samples, int numSamples)
    {
        values.add (juce::FloatVectorOperations::findMaximum (samples, numSamples),
                    juce::FloatVectorOperations::findMinimum (samples, numSamples));
    }

    // Compares element by element in insertion order, so both snapshots must be built the same
    // way.
    bool operator== (const UnitState& other) const { return values == other.values; }

    juce::Array<juce::var> values;
};

TEST (PanoWranglerEngine, effectUnitsAndLfoKeepTheirConstructedAndPreparedState)
{
    Engine e (2, 48000.0);

    // What the units hold as built and prepared at 48 kHz.
    for (int i = 0; i < 2; ++i)
    {
        const auto& line = e.engine->getShiftLine (i);
        EXPECT_EQ (line.getWholeSampleRate(), 48000);
        // The span length is 720 samples at 48 kHz, and 1440 at 96 kHz (checked later), so it
        // doubles with the rate.
        EXPECT_EQ (line.getSpanLength(), 720);
        EXPECT_EQ (line.getFirstWindow(), 480.0f);
        EXPECT_EQ (line.getSecondWindow(), 960.0f);
        ASSERT_EQ (line.getLinkedLines().size(), 1);
        // Each of the two shift lines is linked to the other and to nothing else.
        EXPECT_EQ (line.getLinkedLines()[0], &e.engine->getShiftLine (1 - i));
        EXPECT_EQ (e.engine->getDelayLine (i).getLength(), 16384);
    }

    EXPECT_EQ (e.engine->getStereoDelay().getLength(), 8192);
    EXPECT_EQ (e.engine->getInputStream().getSampleRate(), 48000.0);
    EXPECT_EQ (e.engine->getOutputStream().getSampleRate(), 48000.0);

    juce::Array<int> delays;
    for (const auto& tap : e.engine->getDimensionExpander().getTaps())
        delays.add (tap.delay);
    // Five taps with these exact delays, in this order.
    EXPECT_EQ (delays, juce::Array<int> ({ 44, 52, 61, 72, 82 }));

    const auto& clock = e.engine->getLfoClock();
    EXPECT_EQ (clock.getRate(), 8);
    // Prepare leaves the clock at 44100. It is expected to move to 48000 by the time blocks have
    // run.
    EXPECT_EQ (clock.getSampleRate(), 44100.0); // follows the processor on the first block
    // Sample rate over rate times 1000: 44100 / 8000 = 5.5125, and after the blocks 48000 / 8000 =
    // 6.
    EXPECT_DOUBLE_EQ (clock.getSamplesPerMilliCycle(), 5.5125);
    EXPECT_EQ (e.engine->getLfo().getWavetable().getName(), "Null");
    EXPECT_EQ (e.engine->getShapeList().size(), 6);

    // Snapshot after prepare and before any block.
    const UnitState prepared (*e.engine);

    // Blocks of every kind run none of them.
    for (const auto& c : routingCases)
    {
        e.setRouting (c.routing);
        e.setLive ("other", "output_mode", c.outputMode);
        e.setLive ("other", "fxselection", 2);
        e.processor.setParameter (0, 0.8f);

        auto buffer = testSignal (300);
        e.processor.processBlock (buffer, e.midi);
        e.processor.processBlockBypassed (buffer, e.midi);
    }

    // Every unit value and buffer summary matches the prepared snapshot.
    EXPECT_TRUE (UnitState (*e.engine) == prepared);
    EXPECT_EQ (clock.getSampleRate(), 48000.0);
    // Rate times 4294967295 over the sample rate: 8 × 4294967295 / 48000 ≈ 715827.88.
    EXPECT_DOUBLE_EQ (clock.getPhaseIncrement(), 8.0 * 4294967295.0 / 48000.0);
    EXPECT_EQ (clock.getSamplesPerMilliCycle(), 6.0);
}

TEST (PanoWranglerEngine, theEightDelayLinesTileOneClearedStorageThatHoldsNoPageBeforeTheFirstBlock)
{
    Engine e; // built and prepared, as a host leaves an instance before its first block
    const auto& storage = e.engine->getDelayStorage();
    const auto storageStart = (std::uintptr_t) storage.getSamples();
    // The storage's end address in bytes, one past its last sample.
    const auto storageEnd = storageStart + (std::uintptr_t) storage.getNumSamples() * sizeof (float);

    // Counted before anything reads the samples: a read maps the system's zero page, which counts.
    EXPECT_EQ (qvf::test::countResidentPages (storage.getSamples(), storageEnd - storageStart), 0);

    struct Line
    {
        const char* name;
        const float* samples;
        int length;
        int expectedLength;
    };

    const auto& stereoDelay = e.engine->getStereoDelay();
    const auto& ring = e.engine->getDimensionExpander().getRing();
    // Builds a `Line` from a `DelayLine`. The stereo delay and expander ring give their channel
    // pointers directly.
    const auto line = [] (const char* name, const PanoWrangler::DelayLine& delayLine, int expectedLength)
    {
        return Line { name, delayLine.getSamples(), delayLine.getLength(), expectedLength };
    };

    // 2 × 32768 + 2 × 16384 + 2 × 8192 + 2 × 65536 = 245760 samples, which must equal the storage
    // length.
    const Line lines[] = {
        line ("shift line 0", e.engine->getShiftLine (0).getDelayLine(), 32768),
        line ("shift line 1", e.engine->getShiftLine (1).getDelayLine(), 32768),
        line ("delay line 0", e.engine->getDelayLine (0), 16384),
        line ("delay line 1", e.engine->getDelayLine (1), 16384),
        { "stereo delay, left", stereoDelay.getChannel (0), stereoDelay.getLength(), 8192 },
        { "stereo delay, right", stereoDelay.getChannel (1), stereoDelay.getLength(), 8192 },
        { "expander ring, left", ring.getChannel (0), ring.getLength(), 65536 },
        { "expander ring, right", ring.getChannel (1), ring.getLength(), 65536 },
    };

    const auto startOf = [] (const Line& l)
    { return (std::uintptr_t) l.samples; };
    // One past the last sample, so ranges are half-open and may touch without overlapping.
    const auto endOf = [] (const Line& l)
    { return (std::uintptr_t) (l.samples + l.length); };
    int totalLength = 0;

    for (const auto& l : lines)
    {
        SCOPED_TRACE (l.name);
        EXPECT_EQ (l.length, l.expectedLength);
        EXPECT_GE (startOf (l), storageStart);
        EXPECT_LE (endOf (l), storageEnd);
        // Each line starts on the `DelayLine` alignment boundary.
        EXPECT_EQ (startOf (l) % PanoWrangler::DelayLine::alignmentBytes, 0u);
        // Every sample is zero, which is also the read the page count above had to come before.
        EXPECT_TRUE (std::all_of (l.samples, l.samples + l.length, [] (float s)
                                  { return s == 0.0f; }));

        for (const auto& other : lines)
        {
            if (&other != &l)
            {
                // Half-open ranges are disjoint when one ends at or before the other starts.
                EXPECT_TRUE (endOf (l) <= startOf (other) || endOf (other) <= startOf (l)) << "overlaps " << other.name;
            }
        }

        totalLength += l.length;
    }

    // Disjoint, inside, and together as long: the lines leave no sample of the storage unused.
    EXPECT_EQ (totalLength, storage.getNumSamples());
}

TEST (PanoWranglerEngine, prepareTakesTheProcessorsRateAndSizesTheBuffersForTheLongestBlock)
{
    // Prepared at 48 kHz for blocks of 4096, and one block is run before re-preparing.
    Engine e (2, 48000.0, 4096);
    auto buffer = testSignal (128);
    e.processor.processBlock (buffer, e.midi);

    e.processor.prepareToPlay (96000.0, 8192);

    // The routed buffer follows the new promised maximum of 8192, and the streams and shift lines
    // take the new rate.
    EXPECT_EQ (e.engine->getRoutedBufferLength(), 8192);
    EXPECT_EQ (e.engine->getInputStream().getSampleRate(), 96000.0);
    EXPECT_EQ (e.engine->getOutputStream().getSampleRate(), 96000.0);
    EXPECT_EQ (e.engine->getShiftLine (0).getWholeSampleRate(), 96000);
    EXPECT_EQ (e.engine->getShiftLine (1).getSpanLength(), 1440);
}

TEST (PanoWranglerEngine, hostBlocksLongerThanOneStreamRecordReachBothStreamsWithoutAllocatingOrLocking)
{
    // Prepared for 65536 samples, so the routed buffer already fits every block size below.
    Engine e (2, 48000.0, 65536);
    auto empty = testSignal (0);
    e.processor.processBlock (empty, e.midi);
    // Drains the empty block's records, so each later take holds only the block under test.
    e.takeTapped ("input");
    e.takeTapped ("output");

    const auto longest = qvf::AudioStream::getMaxSamplesPerRecord (2);
    // The longest record a two-channel stream holds. Every block size below exceeds it.
    ASSERT_EQ (longest, 8190);

    // 8191 is one sample beyond the longest record. The others are several records long.
    for (const int numSamples : { 8191, 8192, 16384, 65536 })
    {
        SCOPED_TRACE (numSamples);
        auto buffer = testSignal (numSamples, 3);
        // A copy taken before the block overwrites the buffer, for comparison with the input tap.
        const auto input = buffer;

        {
            qvf::test::AllocationCounter allocations;
            qvf::test::LockCounter locks;
            e.processor.processBlock (buffer, e.midi);
            EXPECT_EQ (allocations.getAllocations(), 0);
            EXPECT_EQ (allocations.getFrees(), 0);
            EXPECT_EQ (locks.getLocks(), 0);
        }

        // The ring holds one record of the longest length: the block's beginning, unchanged.
        const std::pair<const char*, const juce::AudioBuffer<float>*> streams[] = { { "input", &input }, { "output", &buffer } };

        for (const auto& [name, expected] : streams)
        {
            SCOPED_TRACE (name);
            const auto tapped = e.takeTapped (name);
            // One record per stream holding only the first `longest` samples: the rest of the
            // block is not stored.
            ASSERT_EQ (tapped.size(), 1u);
            ASSERT_EQ (tapped[0].numChannels, 2);

            for (int c = 0; c < 2; ++c)
            {
                const auto whole = channelOf (*expected, c);
                expectSamplesNear (tapped[0].channels[(size_t) c], { whole.begin(), whole.begin() + longest }, 0.0f);
            }
        }
    }

    // Runs the posted records before the engine is destroyed.
    e.deliverPosted();
}
} // namespace
