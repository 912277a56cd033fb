// Cleared float storage taken as fresh pages: zero, writable, and no page in memory until written,
// even where the heap holds dirty memory of the same size.
#include "qvf_core/ZeroedPageBuffer.h"

#include "support/HeapAndPages.h"

#include <gtest/gtest.h>

#include <algorithm>

using qvf::test::countResidentPages;

TEST (ZeroedPageBufferTest, storageReadsClearedAndTakesAPageOnlyWhereWritten)
{
    // One sample, less than a page, the engine's delay lines and the expander's ring, and a length
    // that ends inside a page.
    for (const auto length : { 1, 1000, 16384, 65536, 65537 })
    {
        qvf::test::dirtyTheHeapFor (length);
        qvf::ZeroedPageBuffer buffer { length };
        const auto bytes = (size_t) length * sizeof (float);

        ASSERT_EQ (buffer.getNumSamples(), length);
        ASSERT_NE (buffer.getSamples(), nullptr);
        EXPECT_EQ (countResidentPages (buffer.getSamples(), bytes), 0) << length;

        // Written before anything is read: a read maps the system's zero page, which counts too.
        buffer.getSamples()[length - 1] = 0.25f;
        EXPECT_EQ (countResidentPages (buffer.getSamples(), bytes), 1) << length;

        EXPECT_TRUE (std::all_of (buffer.getSamples(), buffer.getSamples() + length - 1, [] (float s)
                                  { return s == 0.0f; }))
            << length;
        EXPECT_EQ (buffer.getSamples()[length - 1], 0.25f);
    }
}

TEST (ZeroedPageBufferTest, noLengthHoldsNothing)
{
    for (const auto length : { 0, -1 })
    {
        const qvf::ZeroedPageBuffer buffer { length };
        EXPECT_EQ (buffer.getNumSamples(), 0);
        EXPECT_EQ (buffer.getSamples(), nullptr);
    }
}
