#include "panowrangler/dsp/PanoWranglerStereoChain.h"
#include "panowrangler/dsp/StereoChainModel.h"
#include "qvf_plugin/interthread/ParameterSmoother.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <numeric>
#include <string>

namespace
{
using Chain = PanoWranglerStereoChain;
using Model = panowrangler::test::StereoChainModel;
using PreciseModel = panowrangler::test::PreciseStereoChainModel;

/** Values at rest: the chain against the single-precision model, as the product defines it. */
constexpr float tolerance = 1.0e-6f;
/** Values on the move: the chain against the same arithmetic in double precision. */
constexpr float movingTolerance = 5.0e-5f;
/** Once every value has settled, as at rest. */
constexpr float settledTolerance = 1.0e-6f;
/** How close to its settling point (in the parameter's own units) a value counts as settled: the
    recurrence never quite gets there, and this is below what single precision tells apart. */
constexpr double settledDistance = 1.0e-7;

struct Stereo
{
    std::vector<float> left, right;
    int size() const { return (int) left.size(); }
};

Stereo noise (int numSamples, int seed)
{
    juce::Random random (seed);
    Stereo s { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };

    for (int n = 0; n < numSamples; ++n)
    {
        s.left[(size_t) n] = random.nextFloat() * 2.0f - 1.0f;
        s.right[(size_t) n] = random.nextFloat() * 2.0f - 1.0f;
    }

    return s;
}

Stereo slice (const Stereo& s, int start, int length)
{
    const auto from = (size_t) start, to = (size_t) (start + length);
    return { { s.left.begin() + (long) from, s.left.begin() + (long) to },
             { s.right.begin() + (long) from, s.right.begin() + (long) to } };
}

void append (Stereo& s, const Stereo& more)
{
    s.left.insert (s.left.end(), more.left.begin(), more.left.end());
    s.right.insert (s.right.end(), more.right.begin(), more.right.end());
}

/** What the engine reads from the store for one block, in the test's own terms. */
struct Settings
{
    Model::Routing routing;
    int numInputChannels = 2;
    int outputMode = 0;
    bool silentInput = false;
};

Chain::InputRouting toChain (const Model::Routing& r)
{
    Chain::InputRouting routing;
    routing.enabled = r.enabled;
    routing.channelLeftOn = r.leftOn;
    routing.channelRightOn = r.rightOn;
    routing.channelLeftPhase = r.leftPhase;
    routing.channelRightPhase = r.rightPhase;
    routing.mode = r.mode;
    return routing;
}

juce::AudioBuffer<float> hostBufferFor (const Stereo& input, bool flaggedSilent)
{
    juce::AudioBuffer<float> buffer (2, input.size());

    for (int n = 0; n < input.size(); ++n)
    {
        buffer.setSample (0, n, input.left[(size_t) n]);
        buffer.setSample (1, n, input.right[(size_t) n]);
    }

    if (flaggedSilent)
    {
        // Flag the buffer silent, then leave stale samples behind the flag's back: a flagged buffer
        // must read as silence whatever its memory holds.
        buffer.clear();
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (const_cast<float*> (buffer.getReadPointer (channel)), 0.25f, input.size());
    }

    return buffer;
}

Stereo toStereo (const juce::AudioBuffer<float>& buffer)
{
    const auto n = (size_t) buffer.getNumSamples();
    return { { buffer.getReadPointer (0), buffer.getReadPointer (0) + n },
             { buffer.getReadPointer (1), buffer.getReadPointer (1) + n } };
}

::testing::AssertionResult closeTo (const Stereo& actual, const Stereo& expected, float tol = tolerance)
{
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "length " << actual.size() << " instead of " << expected.size();

    for (size_t n = 0; n < actual.left.size(); ++n)
    {
        if (std::abs (actual.left[n] - expected.left[n]) > tol || std::abs (actual.right[n] - expected.right[n]) > tol)
            return ::testing::AssertionFailure()
                   << "sample " << n << ": got (" << actual.left[n] << ", " << actual.right[n] << "), expected ("
                   << expected.left[n] << ", " << expected.right[n] << ")";
    }

    return ::testing::AssertionSuccess();
}

/** The precise model's output for a stretch, with the tolerance the chain is held to at each
    sample: moving or settled. */
struct PreciseExpectation
{
    Stereo output;
    std::vector<float> tolerances;
};

::testing::AssertionResult closeTo (const Stereo& actual, const PreciseExpectation& expected)
{
    if (actual.size() != expected.output.size())
        return ::testing::AssertionFailure() << "length " << actual.size() << " instead of " << expected.output.size();

    for (size_t n = 0; n < actual.left.size(); ++n)
    {
        const float tol = expected.tolerances[n];

        if (std::abs (actual.left[n] - expected.output.left[n]) > tol
            || std::abs (actual.right[n] - expected.output.right[n]) > tol)
            return ::testing::AssertionFailure()
                   << "sample " << n << (tol == settledTolerance ? " (settled)" : " (moving)") << ": got ("
                   << actual.left[n] << ", " << actual.right[n] << "), expected (" << expected.output.left[n] << ", "
                   << expected.output.right[n] << ")";
    }

    return ::testing::AssertionSuccess();
}

/** The chain driven as the engine drives it, on a smoother bound to targets as the parameter
    database binds it, with both models' own smoothed values kept beside it. */
class ChainRig
{
public:
    explicit ChainRig (Model::Targets start = {})
    {
        const std::array<float, 3> values { start.width, start.rotation, start.pan };

        for (size_t i = 0; i < 3; ++i)
        {
            targets[i].store (values[i]);
            smoother.addEntry (nullptr, &targets[i], values[i]);
        }

        const auto startAt = [&start] (auto& m)
        {
            m.width = start.width;
            m.rotation = start.rotation;
            m.pan = start.pan;
        };
        startAt (model);
        startAt (precise);
        modelTargets = start;
    }

