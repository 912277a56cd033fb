// The pitch-shift line as the engine builds, prepares and links it.
#include "panowrangler/dsp/PanoWranglerShiftLine.h"

#include "qvf_core/ZeroedPageBuffer.h"

#include <gtest/gtest.h>

namespace
{
/** Delay storage for up to two lines, as the engine gives its lines theirs. */
struct LineStorage
{
    float* forLine (int index) { return pages.getSamples() + index * PanoWranglerShiftLine::numStorageSamples; }

    qvf::ZeroedPageBuffer pages { 2 * PanoWranglerShiftLine::numStorageSamples };
};

// The values a line derives from its rate and its tight flag.
struct Lengths
{
    float sampleRate;
    int wholeSampleRate, spanLength;
    float firstWindow, secondWindow;
};

void expectLengths (const PanoWranglerShiftLine& line, const Lengths& expected)
{
    EXPECT_EQ (line.getSampleRate(), expected.sampleRate);
    EXPECT_EQ (line.getWholeSampleRate(), expected.wholeSampleRate);
    EXPECT_EQ (line.getSpanLength(), expected.spanLength);
    // The windows are floats derived from the rate, so they are compared within a relative 1e-4 of
    // the expected value.
    EXPECT_NEAR (line.getFirstWindow(), expected.firstWindow, 1e-4f * expected.firstWindow);
    EXPECT_NEAR (line.getSecondWindow(), expected.secondWindow, 1e-4f * expected.secondWindow);
}
} // namespace

TEST (PanoWranglerShiftLineTest, aNewLineHoldsItsLengthsFor44100AndClearedStorage)
{
    LineStorage storage;
    const PanoWranglerShiftLine line { storage.forLine (0) };

    // A new line holds 44.1 kHz lengths: windows of 441 and 882 samples (10 and 20 ms) and a span
    // of 220, which differs from the 661 that prepare (44100) gives.
    expectLengths (line, { 44100.0f, 44100, 220, 441.0f, 882.0f });
    EXPECT_FALSE (line.isTight());
    EXPECT_TRUE (line.getLinkedLines().isEmpty());

    const auto& delay = line.getDelayLine();
    EXPECT_EQ (delay.getSamples(), storage.forLine (0));
    // The delay length is 32768 whatever the rate, with a mask of length − 1.
    EXPECT_EQ (delay.getLength(), 32768);
    EXPECT_EQ (delay.getMask(), 32767);
    EXPECT_TRUE (std::all_of (delay.getSamples(), delay.getSamples() + delay.getLength(), [] (float s)
                              { return s == 0.0f; }));

    // A tight line's windows are a fifth of the normal ones: 88.2 and 176.4 samples, that is 2 and
    // 4 ms.
    const PanoWranglerShiftLine tightLine { storage.forLine (1), true };
    expectLengths (tightLine, { 44100.0f, 44100, 220, 88.2f, 176.4f });
    EXPECT_TRUE (tightLine.isTight());
}

TEST (PanoWranglerShiftLineTest, prepareSetsTheRateAndTheLengthsThatFollowFromIt)
{
    struct Case
    {
        double rate;
        bool tight;
        Lengths expected;
    };

    // The span is the rate × 0.015, truncated (44100 → 661.5 → 661, 22050 → 330.75 → 330, 88200.5
    // → 1323.0075 → 1323); the whole rate truncates 88200.5 to 88200; the windows are the rate /
    // 100 and / 50, or / 500 and / 250 when tight.
    const Case cases[] = {
        { 48000.0, false, { 48000.0f, 48000, 720, 480.0f, 960.0f } },
        { 48000.0, true, { 48000.0f, 48000, 720, 96.0f, 192.0f } },
        { 44100.0, false, { 44100.0f, 44100, 661, 441.0f, 882.0f } },
        { 44100.0, true, { 44100.0f, 44100, 661, 88.2f, 176.4f } },
        { 96000.0, false, { 96000.0f, 96000, 1440, 960.0f, 1920.0f } },
        { 22050.0, true, { 22050.0f, 22050, 330, 44.1f, 88.2f } },
        { 88200.5, false, { 88200.5f, 88200, 1323, 882.005f, 1764.01f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.tight ? " tight" : ""));

        LineStorage storage;
        PanoWranglerShiftLine line { storage.forLine (0), c.tight };
        line.prepare (c.rate);

        expectLengths (line, c.expected);
        EXPECT_EQ (line.isTight(), c.tight);
        EXPECT_EQ (line.getDelayLine().getLength(), 32768); // prepare leaves the storage alone
    }
}

TEST (PanoWranglerShiftLineTest, aRateThatIsNotPositiveIsIgnored)
{
    LineStorage storage;
    PanoWranglerShiftLine line { storage.forLine (0) };
    // The line is prepared at 48 kHz first, so an ignored rate shows up as 48 kHz lengths rather
    // than the 44.1 kHz defaults.
    line.prepare (48000.0);

    for (const auto rate : { 0.0, -48000.0 })
    {
        line.prepare (rate);
        expectLengths (line, { 48000.0f, 48000, 720, 480.0f, 960.0f });
    }
}

TEST (PanoWranglerShiftLineTest, linkingBothWaysLeavesEachLineWithTheOther)
{
    LineStorage storage;
    PanoWranglerShiftLine first { storage.forLine (0) }, second { storage.forLine (1) };
    // Links are made from both sides; the checks below show each line then holds exactly the
    // other, once.
    first.link (second);
    second.link (first);

    ASSERT_EQ (first.getLinkedLines().size(), 1);
    ASSERT_EQ (second.getLinkedLines().size(), 1);
    EXPECT_EQ (first.getLinkedLines()[0], &second);
    EXPECT_EQ (second.getLinkedLines()[0], &first);
}
