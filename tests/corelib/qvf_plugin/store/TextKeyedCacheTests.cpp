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

    // "a" and "b" fill it; "c" finds it full and a long text is never kept.
    const Case cases[] = { { "a", 1 }, { "b", 2 }, { "a", 2 }, { "c", 4 }, { "longer than 8", 6 }, { "b", 6 } };

    for (const auto& c : cases)
    {
        EXPECT_EQ (cache.get (c.text, upper), juce::String (c.text).toUpperCase()) << c.text;
        EXPECT_EQ (cache.get (c.text, upper), juce::String (c.text).toUpperCase()) << c.text;
        EXPECT_EQ (computed, c.computedAfter) << c.text;
    }
}