    /** The host's promise: blocks of at most maximumBlockSize samples. */
    void prepare (int maximumBlockSize) { chain.prepare (maximumBlockSize); }

    void setTargets (Model::Targets t)
    {
        modelTargets = t;
        targets[0].store (t.width, std::memory_order_relaxed);
        targets[1].store (t.rotation, std::memory_order_relaxed);
        targets[2].store (t.pan, std::memory_order_relaxed);
    }

    /** One engine block, as the engine runs it; onRouted sees the routed input (the tap). */
    template <typename Tap>
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings, Tap&& onRouted)
    {
        const auto& routed = chain.routeInput (buffer, toChain (settings.routing), settings.numInputChannels);
        onRouted (routed);
        chain.applyStereoMatrix (routed, buffer, smoother);
        Chain::applyOutputMode (buffer, settings.outputMode);
    }

    void process (juce::AudioBuffer<float>& buffer, const Settings& settings)
    {
        process (buffer, settings, [] (const juce::AudioBuffer<float>&) {});
    }

    /** One engine block; returns the routed input the chain produced. */
    Stereo runChain (juce::AudioBuffer<float>& buffer, const Settings& settings)
    {
        Stereo tapped;
        process (buffer, settings, [&tapped] (const juce::AudioBuffer<float>& routed)
                 { tapped = toStereo (routed); });
        return tapped;
    }

    Stereo runChain (const Stereo& input, const Settings& settings = {})
    {
        auto buffer = hostBufferFor (input, settings.silentInput);
        runChain (buffer, settings);
        return toStereo (buffer);
    }

    Stereo runModel (Stereo input, const Settings& settings = {})
    {
        model.process (input.left, input.right, settings.routing, settings.numInputChannels, settings.outputMode,
                       modelTargets, settings.silentInput);
        return input;
    }

    /** The precise model, a sample at a time, noting at each sample whether it has settled. */
    PreciseExpectation runPreciseModel (const Stereo& input, const Settings& settings = {})
    {
        PreciseExpectation expected { input, {} };

        for (size_t n = 0; n < input.left.size(); ++n)
        {
            std::vector<float> left { input.left[n] }, right { input.right[n] };
            precise.process (left, right, settings.routing, settings.numInputChannels, settings.outputMode,
                             modelTargets, settings.silentInput);
            expected.output.left[n] = left[0];
            expected.output.right[n] = right[0];
            expected.tolerances.push_back (precise.settledWithin (modelTargets, settledDistance) ? settledTolerance
                                                                                                 : movingTolerance);
        }

        return expected;
    }

    std::array<std::atomic<float>, 3> targets;
    qvf::ParameterSmoother smoother;
    Chain chain;
    Model model;
    PreciseModel precise;
    Model::Targets modelTargets;
};

std::string describe (Model::Targets t)
{
    return "width " + std::to_string (t.width) + ", rotation " + std::to_string (t.rotation) + ", pan "
           + std::to_string (t.pan);
}

