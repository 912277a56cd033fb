// The process-wide memo of results by text: kept results, and the bounds on what it keeps.
#include "qvf_plugin/store/TextKeyedCache.h"

#include <gtest/gtest.h>

using qvf::TextKeyedCache;

TEST (TextKeyedCache, keepsResultsUpToItsBoundsAndComputesTheRestEachTime)
{
    TextKeyedCache<juce::String> cache (2, 8);
    int computed = 0;
    const auto upper = [&computed] (const juce::String& text)
    {
        ++computed;
        return text.toUpperCase();
    };

    struct Case
    {
        const char* text;
        int computedAfter; // both asks
    };

    // A text longer than 8 is not kept even while there is room; one of 8 is. "exactly8" and "a"
    // fill it, and "c" finds it full.
    const Case cases[] = { { "longer than 8", 2 }, { "exactly8", 3 }, { "a", 4 }, { "exactly8", 4 }, { "c", 6 }, { "a", 6 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (cache.get (c.text, upper), juce::String (c.text).toUpperCase()) << c.text;
        EXPECT_EQ (cache.get (c.text, upper), juce::String (c.text).toUpperCase()) << c.text;
        EXPECT_EQ (computed, c.computedAfter) << c.text;
    }
}
