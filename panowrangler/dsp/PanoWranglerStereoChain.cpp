#include "panowrangler/dsp/PanoWranglerStereoChain.h"

#include "panowrangler/state/PanoWranglerParameters.h"

#include "qvf_dsp/VectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
using FVO = juce::FloatVectorOperations;
using PanoWranglerStoreIds::midSideRouting;
using PanoWranglerStoreIds::monoOutput;
using PanoWranglerStoreIds::monoRouting;
using PanoWranglerStoreIds::sideMidRouting;
using PanoWranglerStoreIds::sideOutput;
using PanoWranglerStoreIds::straightRouting;
using PanoWranglerStoreIds::swapRouting;

/** Whether routing a stereo input changes nothing: every setting at the value a new instance
    starts with, which leaves the input as it is, and a mode outside the known ones routing as
    straight. It follows the settings' table, so a setting added there is routed once it moves. */
bool leavesStereoInputAsItIs (PanoWranglerStereoChain::InputRouting routing) noexcept
{
    if (routing.mode < monoRouting || routing.mode > sideMidRouting)
        routing.mode = straightRouting;

    constexpr PanoWranglerStereoChain::InputRouting startingValues;
    bool atStart = true;
#define PANOWRANGLER_AT_START(id, storedName, field, type, initial, upgraded, upgradePosition) \
    atStart = atStart && routing.field == startingValues.field;
    PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_AT_START)
#undef PANOWRANGLER_AT_START
    return atStart;
}

/** The pan and mid gain: 1.414, not sqrt (2), so unity width is a hair below unity gain. */
constexpr double panGain = 1.414;
/** Above width 2 the mid gain falls as 4.242 - 1.414 * width, reaching (almost) nothing at 3. */
constexpr double midGainAtZeroWidth = 4.242;
// Moving values use the same constants in single precision; they round to the decimals' own floats.
static_assert ((float) panGain == 1.414f && (float) midGainAtZeroWidth == 4.242f);

/** condition ? ifTrue : ifFalse, by masking the bits. Both values are worked out first, so loops
    full of these vectorise; with a plain ?: the compiler moves each value's arithmetic into its own
    branch (it may not compute what could raise a floating-point flag the source would not). */
inline float choose (bool condition, float ifTrue, float ifFalse) noexcept
{
    const auto mask = (uint32_t) - (int32_t) condition;
    uint32_t a, b;
    std::memcpy (&a, &ifTrue, sizeof (a));
    std::memcpy (&b, &ifFalse, sizeof (b));
    const uint32_t chosen = (a & mask) | (b & ~mask);
    float result;
    std::memcpy (&result, &chosen, sizeof (result));
    return result;
}

/** The same for the values at rest, worked out once per block: no loop to vectorise. */
inline double choose (bool condition, double ifTrue, double ifFalse) noexcept
{
    return condition ? ifTrue : ifFalse;
}

/** sqrt (share) for one of the pan's or rotation's shares 0.5 -+ x/2, which are never below 0 for
    x within -1 to 1: a share a rounding below 0 counts as 0. The root of exactly 0 is 0. */
template <typename Real>
inline Real root (Real share) noexcept
{
    return std::sqrt (choose (share > Real (0), share, Real (0)));
}

/** For a value x of the pan or the rotation, the shares of the left and the right side: 0.5 - x/2
    and 0.5 + x/2, under the square roots of the chain. */
template <typename Real>
struct Shares
{
    Real left, right;
};

/** The shares of a value in double precision: near the ends of the range they are almost nothing,
    and a value rounded to single precision first would lose most of them. */
Shares<double> sharesOf (double value) noexcept
{
    return { 0.5 - value / 2.0, 0.5 + value / 2.0 };
}

Shares<float> roundedToSingle (Shares<double> shares) noexcept
{
    return { (float) shares.left, (float) shares.right };
}

/** One sample's 2x2 matrix: out0 = leftFromLeft * in0 + leftFromRight * in1 and
    out1 = rightFromLeft * in0 + rightFromRight * in1. */
struct MatrixFactors
{
    float leftFromLeft, leftFromRight, rightFromLeft, rightFromRight;
};