//==============================================================================
TEST (PanoWranglerStereoChain, matrixFollowsTheModelsOverWidthRotationPanHeldOrSteppedAndAcrossBlockBoundaries)
{
    const float widths[] = { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f };
    const float rotations[] = { -1.0f, -0.5f, 0.0f, 0.25f, 1.0f };
    const float pans[] = { -1.0f, -0.6f, 0.0f, 0.3f, 1.0f };
    // Odd lengths cross the chain's internal runs and the block boundaries at awkward places; the
    // whole is long enough for a step across the range to settle.
    const int blockLengths[] = { 37, 64, 1, 200, 512, 1700, 4096 };
    const int total = std::accumulate (std::begin (blockLengths), std::end (blockLengths), 0);
    const auto input = noise (total, 7);

    for (float w : widths)
        for (float r : rotations)
            for (float p : pans)
            {
                const Model::Targets target { w, r, p };
                const Model::Targets steps[] = {
                    Model::Targets {},                  // a step from the defaults
                    Model::Targets { 3.0f - w, -r, -p } // a step across the whole range
                };

                const auto runBlocks = [&] (ChainRig& rig)
                {
                    Stereo actual;
                    int position = 0;

                    for (int length : blockLengths)
                    {
                        append (actual, rig.runChain (slice (input, position, length)));
                        position += length;
                    }

                    return actual;
                };

                {
                    // Held: at rest from the first sample, exactly as the single-precision model.
                    SCOPED_TRACE ("held at " + describe (target));
                    ChainRig rig (target);
                    const Stereo expected = rig.runModel (input);
                    ASSERT_TRUE (closeTo (runBlocks (rig), expected));
                    EXPECT_EQ (rig.smoother.getValue (0), rig.model.width);
                    EXPECT_EQ (rig.smoother.getValue (1), rig.model.rotation);
                    EXPECT_EQ (rig.smoother.getValue (2), rig.model.pan);
                }

                for (const auto& start : steps)
                {
                    // The model runs the whole signal as one block: the chain's output must not
                    // depend on where the blocks are cut.
                    SCOPED_TRACE ("from " + describe (start) + " to " + describe (target));
                    ChainRig rig (start);
                    rig.setTargets (target);
                    const auto expected = rig.runPreciseModel (input);
                    ASSERT_TRUE (closeTo (runBlocks (rig), expected));
                    ASSERT_EQ (expected.tolerances.back(), settledTolerance) << "the step has settled";
                    EXPECT_NEAR (rig.smoother.getValue (0), rig.precise.width, 1.0e-6);
                    EXPECT_NEAR (rig.smoother.getValue (1), rig.precise.rotation, 1.0e-6);
                    EXPECT_NEAR (rig.smoother.getValue (2), rig.precise.pan, 1.0e-6);
                }
            }
}

TEST (PanoWranglerStereoChain, automationThatMovesEveryBlockFollowsThePreciseModel)
{
    juce::Random random (11);
    ChainRig rig;

    for (int block = 0; block < 80; ++block)
    {
        const Model::Targets target { random.nextFloat() * 3.0f, random.nextFloat() * 2.0f - 1.0f,
                                      random.nextFloat() * 2.0f - 1.0f };
        rig.setTargets (target);
        const auto input = noise (1 + random.nextInt (700), block);
        SCOPED_TRACE ("block " + std::to_string (block) + " towards " + describe (target));

        ASSERT_TRUE (closeTo (rig.runChain (input), rig.runPreciseModel (input)));
    }
}

TEST (PanoWranglerStereoChain, longAutomationJumpingBetweenTheExtremesFollowsThePreciseModel)
{
    // Every target jumps between the ends of its range, all three at once, over blocks of host
    // sizes; a target is sometimes held for several blocks, so the values also settle at the ends,
    // where rotation and pan reach the output through roots of almost nothing and the smallest
    // error in a smoothed value shows.
    const int blockLengths[] = { 512, 4096, 64, 1, 1000, 256, 4096, 333 };
    juce::Random random (19);
    ChainRig rig;
    Model::Targets target;
    int position = 0, settledSamples = 0;

    for (int block = 0; block < 240; ++block)
    {
        if (block % 5 != 4)
            target = { random.nextBool() ? 3.0f : 0.0f, random.nextBool() ? 1.0f : -1.0f,
                       random.nextBool() ? 1.0f : -1.0f };

        rig.setTargets (target);
        const int length = blockLengths[(size_t) block % std::size (blockLengths)];
        const auto input = noise (length, 1000 + block);
        SCOPED_TRACE ("block " + std::to_string (block) + " at sample " + std::to_string (position) + " towards "
                      + describe (target));

        const auto expected = rig.runPreciseModel (input);
        ASSERT_TRUE (closeTo (rig.runChain (input), expected));
        settledSamples += (int) std::count (expected.tolerances.begin(), expected.tolerances.end(), settledTolerance);
        position += length;
    }

    EXPECT_GT (settledSamples, position / 10) << "the run holds settled stretches";
    EXPECT_NEAR (rig.smoother.getValue (0), rig.precise.width, 1.0e-6);
    EXPECT_NEAR (rig.smoother.getValue (1), rig.precise.rotation, 1.0e-6);
    EXPECT_NEAR (rig.smoother.getValue (2), rig.precise.pan, 1.0e-6);
}

