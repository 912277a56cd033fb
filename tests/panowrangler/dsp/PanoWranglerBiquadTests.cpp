// The filter section's low-pass coefficients against the bilinear-transformed analogue prototype.
#include "panowrangler/dsp/BilinearLowPass.h"

#include <gtest/gtest.h>

using panowrangler::test::bilinearLowPass;
using panowrangler::test::expectCoefficientsNear;

TEST (PanoWranglerBiquadTest, aNewSectionPassesSignalThroughWithClearHistory)
{
    const PanoWranglerBiquad biquad;

    // A new section is the identity (b0 1, the rest 0), checked exactly with a tolerance of 0.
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

    // The cases span 44.1 to 96 kHz and Q 0.5 to 2; 20 kHz at 44.1 kHz puts the cut-off close to
    // Nyquist, where K = tan (π f / fs) is large.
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

        // The section keeps float coefficients, so they can only match the double-precision oracle
        // to within a few float steps.
        expectCoefficientsNear (coefficients, bilinearLowPass (c.sampleRate, c.frequency, c.q), 4e-7);

        // DC gain is H(1), the sum of the b coefficients over 1 + a1 + a2, summed in double so the
        // check adds no rounding of its own; a low-pass should give 1.
        const auto dcGain = ((double) coefficients.b0 + coefficients.b1 + coefficients.b2)
                            / (1.0 + coefficients.a1 + coefficients.a2);
        EXPECT_NEAR (dcGain, 1.0, 5e-3); // float coefficients near a pole at 1
    }
}