/** The matrix for width w and the pan's and rotation's shares. Per sample, the chain is
      k = 3 from width 2 up, 2w - 1 between 1 and 2, w below;  g = 4.242 - 1.414 w above 2, else 1.414
      a = in0 * 1.414 * sqrt (0.5 - pan/2),  b = in1 * 1.414 * sqrt (0.5 + pan/2)
      mid = (a + b) * 0.5,  side = (k * 0.5) * (a - b)
      out0 = sqrt (0.5 - rotation/2) * g * mid + side,  out1 = g * sqrt (0.5 + rotation/2) * mid - side
    which, gathered per input, is a 2x2 matrix. Moving values get theirs in single precision, a
    sample at a time; values at rest get theirs in double precision, rounded once, so the output
    is within a unit or two in the last place of the exact arithmetic. Either way the symmetries
    hold exactly: a mono signal at rotation and pan 0 gives equal channels, and a mid rotated fully
    to one side leaves exact zeros on the other. */
template <typename Real>
inline MatrixFactors matrixFactors (Real width, Shares<Real> pan, Shares<Real> rotation) noexcept
{
    const Real one (1), two (2), half (0.5), gain ((Real) panGain);
    const Real sideFactor = choose (width >= two, Real (3), choose (width > one, two * width - one, width));
    const Real halfSideFactor = sideFactor * half;
    const Real midGain = choose (width > two, Real (midGainAtZeroWidth) - gain * width, gain);
    const Real leftInputGain = gain * root (pan.left);   // a = in0 * leftInputGain
    const Real rightInputGain = gain * root (pan.right); // b = in1 * rightInputGain
    const Real midToLeft = root (rotation.left) * midGain * half;
    const Real midToRight = midGain * root (rotation.right) * half;

    return { (float) ((midToLeft + halfSideFactor) * leftInputGain), (float) ((midToLeft - halfSideFactor) * rightInputGain),
             (float) ((midToRight - halfSideFactor) * leftInputGain), (float) ((midToRight + halfSideFactor) * rightInputGain) };
}

// On x86 Linux the mixing loops are built for AVX-512, AVX2 and the baseline, and the loader picks
// the widest the processor has: only with the widest vectors do they cost no more than copying the
// same samples. The file is compiled without contracting multiplies into fused multiply-adds and
// without errno for square roots (see panowrangler/CMakeLists.txt), so every form gives the same
// result to the bit. A build that defines QVF_NO_FUNCTION_MULTIVERSIONING (the sanitizer builds:
// the loader runs the choosing code before a sanitizer's runtime is ready) keeps the baseline only.
#if JUCE_LINUX && JUCE_INTEL && defined(__GNUC__) && ! defined(__clang__) && ! defined(QVF_NO_FUNCTION_MULTIVERSIONING)
#define QVF_WIDEST_VECTORS __attribute__ ((target_clones ("avx512f", "avx2", "default")))
#else
#define QVF_WIDEST_VECTORS
#endif

/** out0 = ll * in0 + rl * in1 and out1 = lr * in0 + rr * in1, with one set of factors. Each sample
    reads both inputs before it writes, so the outputs may be the inputs' own channels. */
QVF_WIDEST_VECTORS
void mixWithFactors (const float* in0, const float* in1, float* out0, float* out1, int numSamples,
                     float ll, float rl, float lr, float rr) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = in0[i], x1 = in1[i];
        out0[i] = ll * x0 + rl * x1;
        out1[i] = lr * x0 + rr * x1;
    }
}

/** Where width, pan and rotation head during a run of moving values. */
struct RunSettlingPoints
{
    float width;
    Shares<float> pan, rotation;
};

/** Each sample's matrix from its own values, settling point plus offset, applied as it is made.
    The offset arrays are the chain's own and never overlap the signal or each other (saying so
    lets the loop be vectorised without a check per pointer pair); the outputs may be the inputs'
    own channels, as above. */
QVF_WIDEST_VECTORS
void mixMovingRun (const float* in0, const float* in1, float* out0, float* out1, int numSamples,
                   RunSettlingPoints settlingPoints, const float* __restrict widthOffsets,
                   const float* __restrict panOffsets, const float* __restrict rotationOffsets) noexcept
{
    const float width = settlingPoints.width;
    const Shares<float> pan = settlingPoints.pan, rotation = settlingPoints.rotation;

    for (int i = 0; i < numSamples; ++i)
    {
        // A share moves by half as much as its value: 0.5 -+ (x + offset)/2.
        const float panHalfOffset = panOffsets[i] * 0.5f;
        const float rotationHalfOffset = rotationOffsets[i] * 0.5f;
        const auto f = matrixFactors<float> (width + widthOffsets[i],
                                             { pan.left - panHalfOffset, pan.right + panHalfOffset },
                                             { rotation.left - rotationHalfOffset, rotation.right + rotationHalfOffset });
        const float x0 = in0[i], x1 = in1[i];
        out0[i] = f.leftFromLeft * x0 + f.leftFromRight * x1;
        out1[i] = f.rightFromLeft * x0 + f.rightFromRight * x1;
    }
}
} // namespace

