/*
 * Tests the phase meter widget: its low-pass coefficients, and its guards against unusable sample
 * rates and too few channels. It also checks which half of the split bar lights for agreeing or
 * opposed channels, and how the two BlurBar halves are laid out and filled. The Meter fixture
 * builds the widget at 185 by 10 reading "output", and feed sends one block as many times as
 * asked. sinePair writes a 100 Hz sine at 48 kHz on channel 0 and a copy scaled by rightGain on
 * channel 1, so the sign of rightGain decides whether the channels agree or oppose.
 */
#include "panowrangler/ui/displays/XciPhaseMeter.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

/** A 100 Hz sine on the left and a scaled copy on the right. */
juce::AudioBuffer<float> sinePair (float rightGain, int numSamples, int numChannels = 2)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);

    for (int i = 0; i < numSamples; ++i)
    {
        // At 48 kHz one 100 Hz period is 480 samples, so 4800 samples hold exactly ten periods.
        const auto s = std::sin (juce::MathConstants<float>::twoPi * 100.0f * (float) i / 48000.0f);
        block.setSample (0, i, s);

        // With one channel only the left is written; this is used to check the channel-count
        // guard.
        if (numChannels > 1)
            block.setSample (1, i, rightGain * s);
    }

    return block;
}

struct Meter
{
    void feed (const juce::AudioBuffer<float>& block, double rate = 48000.0, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            widget.processStreamBlock ("output", block, rate);
    }

    // built is declared before widget so that the reference binds to a constructed object.
    qvf::test::BuiltWidget<XciPhaseMeter> built = qvf::test::buildProductWidget<XciPhaseMeter> ("phasemeter", { 0, 0, 185, 10 }, { { "source", "output" } });
    XciPhaseMeter& widget = *built;
};

TEST (XciPhaseMeterTest, coefficientsAreTheButterworthLowPassAtFiveHertz)
{
    const auto c = XciPhaseMeter::makeCoefficients (5.0, 48000.0);
    // Reference second-order Butterworth with k = 1 / tan(pi fc / fs). At 5 Hz and 48 kHz, k is
    // about 3056 and a0 is about 1.07e-7. Each value is rounded to float before comparing.
    const auto k = 1.0 / std::tan (juce::MathConstants<double>::pi * 5.0 / 48000.0);
    const auto a0 = 1.0 / (1.0 + k * k + std::sqrt (2.0) * k);

    EXPECT_FLOAT_EQ (c.a0, (float) a0);
    EXPECT_FLOAT_EQ (c.a1, (float) (2.0 * a0));
    EXPECT_FLOAT_EQ (c.a2, (float) a0);
    EXPECT_FLOAT_EQ (c.b1, (float) (2.0 * a0 * (1.0 - k * k)));
    EXPECT_FLOAT_EQ (c.b2, (float) (a0 * (1.0 - std::sqrt (2.0) * k + k * k)));
}

TEST (XciPhaseMeterTest, aBlockWithoutAUsableRateKeepsTheCoefficients)
{
    // A zero, NaN, negative or infinite rate on a fresh meter leaves a0 and the target at zero, so
    // the block is ignored entirely.
    for (const auto rate : { 0.0, std::nan (""), -48000.0, std::numeric_limits<double>::infinity() })
    {
        Meter m;
        m.feed (sinePair (1.0f, 512), rate);
        EXPECT_EQ (m.widget.getCoefficients().a0, 0.0f) << rate;
        EXPECT_EQ (m.widget.getMeter().getTarget(), 0.0f) << rate;
    }

    // After a valid block has set the coefficients, a zero-rate block must not overwrite them.
    Meter m;
    m.feed (sinePair (1.0f, 512), 48000.0);
    const auto before = m.widget.getCoefficients().a0;
    m.feed (sinePair (1.0f, 512), 0.0);
    EXPECT_EQ (m.widget.getCoefficients().a0, before);
}

TEST (XciPhaseMeterTest, aMonoSignalFillsTheRightHalfAndAnInvertedCopyTheLeft)
{
    Meter mono;
    // Ten 4800-sample blocks make one second at 48 kHz. Agreeing channels fill the right bar and
    // leave the left at exactly zero; inverted channels do the reverse.
    mono.feed (sinePair (1.0f, 4800), 48000.0, 10);
    EXPECT_GT (mono.widget.getMeter().getRightBar().getValue(), 0.9f);
    EXPECT_EQ (mono.widget.getMeter().getLeftBar().getValue(), 0.0f);

    Meter inverted;
    inverted.feed (sinePair (-1.0f, 4800), 48000.0, 10);
    EXPECT_GT (inverted.widget.getMeter().getLeftBar().getValue(), 0.9f);
    EXPECT_EQ (inverted.widget.getMeter().getRightBar().getValue(), 0.0f);
}

