/*
 * Designs a low-pass section in double precision and stores it normalised by a0 as floats, leaving
 * the history untouched.
 */
#include "panowrangler/dsp/PanoWranglerBiquad.h"

#include <cmath>

void PanoWranglerBiquad::setLowPass (double sampleRate, double frequency, double q) noexcept
{
    jassert (sampleRate > 0.0 && frequency > 0.0 && frequency < sampleRate / 2.0 && q > 0.0); // a low-pass needs a cut-off inside the band

    const auto omega = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    const auto cosine = std::cos (omega);
    const auto alpha = std::sin (omega) / (2.0 * q);
    const auto a0 = 1.0 + alpha;

    coefficients.b0 = (float) ((1.0 - cosine) / 2.0 / a0);
    coefficients.b1 = (float) ((1.0 - cosine) / a0);
    // b2 equals b0 and b1 is twice it, so the gain at zero frequency comes out exactly 1.
    coefficients.b2 = coefficients.b0;
    coefficients.a1 = (float) (-2.0 * cosine / a0);
    coefficients.a2 = (float) ((1.0 - alpha) / a0);
}