//==============================================================================
PanoWranglerStereoChain::PanoWranglerStereoChain()
{
    for (size_t i = 0; i < runs.size(); ++i)
        runs[i].offsets = offsets[i].data();

    resting.settlingPoints.fill (std::numeric_limits<double>::quiet_NaN());
}

void PanoWranglerStereoChain::prepare (int maximumBlockSize)
{
    if (maximumBlockSize > routedBuffer.getNumSamples())
        routedBuffer.setSize (2, maximumBlockSize, false, false, false);
}

//==============================================================================
const juce::AudioBuffer<float>& PanoWranglerStereoChain::routeInput (const juce::AudioBuffer<float>& hostBuffer,
                                                                     const InputRouting& routing,
                                                                     int numInputChannels)
{
    const int numSamples = hostBuffer.getNumSamples();

    if (hostBuffer.getNumChannels() < 2)
    {
        jassertfalse; // the processor's buses are stereo; anything else passes through untouched
        return referTo (nullptr, nullptr, 0);
    }

    // Only a host that sends more than it promised in prepare gets here.
    if (numSamples > routedBuffer.getNumSamples())
        routedBuffer.setSize (2, numSamples, false, false, false);

    // The view only ever reads these channels; AudioBuffer's referring form wants them writable.
    auto* left = const_cast<float*> (hostBuffer.getReadPointer (0));
    auto* right = const_cast<float*> (hostBuffer.getReadPointer (1));
    const bool oneInput = numInputChannels == 1;

    if (numSamples == 0)
        return referTo (left, right, 0);

    if (hostBuffer.hasBeenCleared())
    {
        // Every routing is linear in the inputs, so a silent input routes as silence.
        routedBuffer.clear (0, numSamples);
        return referTo (routedBuffer.getWritePointer (0), routedBuffer.getWritePointer (1), numSamples);
    }

    if (! routing.enabled)
        return referTo (left, oneInput ? left : right, numSamples);

    if (! oneInput && leavesStereoInputAsItIs (routing))
        return referTo (left, right, numSamples);

    routeEnabled (left, right, routing, numInputChannels, numSamples);
    return referTo (routedBuffer.getWritePointer (0), routedBuffer.getWritePointer (1), numSamples);
}

const juce::AudioBuffer<float>& PanoWranglerStereoChain::referTo (float* left, float* right, int numSamples)
{
    viewChannels = { left, right };
    routedView.setDataToReferTo (viewChannels.data(), 2, numSamples);
    return routedView;
}

void PanoWranglerStereoChain::routeEnabled (const float* left, const float* right, const InputRouting& routing,
                                            int numInputChannels, int numSamples)
{
    const bool leftOn = routing.channelLeftOn;
    const bool rightOn = routing.channelRightOn;
    const bool leftPhase = routing.channelLeftPhase;
    const bool rightPhase = routing.channelRightPhase;

    if (numInputChannels == 1)
    {
        // A single input has no pairing to route and no phase to flip.
        writeRoutedChannel (0, left, leftOn, false, numSamples);
        writeRoutedChannel (1, left, rightOn, false, numSamples);
        return;
    }

    auto* routed0 = routedBuffer.getWritePointer (0);
    auto* routed1 = routedBuffer.getWritePointer (1);

    switch (routing.mode)
    {
        case monoRouting:
        {
            const float leftSign = leftPhase ? -1.0f : 1.0f;
            const float rightSign = rightPhase ? -1.0f : 1.0f;

            if (leftOn && rightOn)
            {
                // (left * sL + right * sR) * 0.5; the signs are exact, so three passes round as one.
                FVO::copyWithMultiply (routed0, left, leftSign, numSamples);
                FVO::addWithMultiply (routed0, right, rightSign, numSamples);
                FVO::multiply (routed0, 0.5f, numSamples);
            }
            else if (leftOn || rightOn)
            {
                qvf::VectorOps::scale (routed0, leftOn ? left : right, leftOn ? leftSign : rightSign, numSamples);
            }
            else
            {
                qvf::VectorOps::clear (routed0, numSamples);
            }

            FVO::copy (routed1, routed0, numSamples);
            break;
        }

        case swapRouting:
            // Each phase switch follows its own input channel.
            writeRoutedChannel (0, right, rightOn, rightPhase, numSamples);
            writeRoutedChannel (1, left, leftOn, leftPhase, numSamples);
            break;

        case midSideRouting:
        case sideMidRouting:
        {
            // Sum and difference ignore the on switches and are not scaled.
            const bool midSide = routing.mode == midSideRouting;
            FVO::add (routed0, left, right, numSamples);
            FVO::subtract (routed1, midSide ? left : right, midSide ? right : left, numSamples);

            if (leftPhase)
                qvf::VectorOps::scale (routed0, routed0, -1.0f, numSamples);

            if (rightPhase)
                qvf::VectorOps::scale (routed1, routed1, -1.0f, numSamples);

            break;
        }

        default:
            writeRoutedChannel (0, left, leftOn, leftPhase, numSamples);
            writeRoutedChannel (1, right, rightOn, rightPhase, numSamples);
            break;
    }
}