TEST (PanoWranglerStereoChain, blocksOfAnyLengthAcrossAMovingTargetStayContinuous)
{
    // A constant input makes the output a smooth function of the smoothed values, so any step the
    // chain makes at a block edge (or anywhere) beyond the model's own shows sample to sample.
    const std::vector<std::vector<int>> cuts {
        std::vector<int> (600, 1),                   // a block of one sample, over and over
        { 4096 },                                    // one block of the largest common size
        { 1, 3, 63, 65, 127, 129, 7, 199, 1, 1, 5 }, // odd lengths across the internal runs
    };

    for (const auto& lengths : cuts)
    {
        const int total = std::accumulate (lengths.begin(), lengths.end(), 0);
        SCOPED_TRACE (std::to_string (lengths.size()) + " blocks, " + std::to_string (total) + " samples");
        const Stereo input { std::vector<float> ((size_t) total, 0.75f), std::vector<float> ((size_t) total, -0.5f) };

        ChainRig rig ({ 0.2f, -0.9f, 0.9f });
        rig.setTargets ({ 2.9f, 0.95f, -0.95f });
        const auto expected = rig.runPreciseModel (input);

        Stereo actual;
        int position = 0;

        for (int length : lengths)
        {
            append (actual, rig.runChain (slice (input, position, length)));
            position += length;
        }

        ASSERT_TRUE (closeTo (actual, expected));

        for (size_t n = 1; n < actual.left.size(); ++n)
        {
            const float leftStep = actual.left[n] - actual.left[n - 1];
            const float rightStep = actual.right[n] - actual.right[n - 1];
            ASSERT_NEAR (leftStep, expected.output.left[n] - expected.output.left[n - 1], 2.0e-6f) << "sample " << n;
            ASSERT_NEAR (rightStep, expected.output.right[n] - expected.output.right[n - 1], 2.0e-6f) << "sample " << n;
        }
    }
}

//==============================================================================
// Reference cases worked out by hand, each with the smoother held at its target.
TEST (PanoWranglerStereoChain, unityWidthKeepsALeftImpulseJustBelowUnityAndEachChannelWithinPointZeroThreePercent)
{
    ChainRig rig;
    Stereo impulse { { 1.0f, 0.0f }, { 0.0f, 0.0f } };
    const auto out = rig.runChain (impulse);

    EXPECT_NEAR (out.left[0], 0.99977f, 1.0e-5f);
    EXPECT_NEAR (out.right[0], -0.00008f, 1.0e-5f);

    const auto input = noise (1000, 3);
    const auto output = rig.runChain (input);

    for (size_t n = 0; n < input.left.size(); ++n)
    {
        EXPECT_NEAR (output.left[n], input.left[n], 3.0e-4f);
        EXPECT_NEAR (output.right[n], input.right[n], 3.0e-4f);
    }
}

