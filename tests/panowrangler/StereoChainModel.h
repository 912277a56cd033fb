#pragma once

#include <cmath>
#include <vector>

namespace panowrangler::test
{
/** A model of the engine's audio path for tests to compare against, sharing no code with the
    engine: one sample at a time, every step in single precision in the order the product defines
    it (not gathered into a matrix as the engine does), std::sqrt for the roots. Keep it literal:
    its worth is that it is obviously that arithmetic. */
struct StereoChainModel
{
    struct Routing
    {
        bool enabled = false;
        bool leftOn = true, rightOn = true;
        bool leftPhase = false, rightPhase = false;
        int mode = 0;
    };

    struct Targets
    {
        float width = 1.0f, rotation = 0.0f, pan = 0.0f;
    };

    // The smoothed values; like the engine's, they carry from block to block.
    float width = 1.0f, rotation = 0.0f, pan = 0.0f;

    static void route (float i0, float i1, const Routing& r, int numInputChannels, float& r0, float& r1)
    {
        if (! r.enabled)
        {
            r0 = i0;
            r1 = numInputChannels == 1 ? i0 : i1;
            return;
        }

        r0 = 0.0f;
        r1 = 0.0f;

        if (numInputChannels == 1)
        {
            if (r.leftOn)  r0 = i0;
            if (r.rightOn) r1 = i0;
            return;
        }

        if (r.mode == 1)
        {
            const float sL = r.leftPhase ? -1.0f : 1.0f;
            const float sR = r.rightPhase ? -1.0f : 1.0f;
            float both = 0.0f;

            if (r.leftOn && r.rightOn)  both = (i0 * sL + i1 * sR) * 0.5f;
            else if (r.leftOn)          both = i0 * sL;
            else if (r.rightOn)         both = i1 * sR;

            r0 = both;
            r1 = both;
        }
        else if (r.mode == 2)
        {
            if (r.rightOn) r0 = i1;
            if (r.leftOn)  r1 = i0;
            if (r.rightPhase) r0 = -r0;
            if (r.leftPhase)  r1 = -r1;
        }
        else if (r.mode == 3 || r.mode == 4)
        {
            r0 = r.mode == 3 ? i0 + i1 : i1 + i0;
            r1 = r.mode == 3 ? i0 - i1 : i1 - i0;
            if (r.leftPhase)  r0 = -r0;
            if (r.rightPhase) r1 = -r1;
        }
        else
        {
            if (r.leftOn)  r0 = i0;
            if (r.rightOn) r1 = i1;
            if (r.leftPhase)  r0 = -r0;
            if (r.rightPhase) r1 = -r1;
        }
    }

    /** One block in place: left and right carry the input on entry and the output on return. */
    void process (std::vector<float>& left, std::vector<float>& right, const Routing& routing,
                  int numInputChannels, int outputMode, Targets targets, bool inputSilent = false)
    {
        for (size_t n = 0; n < left.size(); ++n)
        {
            float r0, r1;
            route (inputSilent ? 0.0f : left[n], inputSilent ? 0.0f : right[n], routing, numInputChannels, r0, r1);

            width = 0.99f * width + 0.00999999f * targets.width;
            rotation = 0.99f * rotation + 0.00999999f * targets.rotation;
            pan = 0.99f * pan + 0.00999999f * targets.pan;

            const float w = width, r = rotation, p = pan;
            const float k = w >= 2.0f ? 3.0f : (w > 1.0f ? 2.0f * w - 1.0f : w);
            const float g = w > 2.0f ? 4.242f - 1.414f * w : 1.414f;
            const float a = r0 * 1.414f * std::sqrt (0.5f - p / 2.0f);
            const float b = r1 * 1.414f * std::sqrt (0.5f + p / 2.0f);
            const float mid = (a + b) * 0.5f;
            const float side = (k * 0.5f) * (a - b);
            float outL = std::sqrt (0.5f - r / 2.0f) * g * mid + side;
            float outR = g * std::sqrt (0.5f + r / 2.0f) * mid - side;

            if (outputMode == 2)
                outL = outR = (outL + outR) * 0.5f;
            else if (outputMode == 3)
                outL = outR = (outL - outR) * 0.5f;

            left[n] = outL;
            right[n] = outR;
        }
    }
};
} // namespace panowrangler::test
