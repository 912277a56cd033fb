#pragma once

#include "panowrangler/dsp/PanoWranglerBiquad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace panowrangler::test
{
/** The second-order analogue low-pass 1 / (s² + s/Q + 1), bilinear-transformed with the cut-off
    prewarped (K = tan (π f / fs)), normalised to a0 = 1: the oracle for the filter section. */
inline PanoWranglerBiquad::Coefficients bilinearLowPass (double sampleRate, double frequency, double q)
{
    const auto k = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    const auto norm = 1.0 + k / q + k * k;
    const auto b0 = k * k / norm;

    return { (float) b0, (float) (2.0 * b0), (float) b0,
             (float) (2.0 * (k * k - 1.0) / norm), (float) ((1.0 - k / q + k * k) / norm) };
}

inline void expectCoefficientsNear (const PanoWranglerBiquad::Coefficients& actual,
                                    const PanoWranglerBiquad::Coefficients& expected, double tolerance)
{
    EXPECT_NEAR (actual.b0, expected.b0, tolerance);
    EXPECT_NEAR (actual.b1, expected.b1, tolerance);
    EXPECT_NEAR (actual.b2, expected.b2, tolerance);
    EXPECT_NEAR (actual.a1, expected.a1, tolerance);
    EXPECT_NEAR (actual.a2, expected.a2, tolerance);
}
} // namespace panowrangler::test