TEST (PanoWranglerStereoChain, theEndsOfTheWidthRangeKeepOnlyTheMidOrOnlyTheSide)
{
    // With rotation and pan at 0, a = in0 * 1.414 * sqrt (0.5) and b likewise from in1; then
    // left = midFactor * (a + b) * 0.5 + sideFactor * (a - b) and right = midFactor * (a + b) * 0.5 - sideFactor * (a - b).
    const struct
    {
        const char* name;
        float width;
        float midFactor, sideFactor;
        bool removesTheSide; // else the mid
    } cases[] = {
        { "zero width: identical channels of the scaled mid", 0.0f, 0.99985f, 0.0f, true },
        { "full width: the side alone, 1.5 times", 3.0f, 0.0f, 1.5f, false },
    };

    const auto input = noise (500, 4);
    std::vector<float> negated (input.left.size());
    std::transform (input.left.begin(), input.left.end(), negated.begin(), [] (float x)
                    { return -x; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ChainRig rig ({ c.width, 0.0f, 0.0f });
        const auto output = rig.runChain (input);

        for (size_t n = 0; n < input.left.size(); ++n)
        {
            const float a = input.left[n] * 1.414f * std::sqrt (0.5f);
            const float b = input.right[n] * 1.414f * std::sqrt (0.5f);
            EXPECT_NEAR (output.left[n], c.midFactor * (a + b) * 0.5f + c.sideFactor * (a - b), 1.0e-5f);
            EXPECT_NEAR (output.right[n], c.midFactor * (a + b) * 0.5f - c.sideFactor * (a - b), 1.0e-5f);

            if (c.removesTheSide)
            {
                EXPECT_EQ (output.left[n], output.right[n]);
            }
        }

        // What the width removes, a side (right = -left) or a mid (right = left), leaves silence.
        const Stereo removed { input.left, c.removesTheSide ? negated : input.left };
        const auto silence = rig.runChain (removed);

        for (size_t n = 0; n < removed.left.size(); ++n)
        {
            EXPECT_NEAR (silence.left[n], 0.0f, 1.0e-6f);
            EXPECT_NEAR (silence.right[n], 0.0f, 1.0e-6f);
        }
    }
}

TEST (PanoWranglerStereoChain, fullRotationSendsTheWholeMidToOneSideAndLeavesTheSide)
{
    const auto input = noise (300, 6);
    const Stereo mid { input.left, input.left };
    std::vector<float> negated (input.left.size());
    std::transform (input.left.begin(), input.left.end(), negated.begin(), [] (float x)
                    { return -x; });
    const Stereo side { input.left, negated };

    ChainRig centred;
    const auto sideCentred = centred.runChain (side);

    for (float rotation : { -1.0f, 1.0f })
    {
        SCOPED_TRACE ("rotation " + std::to_string (rotation));
        ChainRig rig ({ 1.0f, rotation, 0.0f });
        const auto midOut = rig.runChain (mid);
        const auto& silent = rotation > 0 ? midOut.left : midOut.right;
        const auto& loud = rotation > 0 ? midOut.right : midOut.left;

        for (size_t n = 0; n < mid.left.size(); ++n)
        {
            EXPECT_EQ (silent[n], 0.0f);
            // The mid is 1.414 * sqrt (0.5) * x; all of it lands on one side at the mid gain 1.414.
            EXPECT_NEAR (loud[n], 1.414f * (mid.left[n] * 1.414f * std::sqrt (0.5f)), 1.0e-5f);
        }

        EXPECT_TRUE (closeTo (rig.runChain (side), sideCentred));
    }
}

TEST (PanoWranglerStereoChain, fullPanSilencesTheOppositeInput)
{
    const auto a = noise (300, 8);
    const auto b = noise (300, 9);

    for (float pan : { -1.0f, 1.0f })
    {
        SCOPED_TRACE ("pan " + std::to_string (pan));
        // Keep the panned-towards input, change the other: the output must not move.
        Stereo first = a, second = a;
        (pan < 0 ? second.right : second.left) = (pan < 0 ? b.right : b.left);

        ChainRig rig ({ 1.0f, 0.0f, pan });
        const auto out1 = rig.runChain (first);
        const auto out2 = rig.runChain (second);
        EXPECT_TRUE (closeTo (out1, out2, 0.0f));
    }
}

//==============================================================================
struct RoutingCase
{
    const char* name;
    Model::Routing routing;
    int numInputChannels;
    bool silentInput;
    // routed0 = c[0] * in0 + c[1] * in1, routed1 = c[2] * in0 + c[3] * in1
    std::array<float, 4> expected;
};

Model::Routing enabledRouting (int mode, bool leftOn, bool rightOn, bool leftPhase, bool rightPhase)
{
    return { true, leftOn, rightOn, leftPhase, rightPhase, mode };
}

TEST (PanoWranglerStereoChain, inputRoutingFollowsItsTable)
{
    const Model::Routing disabledWithEverythingElseSet { false, false, true, true, true, 3 };

    const RoutingCase cases[] = {
        { "disabled ignores switches and mode", disabledWithEverythingElseSet, 2, false, { 1, 0, 0, 1 } },
        { "disabled, one input feeds both", disabledWithEverythingElseSet, 1, false, { 1, 0, 1, 0 } },
        { "disabled, silent input", {}, 2, true, { 0, 0, 0, 0 } },
        { "one input ignores phase and mode", enabledRouting (3, true, true, true, true), 1, false, { 1, 0, 1, 0 } },
        { "one input, left on only", enabledRouting (0, true, false, false, false), 1, false, { 1, 0, 0, 0 } },
        { "one input, right on only", enabledRouting (2, false, true, false, false), 1, false, { 0, 0, 1, 0 } },
        { "straight", enabledRouting (0, true, true, false, false), 2, false, { 1, 0, 0, 1 } },
        { "straight, right phase only", enabledRouting (0, true, true, false, true), 2, false, { 1, 0, 0, -1 } },
        { "straight, left off", enabledRouting (0, false, true, false, false), 2, false, { 0, 0, 0, 1 } },
        { "straight, both off", enabledRouting (0, false, false, true, false), 2, false, { 0, 0, 0, 0 } },
        { "out of range routes straight", enabledRouting (7, true, true, true, false), 2, false, { -1, 0, 0, 1 } },
        { "negative routes straight", enabledRouting (-1, true, true, false, false), 2, false, { 1, 0, 0, 1 } },
        { "mono", enabledRouting (1, true, true, false, false), 2, false, { 0.5f, 0.5f, 0.5f, 0.5f } },
        { "mono, left phase", enabledRouting (1, true, true, true, false), 2, false, { -0.5f, 0.5f, -0.5f, 0.5f } },
        { "mono, left only inverted", enabledRouting (1, true, false, true, true), 2, false, { -1, 0, -1, 0 } },
        { "mono, right only", enabledRouting (1, false, true, false, false), 2, false, { 0, 1, 0, 1 } },
        { "mono, both off", enabledRouting (1, false, false, false, false), 2, false, { 0, 0, 0, 0 } },
        { "swap", enabledRouting (2, true, true, false, false), 2, false, { 0, 1, 1, 0 } },
        { "swap, both phases", enabledRouting (2, true, true, true, true), 2, false, { 0, -1, -1, 0 } },
        { "swap, left phase follows left input", enabledRouting (2, true, true, true, false), 2, false, { 0, 1, -1, 0 } },
        { "swap, right off", enabledRouting (2, true, false, false, false), 2, false, { 0, 0, 1, 0 } },
        { "swap, both off", enabledRouting (2, false, false, false, false), 2, false, { 0, 0, 0, 0 } },
        { "mid-side", enabledRouting (3, true, true, false, false), 2, false, { 1, 1, 1, -1 } },
        { "mid-side ignores on switches", enabledRouting (3, false, false, false, false), 2, false, { 1, 1, 1, -1 } },
        { "mid-side, left phase", enabledRouting (3, true, true, true, false), 2, false, { -1, -1, 1, -1 } },
        { "mid-side, right phase", enabledRouting (3, true, true, false, true), 2, false, { 1, 1, -1, 1 } },
        { "side-mid", enabledRouting (4, true, true, false, false), 2, false, { 1, 1, -1, 1 } },
        { "side-mid ignores on switches", enabledRouting (4, false, false, false, false), 2, false, { 1, 1, -1, 1 } },
        { "side-mid, both phases", enabledRouting (4, true, true, true, true), 2, false, { -1, -1, 1, -1 } },
        { "enabled, silent input", enabledRouting (3, true, true, true, false), 2, true, { 0, 0, 0, 0 } },
    };

    const auto input = noise (300, 12);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Settings settings { c.routing, c.numInputChannels, 0, c.silentInput };
        ChainRig rig ({ 1.4f, 0.3f, -0.2f });

        auto buffer = hostBufferFor (input, c.silentInput);
        const auto routed = rig.runChain (buffer, settings);

        Stereo expected = input;
        for (size_t n = 0; n < input.left.size(); ++n)
        {
            const float i0 = input.left[n], i1 = input.right[n];
            expected.left[n] = c.expected[0] * i0 + c.expected[1] * i1;
            expected.right[n] = c.expected[2] * i0 + c.expected[3] * i1;
        }

        EXPECT_TRUE (closeTo (routed, expected, 1.0e-6f));
        EXPECT_TRUE (closeTo (toStereo (buffer), rig.runModel (input, settings)));
    }
}

