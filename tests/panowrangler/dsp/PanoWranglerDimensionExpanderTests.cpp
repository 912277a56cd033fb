// The dimension expander as the engine builds it: size, taps, filters and ring.
#include "panowrangler/dsp/BilinearLowPass.h"
#include "panowrangler/dsp/PanoWranglerDimensionExpander.h"

#include "qvf_core/ZeroedPageBuffer.h"

#include <gtest/gtest.h>

namespace
{
/** An expander with its ring's storage, as the engine gives it. */
struct ExpanderWithStorage
{
    // The storage is declared first, so it is built before the expander that takes its sample
    // pointer.
    qvf::ZeroedPageBuffer storage { PanoWranglerDimensionExpander::numStorageSamples };
    const PanoWranglerDimensionExpander expander { storage.getSamples() };
};
} // namespace

TEST (PanoWranglerDimensionExpanderTest, oneUpdateFromSizeOneGivesSize1_0045AndFiveTaps)
{
    const ExpanderWithStorage built;
    const auto& expander = built.expander;

    // One update from a starting size of 1 leaves the size at 1.0045.
    EXPECT_NEAR (expander.getSize(), 1.0045f, 1e-6f);

    // Taps at 1, 1.18, 1.39, 1.64 and 1.87 ms of 44.1 kHz times the size, truncated; the inner
    // three weighted by 0.9995 · 1 - 0.995 = 0.0045.
    constexpr float w = 0.0045f;
    // Each delay is milliseconds × 44.1 × 1.0045, truncated: 1 ms gives 44.298 → 44, 1.18 ms gives
    // 52.27 → 52, 1.87 ms gives 82.84 → 82; the outer taps at 44 and 72 carry full, opposite
    // gains.
    const PanoWranglerDimensionExpander::Tap expected[] = {
        { -1.0f, 1.0f, 44 },
        { w, -w, 52 },
        { -w, w, 61 },
        { 1.0f, -1.0f, 72 },
        { -w, w, 82 },
    };

    const auto& taps = expander.getTaps();
    // The loop below indexes the expected table by the taps' count, so a count mismatch must stop
    // the test here.
    ASSERT_EQ (taps.size(), (int) std::size (expected));

    for (int i = 0; i < taps.size(); ++i)
    {
        SCOPED_TRACE ("tap " + juce::String (i + 1));
        EXPECT_NEAR (taps[i].gainLeft, expected[i].gainLeft, 1e-6f);
        EXPECT_NEAR (taps[i].gainRight, expected[i].gainRight, 1e-6f);
        EXPECT_EQ (taps[i].delay, expected[i].delay);
    }
}

TEST (PanoWranglerDimensionExpanderTest, bothChannelsLowPassAt1kHzForTheDesignRateWithClearHistory)
{
    const ExpanderWithStorage built;
    const auto& expander = built.expander;

    for (const auto channel : { 0, 1 })
    {
        SCOPED_TRACE ("channel " + juce::String (channel));
        const auto& filter = expander.getFilter (channel);
        const auto& c = filter.getCoefficients();

        // 1 000 Hz, Q 0.5 at 44 100 Hz.
        panowrangler::test::expectCoefficientsNear (c, panowrangler::test::bilinearLowPass (44100.0, 1000.0, 0.5), 4e-7);

        const auto& h = filter.getHistory();
        EXPECT_EQ (h.x1, 0.0f);
        EXPECT_EQ (h.x2, 0.0f);
        EXPECT_EQ (h.y1, 0.0f);
        EXPECT_EQ (h.y2, 0.0f);
    }

    // Each channel has its own filter object, so the two channels keep separate histories.
    EXPECT_NE (&expander.getFilter (0), &expander.getFilter (1));
}

TEST (PanoWranglerDimensionExpanderTest, itsRingIsTwoClearedChannelsOf65536)
{
    const ExpanderWithStorage built;
    const auto& expander = built.expander;
    const auto& ring = expander.getRing();

    // The ring's left channel starts at the storage the expander was given, so its ring lives in
    // the caller's pages.
    EXPECT_EQ (ring.getChannel (0), built.storage.getSamples());
    EXPECT_EQ (ring.getLength(), 65536);
    // 65536 is a power of two and the mask is length − 1.
    EXPECT_EQ (ring.getMask(), 65535);

    for (const auto channel : { 0, 1 })
    {
        const auto* samples = ring.getChannel (channel);
        EXPECT_TRUE (std::all_of (samples, samples + ring.getLength(), [] (float s)
                                  { return s == 0.0f; }));
    }
}
