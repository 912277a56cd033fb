// The filter section's low-pass coefficients against the bilinear-transformed analogue prototype.
#include "PanoWranglerBiquad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The second-order analogue low-pass 1 / (s² + s/Q + 1), bilinear-transformed with the cut-off
// prewarped (K = tan (π f / fs)), normalised to a0 = 1.
PanoWranglerBiquad::Coefficients bilinearLowPass (double sampleRate, double frequency, double q)
{
    // The cut-off is prewarped through tan; for 1000 Hz at 44100 Hz the angle is about 0.07124
    // rad, so k is about 0.07136.
    const auto k = std::tan (juce::MathConstants<double>::pi * frequency / sampleRate);
    // Every term is divided by norm so that a0 becomes 1; with k about 0.07136 and Q 0.5, norm is
    // about 1 + 0.1427 + 0.0051 = 1.1478.
    const auto norm = 1.0 + k / q + k * k;
    const auto b0 = k * k / norm;

    // The values are worked in double and narrowed to float only here. b1 is twice b0 and b2
    // equals b0, as a low-pass numerator k² (1 + 2z⁻¹ + z⁻²) gives.
    return { (float) b0, (float) (2.0 * b0), (float) b0,
             (float) (2.0 * (k * k - 1.0) / norm), (float) ((1.0 - k / q + k * k) / norm) };
}

// Each coefficient is checked on its own, so a failure names the one that is off. The tolerance is
// absolute, and 0 asks for exact equality.
void expectCoefficientsNear (const PanoWranglerBiquad::Coefficients& actual,
                             const PanoWranglerBiquad::Coefficients& expected, double tolerance)
{
    EXPECT_NEAR (actual.b0, expected.b0, tolerance);
    EXPECT_NEAR (actual.b1, expected.b1, tolerance);
    EXPECT_NEAR (actual.b2, expected.b2, tolerance);
    EXPECT_NEAR (actual.a1, expected.a1, tolerance);
    EXPECT_NEAR (actual.a2, expected.a2, tolerance);
}
} // namespace

TEST (PanoWranglerBiquadTest, aNewSectionPassesSignalThroughWithClearHistory)
{
    const PanoWranglerBiquad biquad;

    // A tolerance of zero: only b0 = 1 with every other coefficient exactly 0 gives back the input
    // unchanged.
    expectCoefficientsNear (biquad.getCoefficients(), { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f }, 0.0);

    const auto& history = biquad.getHistory();
    EXPECT_EQ (history.x1, 0.0f);
    EXPECT_EQ (history.x2, 0.0f);
    EXPECT_EQ (history.y1, 0.0f);
    EXPECT_EQ (history.y2, 0.0f);
}

TEST (PanoWranglerBiquadTest, theLowPassMatchesTheBilinearPrototypeAndPassesDcAtUnity)
{
    struct Case
    {
        double sampleRate, frequency, q;
    };

    // The 20 kHz case at 44.1 kHz puts the cut-off close to Nyquist, where tan is steep (the angle
    // is about 1.425 rad and k about 6.8). There the prototype's form is tested hardest.
    const Case cases[] = {
        { 44100.0, 1000.0, 0.5 }, // the dimension expander's
        { 48000.0, 1000.0, 0.5 },
        { 44100.0, 5000.0, 0.7071 },
        { 96000.0, 200.0, 2.0 },
        { 44100.0, 20000.0, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frequency) + " Hz, Q " + juce::String (c.q) + " at " + juce::String (c.sampleRate));

        PanoWranglerBiquad biquad;
        biquad.setLowPass (c.sampleRate, c.frequency, c.q);
        const auto& coefficients = biquad.getCoefficients();

        // The tolerance 4e-7 leaves room for float rounding of coefficients the reference keeps in
        // double.
        expectCoefficientsNear (coefficients, bilinearLowPass (c.sampleRate, c.frequency, c.q), 4e-7);

        // This is the response at z = 1. For the expander's case, 4 × 0.00443633 = 0.0177453 over
        // 1 − 1.7335769 + 0.7513222 = 0.0177453, which is about 1.
        const auto dcGain = ((double) coefficients.b0 + coefficients.b1 + coefficients.b2)
                          / (1.0 + coefficients.a1 + coefficients.a2);
        EXPECT_NEAR (dcGain, 1.0, 5e-3); // float coefficients near a pole at 1
    }
}

TEST (PanoWranglerBiquadTest, theExpandersLowPassHasItsDocumentedCoefficients)
{
    PanoWranglerBiquad biquad;
    biquad.setLowPass (44100.0, 1000.0, 0.5);

    // These are the reference values traced for 44100 Hz, 1000 Hz and Q 0.5. They are held to a
    // tighter 2e-7, so a change in rounding here shows even when the looser test above still
    // passes.
    expectCoefficientsNear (biquad.getCoefficients(), { 0.00443633f, 0.00887266f, 0.00443633f, -1.7335769f, 0.7513222f }, 2e-7);
}
