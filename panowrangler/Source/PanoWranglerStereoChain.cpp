#include "PanoWranglerStereoChain.h"

#include "PanoWranglerDefinition.h"

#include "qvf_dsp/VectorOps.h"
#include "qvf_plugin/interthread/ParameterSmoother.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
using FVO = juce::FloatVectorOperations;

/** The pan and mid gain: 1.414, not sqrt (2), so unity width is a hair below unity gain. */
constexpr float panGain = 1.414f;
/** Above width 2 the mid gain falls as 4.242 - 1.414 * width, reaching (almost) nothing at 3. */
constexpr float midGainAtZeroWidth = 4.242f;

/** condition ? ifTrue : ifFalse, by masking the bits. Both values are worked out first, so loops
    full of these vectorise; with a plain ?: the compiler moves each value's arithmetic into its own
    branch (it may not compute what could raise a floating-point flag the source would not). */
inline float choose (bool condition, float ifTrue, float ifFalse) noexcept
{
    const auto mask = (uint32_t) -(int32_t) condition;
    uint32_t a, b;
    std::memcpy (&a, &ifTrue, sizeof (a));
    std::memcpy (&b, &ifFalse, sizeof (b));
    const uint32_t chosen = (a & mask) | (b & ~mask);
    float result;
    std::memcpy (&result, &chosen, sizeof (result));
    return result;
}

// On x86 Linux the mixing loops are built for AVX-512, AVX2 and the baseline, and the loader picks
// the widest the processor has: only with the widest vectors do they cost no more than copying the
// same samples. Multiplies are kept apart from their adds (AVX-512 brings fused multiply-adds),
// so every form gives the same result to the bit, and the chain's symmetries hold exactly: a mono
// signal gives equal channels, a mid rotated fully to one side leaves exact zeros. Sanitizer builds
// take the baseline alone: the loader runs the resolvers that pick a form before the sanitizer's
// runtime is ready.
#if JUCE_LINUX && JUCE_INTEL && defined(__GNUC__) && ! defined(__clang__) && ! defined(QVF_SANITIZED_BUILD)
 #define QVF_WIDEST_VECTORS __attribute__ ((target_clones ("avx512f", "avx2", "default"), optimize ("fp-contract=off")))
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

/** The same with a set of factors per sample. The factor arrays are the chain's own and never
    overlap the signal (saying so lets the loop be vectorised without a check per pointer pair). */
QVF_WIDEST_VECTORS
void mixWithFactorsPerSample (const float* in0, const float* in1, float* out0, float* out1, int numSamples,
                              const float* __restrict ll, const float* __restrict rl,
                              const float* __restrict lr, const float* __restrict rr) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float x0 = in0[i], x1 = in1[i];
        out0[i] = ll[i] * x0 + rl[i] * x1;
        out1[i] = lr[i] * x0 + rr[i] * x1;
    }
}
} // namespace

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

    const bool identity = ! oneInput && routing.channelLeftOn && routing.channelRightOn
                          && ! routing.channelLeftPhase && ! routing.channelRightPhase
                          && (routing.mode < monoRouting || routing.mode > sideMidRouting);

    if (identity)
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
    auto& c = coefficients;

    // While a parameter moves, its per-sample values and factors are worked out a chunk at a
    // time. Once all three are at rest, the rest of the block shares one set of factors.
    int done = 0;

    while (done < numSamples)
    {
        const int chunk = std::min (rampChunkLength, numSamples - done);
        float* const values[] = { c.width.data(), c.rotation.data(), c.pan.data() };

        if (smoother.advanceBlock (values, chunk) == 0)
            break;

        computeFactors (chunk);
        mixWithFactorsPerSample (in0 + done, in1 + done, out0 + done, out1 + done, chunk,
                                 c.leftFromLeft.data(), c.leftFromRight.data(),
                                 c.rightFromLeft.data(), c.rightFromRight.data());
        done += chunk;
    }

    if (done < numSamples)
    {
        const std::array<float, 3> values { smoother.getValue (PanoWranglerDefinition::widthParameter),
                                            smoother.getValue (PanoWranglerDefinition::rotationParameter),
                                            smoother.getValue (PanoWranglerDefinition::panParameter) };

        if (values != resting.values)
        {
            c.width[0] = values[0];
            c.rotation[0] = values[1];
            c.pan[0] = values[2];
            computeFactors (1);
            resting = { values, { c.leftFromLeft[0], c.leftFromRight[0], c.rightFromLeft[0], c.rightFromRight[0] } };
        }

        const auto& f = resting.factors;
        mixWithFactors (in0 + done, in1 + done, out0 + done, out1 + done, numSamples - done, f[0], f[1], f[2], f[3]);
    }
}