/** A value of a setting other than the one a new instance starts with. */
bool movedOff (bool startingValue)
{
    return ! startingValue;
}

int movedOff (int startingValue)
{
    return startingValue + 1;
}

/** The starting values with one setting moved off its own. */
template <typename Value>
Chain::InputRouting withOnlyMovedOff (Value Chain::InputRouting::*setting)
{
    Chain::InputRouting routing;
    routing.*setting = movedOff (routing.*setting);
    return routing;
}

TEST (PanoWranglerStereoChain, aStereoInputIsRoutedOnceAnySettingLeavesItsStartingValue)
{
    // At the starting values the chain hands back the host's own channels and routes nothing. Each
    // setting of the table moved alone must be routed, whatever it does, so that the shortcut never
    // skips a setting the table gained; only the switch, moved off, passes the input on as it is.
    const struct
    {
        const char* field;
        Chain::InputRouting routing;
    } movedSettings[] = {
#define PANOWRANGLER_MOVED_OFF(id, storedName, field, type, initial, upgraded, upgradePosition) \
    { #field, withOnlyMovedOff (&Chain::InputRouting::field) },
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_MOVED_OFF)
#undef PANOWRANGLER_MOVED_OFF
    };

    auto buffer = hostBufferFor (noise (64, 20), false);
    Chain chain;
    chain.prepare (buffer.getNumSamples());

    const auto handsBackTheHostChannels = [&buffer] (const juce::AudioBuffer<float>& routed)
    {
        return routed.getReadPointer (0) == buffer.getReadPointer (0)
               && routed.getReadPointer (1) == buffer.getReadPointer (1);
    };

    EXPECT_TRUE (handsBackTheHostChannels (chain.routeInput (buffer, {}, 2)));

    for (const auto& moved : movedSettings)
    {
        SCOPED_TRACE (moved.field);
        EXPECT_EQ (handsBackTheHostChannels (chain.routeInput (buffer, moved.routing, 2)), ! moved.routing.enabled);
    }
}

