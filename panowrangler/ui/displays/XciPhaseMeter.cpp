/*
 * Turns how well the two channels of a stereo stream agree in sign into a meter reading. configure
 * subscribes to the stream, and each block then reaches processStreamBlock. That method refreshes
 * the coefficients under coefficientLock, runs the score through the low-pass with z1 and z2
 * carrying the filter memory between blocks, and hands the last output to the meter.
 */
#include "panowrangler/ui/displays/XciPhaseMeter.h"

#include <cmath>

XciPhaseMeter::XciPhaseMeter (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

XciPhaseMeter::~XciPhaseMeter() = default;

void XciPhaseMeter::configure()
{
    const auto source = definition.getAttribute (sourceAttribute).toString();

    if (config.streamListenerManager != nullptr && source.isNotEmpty())
        config.streamListenerManager->addListener (source, this);
}

XciPhaseMeter::Coefficients XciPhaseMeter::makeCoefficients (double cutoffHz, double sampleRate)
{
    // This is the prewarped cotangent of the bilinear transform: at 5 Hz and 48 kHz, c = 1 /
    // tan(3.27e-4) ≈ 3056.
    const auto c = 1.0 / std::tan (juce::MathConstants<double>::pi * cutoffHz / sampleRate);
    const auto c2 = c * c;
    const auto root2c = juce::MathConstants<double>::sqrt2 * c;
    const auto a0 = 1.0 / (1.0 + c2 + root2c);

    // DC gain is (a0 + a1 + a2) / (1 + b1 + b2) = 4a0 / 4a0 = 1, so a steady score of +1 settles
    // at +1.
    return { a0, 2.0 * a0, a0, 2.0 * a0 * (1.0 - c2), a0 * (1.0 - root2c + c2) };
}

XciPhaseMeter::Coefficients XciPhaseMeter::getCoefficients() const
{
    const juce::SpinLock::ScopedLockType sl (coefficientLock);
    return coefficients;
}

void XciPhaseMeter::processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double sampleRate)
{
    if (block.getNumChannels() < 2)
        return;

    // A rate of 0, NaN, infinity or below 0 would leave the filter NaN for good.
    if (std::isfinite (sampleRate) && sampleRate > 0.0)
    {
        const juce::SpinLock::ScopedLockType sl (coefficientLock);
        coefficients = makeCoefficients (cutoff, sampleRate);
    }

    if (block.getNumSamples() == 0)
        return;

    const auto [a0, a1, a2, b1, b2] = coefficients;
    const auto* left = block.getReadPointer (0);
    const auto* right = block.getReadPointer (1);
    auto y = 0.0;

    for (int i = 0; i < block.getNumSamples(); ++i)
    {
        // A zero counts as positive: left 0.0 with right -0.2 scores -1.
        const auto x = (left[i] < 0.0f) == (right[i] < 0.0f) ? 1.0 : -1.0;

        y = a0 * x + z1;

        // The clamped y also feeds the state updates below, so the clamp changes the filter and
        // not only the display.
        if (y >= -zeroThreshold && y <= zeroThreshold)
            y = 0.0;

        z1 = z2 + a1 * x - b1 * y;
        z2 = a2 * x - b2 * y;
    }

    meter.show ((float) y);
}