void PanoWranglerStereoChain::computeRoots (const ChunkArray& values, ChunkArray& minus, ChunkArray& plus,
                                            int numSamples) noexcept
{
    // Towards a constant target a value only ever moves one way, so a run whose ends are equal is
    // at rest throughout, and its two roots are worked out once.
    const int count = values[0] == values[(size_t) numSamples - 1] ? 1 : numSamples;

    for (int i = 0; i < count; ++i)
    {
        const auto n = (size_t) i;
        minus[n] = 0.5f - values[n] / 2.0f;
        plus[n] = 0.5f + values[n] / 2.0f;
    }

    qvf::VectorOps::squareRoot (minus.data(), minus.data(), count);
    qvf::VectorOps::squareRoot (plus.data(), plus.data(), count);

    if (count < numSamples)
    {
        FVO::fill (minus.data() + 1, minus[0], numSamples - 1);
        FVO::fill (plus.data() + 1, plus[0], numSamples - 1);
    }
}

void PanoWranglerStereoChain::computeFactors (int numSamples) noexcept
{
    auto& c = coefficients;

    // Per sample, with w, r, p the smoothed width, rotation and pan:
    //   k = 3 from width 2 up, 2w - 1 between 1 and 2, w below;  g = 4.242 - 1.414 w above 2, else 1.414
    //   a = in0 * 1.414 * sqrt (0.5 - p/2),  b = in1 * 1.414 * sqrt (0.5 + p/2)
    //   mid = (a + b) * 0.5,  side = (k * 0.5) * (a - b)
    //   out0 = sqrt (0.5 - r/2) * g * mid + side,  out1 = g * sqrt (0.5 + r/2) * mid - side
    // which, gathered per input, is a 2x2 matrix. Gathering rounds differently from the sample
    // by sample order, by a few units in the last place of the output.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = (size_t) i;
        const float w = c.width[n];
        const float k = choose (w >= 2.0f, 3.0f, choose (w > 1.0f, 2.0f * w - 1.0f, w));
        c.sideHalf[n] = k * 0.5f;
        c.midGain[n] = choose (w > 2.0f, midGainAtZeroWidth - panGain * w, panGain);
    }

    computeRoots (c.pan, c.leftFromLeft, c.leftFromRight, numSamples);
    computeRoots (c.rotation, c.rightFromLeft, c.rightFromRight, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        const auto n = (size_t) i;
        const float fromLeft = panGain * c.leftFromLeft[n];   // a = in0 * fromLeft
        const float fromRight = panGain * c.leftFromRight[n]; // b = in1 * fromRight
        const float midLeft = c.rightFromLeft[n] * c.midGain[n] * 0.5f;
        const float midRight = c.midGain[n] * c.rightFromRight[n] * 0.5f;
        const float sideHalf = c.sideHalf[n];

        c.leftFromLeft[n] = (midLeft + sideHalf) * fromLeft;
        c.leftFromRight[n] = (midLeft - sideHalf) * fromRight;
        c.rightFromLeft[n] = (midRight - sideHalf) * fromLeft;
        c.rightFromRight[n] = (midRight + sideHalf) * fromRight;
    }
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