// One second of agreeing channels, then one of opposed ones, then agreeing again, in short host
// blocks: at every usual rate the meter settles on the side the signal is on.
TEST (XciPhaseMeterTest, atEveryUsualRateTheMeterSettlesOnTheSideOfTheSignal)
{
    for (const auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        Meter m;
        // Seven-sample blocks force the filter state to carry across many calls. Each phase rounds
        // (int) rate up to whole blocks; at 48 kHz that is 6858 blocks, or 48006 samples.
        const auto blockLength = 7;
        juce::AudioBuffer<float> block (2, blockLength);
        int sample = 0;

        for (const auto sign : { 1.0f, -1.0f, 1.0f })
        {
            for (int played = 0; played < (int) rate; played += blockLength)
            {
                for (int i = 0; i < blockLength; ++i, ++sample)
                {
                    // Wrapping the index at 100000 keeps the float product small. The phase jump
                    // it causes hits both channels alike, so their sign relation holds.
                    const auto s = std::sin (juce::MathConstants<float>::twoPi * 997.0f * (float) (sample % 100000) / (float) rate);
                    block.setSample (0, i, s);
                    block.setSample (1, i, sign * s);
                }

                m.feed (block, rate);
            }

            const auto& meter = m.widget.getMeter();
            // After each second the bar on the signal's side must pass 0.95 while the other reads
            // exactly zero, so the meter must swing fully within one second.
            const auto filled = sign > 0.0f ? meter.getRightBar().getValue() : meter.getLeftBar().getValue();
            const auto other = sign > 0.0f ? meter.getLeftBar().getValue() : meter.getRightBar().getValue();
            EXPECT_GT (filled, 0.95f) << rate << " Hz, " << (sign > 0.0f ? "agreeing" : "opposed");
            EXPECT_EQ (other, 0.0f) << rate << " Hz, " << (sign > 0.0f ? "agreeing" : "opposed");
        }
    }
}

TEST (XciPhaseMeterTest, zerosCountAsPositive)
{
    Meter m;
    auto block = sinePair (0.0f, 4800);
    // Both channels are zeroed apart from one 0.5 sample on the right at index 7, so nearly every
    // pair is two zeros.
    block.applyGain (0, 0, 4800, 0.0f);
    block.setSample (1, 7, 0.5f);
    m.feed (block, 48000.0, 10);
    EXPECT_GT (m.widget.getMeter().getRightBar().getValue(), 0.9f);
}

TEST (XciPhaseMeterTest, aBlockOfFewerThanTwoChannelsChangesNothing)
{
    Meter m;
    // Record the state after 0.2 s of valid audio.
    m.feed (sinePair (1.0f, 4800), 48000.0, 2);
    const auto target = m.widget.getMeter().getTarget();
    const auto coefficients = m.widget.getCoefficients();

    // Neither a one-channel block nor a zero-channel block may change anything. Their 96 kHz rate
    // would show up in a0 if either block were processed.
    m.feed (sinePair (1.0f, 4800, 1), 96000.0, 3);
    m.feed (juce::AudioBuffer<float> (0, 16), 96000.0);

    EXPECT_EQ (m.widget.getMeter().getTarget(), target);
    EXPECT_EQ (m.widget.getCoefficients().a0, coefficients.a0);
}

TEST (XciPhaseMeterTest, theHalvesSplitTheMeterAndGrowOutwardsFromItsCentre)
{
    Meter m;
    auto& meter = *m.widget.getComponent();
    ASSERT_EQ (meter.getNumChildComponents(), 2);
    // Two 92-pixel halves fill 184 columns of the 185-wide meter; column 184 is left to neither
    // half.
    EXPECT_EQ (meter.getChildComponent (0)->getBounds(), juce::Rectangle<int> (0, 0, 92, 10));  // left
    EXPECT_EQ (meter.getChildComponent (1)->getBounds(), juce::Rectangle<int> (92, 0, 92, 10)); // right

    m.feed (sinePair (1.0f, 4800), 48000.0, 10);
    const auto image = renderComponent (meter);
    const auto fill = BlurBar<LeftToRight>::fillColour;
    const auto background = BlurBar<LeftToRight>::backgroundColour;

    // Agreeing channels fill the right half from its inner edge at 93 outward, while the left half
    // shows background on both sides.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 93, 5), fill));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 170, 5), fill));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 91, 5), background));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 2, 5), background));
    EXPECT_EQ (pixelAt (image, 184, 5).getAlpha(), 0); // the last column belongs to neither half
}

TEST (XciPhaseMeterTest, aLeftToRightAndARightToLeftBarFillFromOppositeEnds)
{
    // The LeftToRight bar is named right and the RightToLeft bar left, matching the meter halves
    // they serve. At 0.25 of 100 pixels each fills about 25 columns from its own starting end.
    BlurBar<LeftToRight> right;
    BlurBar<RightToLeft> left;
    right.setSize (100, 4);
    left.setSize (100, 4);
    right.setValue (0.25f);
    left.setValue (0.25f);

    const auto r = renderComponent (right);
    const auto l = renderComponent (left);
    const auto fill = BlurBar<LeftToRight>::fillColour;

    EXPECT_TRUE (coloursMatch (pixelAt (r, 10, 2), fill));
    EXPECT_FALSE (coloursMatch (pixelAt (r, 90, 2), fill));
    EXPECT_TRUE (coloursMatch (pixelAt (l, 90, 2), fill));
    EXPECT_FALSE (coloursMatch (pixelAt (l, 10, 2), fill));
}
} // namespace
