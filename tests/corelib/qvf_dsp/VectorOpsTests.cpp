/*
 * Checks qvf::VectorOps against the standard library. squareRoot must match std::sqrt bit for bit
 * on zero, denormal, extreme and a thousand random values, at several start offsets. scale by -1
 * must negate exactly in place, and clear must leave every element zero.
 */
#include "qvf_dsp/VectorOps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
bool sameBits (float a, float b)
{
    // memcmp compares bit patterns, so two values that compare equal as floats but differ in their
    // bits count as a mismatch.
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

TEST (VectorOps, squareRootIsBitForBitTheExactRootAtEveryPositionOfTheArray)
{
    std::vector<float> values { 0.0f, 1.0f, 0.5f, 2.0f, 1.0e-6f, 1.49011612e-06f, 0.99999851f, 3.0f,
                                std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                                std::numeric_limits<float>::max(), 0.25f, 0.75f };
    // The fixed seed makes the random values the same on every run.
    juce::Random random (1);

    for (int i = 0; i < 1000; ++i)
        values.push_back (random.nextFloat() * std::pow (10.0f, (float) random.nextInt ({ -30, 30 })));

    // Odd lengths and offsets put every value into the vector part and the scalar tail.
    for (int offset = 0; offset < 4; ++offset)
    {
        // Starting 0 to 3 elements in shifts both the alignment of the input and which values land
        // in the scalar tail.
        const auto count = (int) values.size() - offset;
        std::vector<float> roots ((size_t) count);
        qvf::VectorOps::squareRoot (roots.data(), values.data() + offset, count);

        for (int i = 0; i < count; ++i)
            ASSERT_TRUE (sameBits (roots[(size_t) i], std::sqrt (values[(size_t) (i + offset)])))
                << "sqrt of " << values[(size_t) (i + offset)];
    }

    float zero = 0.0f;
    // The output is the input here, so this covers a one-element in-place call.
    qvf::VectorOps::squareRoot (&zero, &zero, 1);
    EXPECT_TRUE (sameBits (zero, 0.0f));
}

TEST (VectorOps, scaleByMinusOneInvertsExactlyInPlaceAndClearZeroes)
{
    std::vector<float> values { 0.1f, -0.7f, 1.0f, 3.5e-20f, -2.0f };
    const auto original = values;
    qvf::VectorOps::scale (values.data(), values.data(), -1.0f, (int) values.size());

    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ (values[i], -original[i]);

    qvf::VectorOps::clear (values.data(), (int) values.size());
    EXPECT_EQ (values, std::vector<float> (values.size(), 0.0f));
}
} // namespace