TEST (PanoWranglerStereoChain, everyOutputModeFollowsThePreciseModel)
{
    const auto input = noise (700, 13);

    for (int mode : { -1, 0, 1, 2, 3, 4, 99 })
    {
        SCOPED_TRACE ("output mode " + std::to_string (mode));
        ChainRig rig;
        rig.setTargets ({ 2.3f, -0.4f, 0.6f });
        Settings settings;
        settings.outputMode = mode;

        const auto output = rig.runChain (input, settings);
        EXPECT_TRUE (closeTo (output, rig.runPreciseModel (input, settings)));

        if (mode == PanoWranglerStoreIds::monoOutput || mode == PanoWranglerStoreIds::sideOutput)
        {
            EXPECT_EQ (output.left, output.right);
        }
    }
}

TEST (PanoWranglerStereoChain, monoSignalInSideOutputModeIsSilence)
{
    const auto input = noise (400, 14);
    ChainRig rig ({ 1.0f, 0.0f, 0.0f });
    rig.setTargets ({ 1.0f, 0.0f, 0.0f });
    Settings settings;
    settings.outputMode = PanoWranglerStoreIds::sideOutput;

    const auto output = rig.runChain ({ input.left, input.left }, settings);

    for (size_t n = 0; n < input.left.size(); ++n)
    {
        EXPECT_EQ (output.left[n], 0.0f);
        EXPECT_EQ (output.right[n], 0.0f);
    }
}

//==============================================================================
TEST (PanoWranglerStereoChain, emptyBlockChangesNothingAndLeavesTheSmootherWhereItWas)
{
    ChainRig rig ({ 1.0f, 0.0f, 0.0f });
    rig.setTargets ({ 3.0f, 1.0f, -1.0f });
    juce::AudioBuffer<float> empty (2, 0);

    const auto routed = rig.runChain (empty, {});

    EXPECT_EQ (routed.size(), 0);
    EXPECT_EQ (rig.smoother.getValue (0), 1.0f);
    EXPECT_EQ (rig.smoother.getValue (1), 0.0f);
    EXPECT_EQ (rig.smoother.getValue (2), 0.0f);
    EXPECT_EQ (rig.chain.getRoutedBufferLength(), 0);
}

