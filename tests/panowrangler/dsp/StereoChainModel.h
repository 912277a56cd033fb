#pragma once

#include <cmath>
#include <type_traits>
#include <vector>

namespace panowrangler::test
{
/** The input-routing settings, as the engine reads them. */
struct StereoChainRouting
{
    bool enabled = false;
    bool leftOn = true, rightOn = true;
    bool leftPhase = false, rightPhase = false;
    int mode = 0;
};

/** The three host parameters' targets, in plain units. */
struct StereoChainTargets
{
    float width = 1.0f, rotation = 0.0f, pan = 0.0f;
};

/** A model of the engine's audio path for tests to compare against, sharing no code with the
    engine: one sample at a time, every step in the order the product defines it (not gathered into
    a matrix as the engine does), std::sqrt for the roots, all in the arithmetic of Real. Keep it
    literal: its worth is that it is obviously that arithmetic.

    StereoChainModel works in single precision, as the product defines the chain.
    PreciseStereoChainModel works the same recurrence and chain in double precision: the yardstick
    for moving values, which the engine follows in closed form rather than step by step. */
template <typename Real>
struct BasicStereoChainModel
{
    using Routing = StereoChainRouting;
    using Targets = StereoChainTargets;

    /** A constant as the product writes it, in the model's precision. */
    static constexpr Real constant (float single, double precise)
    {
        if constexpr (std::is_same_v<Real, float>)
            return single;
        else
            return (Real) precise;
    }

    static constexpr Real retention = constant (0.99f, 0.99);
    static constexpr Real approach = constant (0.00999999f, 0.00999999);

    // The smoothed values; like the engine's, they carry from block to block.
    Real width = 1, rotation = 0, pan = 0;

    /** One step of the recurrence. A value the product's own single-precision step leaves where it
        is (a value restored at its target, say) is at rest and stays exactly there, in either
        precision. */
    static Real step (Real value, float target)
    {
        if constexpr (! std::is_same_v<Real, float>)
        {
            const float single = (float) value;

            if ((Real) single == value && 0.99f * single + 0.00999999f * target == single)
                return value;
        }

        return retention * value + approach * (Real) target;
    }

    /** Where a value heading for target comes to rest: a few millionths short of it. */
    static Real settlingPoint (float target) { return approach * (Real) target / ((Real) 1 - retention); }

    /** True when every value is at rest or within distance of where it comes to rest. */
    bool settledWithin (Targets t, Real distance) const
    {
        const auto settled = [distance] (Real value, float target)
        { return step (value, target) == value || std::abs (value - settlingPoint (target)) <= distance; };

        return settled (width, t.width) && settled (rotation, t.rotation) && settled (pan, t.pan);
    }

    static void route (Real i0, Real i1, const Routing& r, int numInputChannels, Real& r0, Real& r1)
    {
        if (! r.enabled)
        {
            r0 = i0;
            r1 = numInputChannels == 1 ? i0 : i1;
            return;
        }

        r0 = 0;
        r1 = 0;

        if (numInputChannels == 1)
        {
            if (r.leftOn)
                r0 = i0;
            if (r.rightOn)
                r1 = i0;
            return;
        }

        if (r.mode == 1)
        {
            const Real sL = r.leftPhase ? -1 : 1;
            const Real sR = r.rightPhase ? -1 : 1;
            Real both = 0;

            if (r.leftOn && r.rightOn)
                both = (i0 * sL + i1 * sR) * (Real) 0.5;
            else if (r.leftOn)
                both = i0 * sL;
            else if (r.rightOn)
                both = i1 * sR;

            r0 = both;
            r1 = both;
        }
        else if (r.mode == 2)
        {
            if (r.rightOn)
                r0 = i1;
            if (r.leftOn)
                r1 = i0;
            if (r.rightPhase)
                r0 = -r0;
            if (r.leftPhase)
                r1 = -r1;
        }
        else if (r.mode == 3 || r.mode == 4)
        {
            r0 = r.mode == 3 ? i0 + i1 : i1 + i0;
            r1 = r.mode == 3 ? i0 - i1 : i1 - i0;
            if (r.leftPhase)
                r0 = -r0;
            if (r.rightPhase)
                r1 = -r1;
        }
        else
        {
            if (r.leftOn)
                r0 = i0;
            if (r.rightOn)
                r1 = i1;
            if (r.leftPhase)
                r0 = -r0;
            if (r.rightPhase)
                r1 = -r1;
        }
    }

    /** One block in place: left and right carry the input on entry and the output on return. */
    void process (std::vector<float>& left, std::vector<float>& right, const Routing& routing,
                  int numInputChannels, int outputMode, Targets targets, bool inputSilent = false)
    {
        const Real half = (Real) 0.5, two = 2, three = 3;
        const Real panGain = constant (1.414f, 1.414), midGainAtZeroWidth = constant (4.242f, 4.242);

        for (size_t n = 0; n < left.size(); ++n)
        {
            Real r0, r1;
            route (inputSilent ? 0 : (Real) left[n], inputSilent ? 0 : (Real) right[n], routing, numInputChannels, r0, r1);

            width = step (width, targets.width);
            rotation = step (rotation, targets.rotation);
            pan = step (pan, targets.pan);

            const Real w = width, r = rotation, p = pan;
            const Real k = w >= two ? three : (w > 1 ? two * w - 1 : w);
            const Real g = w > two ? midGainAtZeroWidth - panGain * w : panGain;
            const Real a = r0 * panGain * std::sqrt (half - p / two);
            const Real b = r1 * panGain * std::sqrt (half + p / two);
            const Real mid = (a + b) * half;
            const Real side = (k * half) * (a - b);
            Real outL = std::sqrt (half - r / two) * g * mid + side;
            Real outR = g * std::sqrt (half + r / two) * mid - side;

            if (outputMode == 2)
                outL = outR = (outL + outR) * half;
            else if (outputMode == 3)
                outL = outR = (outL - outR) * half;

            left[n] = (float) outL;
            right[n] = (float) outR;
        }
    }
};

using StereoChainModel = BasicStereoChainModel<float>;
using PreciseStereoChainModel = BasicStereoChainModel<double>;
} // namespace panowrangler::test