void PanoWranglerStereoChain::writeRoutedChannel (int channel, const float* source, bool on, bool invert, int numSamples)
{
    auto* dest = routedBuffer.getWritePointer (channel);

    if (! on)
        qvf::VectorOps::clear (dest, numSamples);
    else if (invert)
        qvf::VectorOps::scale (dest, source, -1.0f, numSamples);
    else
        FVO::copy (dest, source, numSamples);
}

//==============================================================================
void PanoWranglerStereoChain::applyStereoMatrix (const juce::AudioBuffer<float>& routedInput,
                                                 juce::AudioBuffer<float>& hostBuffer,
                                                 qvf::ParameterSmoother& smoother)
{
    jassert (smoother.getNumEntries() == 3); // width, rotation and pan, nothing else
    jassert (routedInput.getNumSamples() == hostBuffer.getNumSamples());

    const int numSamples = hostBuffer.getNumSamples();

    if (numSamples == 0 || hostBuffer.getNumChannels() < 2 || smoother.getNumEntries() != 3)
        return;

    const float* in0 = routedInput.getReadPointer (0);
    const float* in1 = routedInput.getReadPointer (1);
    float* out0 = hostBuffer.getWritePointer (0);
    float* out1 = hostBuffer.getWritePointer (1);

    constexpr auto width = (size_t) PanoWranglerParameters::widthParameter;
    constexpr auto rotation = (size_t) PanoWranglerParameters::rotationParameter;
    constexpr auto pan = (size_t) PanoWranglerParameters::panParameter;

    // While a parameter moves, each sample gets its own matrix, a run at a time. Once all three
    // are at rest, the rest of the block shares one.
    int done = 0;

    while (done < numSamples)
    {
        const int length = std::min (qvf::ParameterSmoother::maxRunLength, numSamples - done);

        if (! smoother.advanceRun (runs.data(), length))
            break;

        const RunSettlingPoints settlingPoints { (float) runs[width].settlingPoint,
                                                 roundedToSingle (sharesOf (runs[pan].settlingPoint)),
                                                 roundedToSingle (sharesOf (runs[rotation].settlingPoint)) };
        mixMovingRun (in0 + done, in1 + done, out0 + done, out1 + done, length, settlingPoints,
                      runs[width].offsets, runs[pan].offsets, runs[rotation].offsets);
        done += length;
    }

    if (done < numSamples)
    {
        const auto& f = restingFactors (smoother).factors;
        mixWithFactors (in0 + done, in1 + done, out0 + done, out1 + done, numSamples - done, f[0], f[1], f[2], f[3]);
    }
}

const PanoWranglerStereoChain::RestingFactors& PanoWranglerStereoChain::restingFactors (
    const qvf::ParameterSmoother& smoother) noexcept
{
    const std::array<double, 3> settlingPoints { smoother.getSettlingPoint (PanoWranglerParameters::widthParameter),
                                                 smoother.getSettlingPoint (PanoWranglerParameters::rotationParameter),
                                                 smoother.getSettlingPoint (PanoWranglerParameters::panParameter) };

    if (settlingPoints != resting.settlingPoints)
    {
        const auto f = matrixFactors (settlingPoints[0], sharesOf (settlingPoints[2]), sharesOf (settlingPoints[1]));
        resting = { settlingPoints, { f.leftFromLeft, f.leftFromRight, f.rightFromLeft, f.rightFromRight } };
    }

    return resting;
}

//==============================================================================
void PanoWranglerStereoChain::applyOutputMode (juce::AudioBuffer<float>& hostBuffer, int outputMode)
{
    if ((outputMode != monoOutput && outputMode != sideOutput) || hostBuffer.getNumChannels() < 2)
        return;

    const int numSamples = hostBuffer.getNumSamples();
    float* left = hostBuffer.getWritePointer (0);
    float* right = hostBuffer.getWritePointer (1);

    if (outputMode == monoOutput)
        FVO::add (left, right, numSamples);
    else
        FVO::subtract (left, right, numSamples);

    FVO::multiply (left, 0.5f, numSamples);
    FVO::copy (right, left, numSamples);
}