TEST (PanoWranglerStereoChain, aShorterBlockKeepsTheLongerBufferAndRoutesItsOwnLength)
{
    ChainRig rig;
    Settings settings;
    settings.routing = enabledRouting (3, true, true, false, false);

    auto first = hostBufferFor (noise (512, 15), false);
    rig.runChain (first, settings);
    EXPECT_EQ (rig.chain.getRoutedBufferLength(), 512);

    const auto input = noise (256, 16);
    auto second = hostBufferFor (input, false);
    int tappedLength = -1;
    float lastTapped = 0.0f;
    long allocations = -1;

    {
        qvf::test::AllocationCounter counter;
        rig.process (second, settings, [&] (const juce::AudioBuffer<float>& routed)
                     {
            tappedLength = routed.getNumSamples();
            lastTapped = routed.getSample (0, 255); });
        allocations = counter.getAllocations();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (rig.chain.getRoutedBufferLength(), 512);
    EXPECT_EQ (tappedLength, 256);
    EXPECT_EQ (lastTapped, input.left[255] + input.right[255]);
}

TEST (PanoWranglerStereoChain, noHeapTrafficOrLockAfterPrepareEvenForTheFirstBlockAtTheMaximumSize)
{
    const Settings settingsToCycle[] = {
        { enabledRouting (3, true, true, false, false), 2, 0, false },
        { {}, 2, 0, false },
        { {}, 1, 2, false },
        { enabledRouting (0, true, false, true, true), 2, 3, false },
        { enabledRouting (1, true, true, true, false), 2, 0, false },
        { enabledRouting (2, true, true, false, true), 2, 2, false },
        { enabledRouting (3, false, true, true, false), 2, 3, false },
        { enabledRouting (4, true, true, false, false), 2, 0, false },
        { enabledRouting (9, true, true, false, false), 1, 0, false },
        { enabledRouting (3, true, true, false, false), 2, 0, true },
    };

    constexpr int maximumBlockSize = 4096;
    ChainRig rig;
    rig.prepare (maximumBlockSize);

    const auto source = noise (maximumBlockSize, 17);
    // Sized by setSize, whose own arithmetic then lets it shrink and regrow in place.
    juce::AudioBuffer<float> buffer;
    buffer.setSize (2, maximumBlockSize);

    juce::Random random (18);
    qvf::test::AllocationCounter counter;
    qvf::test::LockCounter locks;

    for (int block = 0; block < 60; ++block)
    {
        // Moving targets keep the per-sample path busy; the first block is a routed one at the
        // prepared maximum, then shorter blocks and the maximum again.
        rig.setTargets ({ random.nextFloat() * 3.0f, random.nextFloat() * 2.0f - 1.0f, random.nextFloat() * 2.0f - 1.0f });
        const auto& settings = settingsToCycle[(size_t) block % std::size (settingsToCycle)];
        const int length = block % 3 == 0 ? maximumBlockSize : 1 + random.nextInt (maximumBlockSize - 1);
        buffer.setSize (2, length, false, false, true);
        buffer.copyFrom (0, 0, source.left.data(), length);
        buffer.copyFrom (1, 0, source.right.data(), length);

        if (settings.silentInput)
            buffer.clear();

        rig.process (buffer, settings);
    }

    EXPECT_EQ (counter.getAllocations(), 0);
    EXPECT_EQ (counter.getFrees(), 0);
    EXPECT_EQ (locks.getLocks(), 0);
    EXPECT_EQ (rig.chain.getRoutedBufferLength(), maximumBlockSize);
}

TEST (PanoWranglerStereoChain, aBlockLongerThanPreparedForGrowsTheBufferOnceAndFreesTheOldStorage)
{
    // A host that breaks its promise: prepared for 256, it sends 2048.
    ChainRig rig;
    rig.prepare (256);
    EXPECT_EQ (rig.chain.getRoutedBufferLength(), 256);

    juce::AudioBuffer<float> buffer (2, 2048);
    buffer.clear();
    buffer.setSize (2, 256, false, false, true);
    Settings routed;
    routed.routing = enabledRouting (3, true, true, false, false);

    {
        qvf::test::AllocationCounter counter;
        rig.process (buffer, routed);
        EXPECT_EQ (counter.getAllocations(), 0) << "within the promise";
    }

    buffer.setSize (2, 2048, false, false, true);
    qvf::test::AllocationCounter counter;
    rig.process (buffer, routed);
    rig.process (buffer, routed);

    EXPECT_EQ (counter.getAllocations(), 1);
    EXPECT_EQ (counter.getFrees(), 1);
    EXPECT_EQ (rig.chain.getRoutedBufferLength(), 2048);

    // A later prepare for less keeps what the buffer has.
    rig.prepare (512);
    EXPECT_EQ (rig.chain.getRoutedBufferLength(), 2048);
}
} // namespace
