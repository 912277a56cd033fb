/*
 * Checks ParameterRepresentation on its own, building each one through its constructor (index,
 * name, suffix, minimum, maximum, default, skew). The tests cover its text, which must match the C
 * library's "%g" plus the suffix, the range it caches, its skewed mapping between plain values and
 * 0..1, and its clamp. normalise clamps only below the minimum, and denormalise does not clamp at
 * all, so clampToRange is what holds a plain value within the limits.
 */
#include "qvf_plugin/store/ParameterRepresentation.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace
{
using qvf::ParameterRepresentation;

// The C library's "%g" is the same general notation (six significant digits, exponent form below
// 1e-4 and from 1e6) that the host's parameter text must follow, so it serves as the oracle.
std::string generalNotation (double value)
{
    char buffer[64];
    // 64 bytes is far more than "%g" of any double needs, so the text is never cut short.
    std::snprintf (buffer, sizeof (buffer), "%g", value);
    return buffer;
}

TEST (ParameterRepresentation, textFollowsGeneralNotationWithSuffix)
{
    // The values sit on both sides of the switches to exponent form: 0.0001f and 999999 print in
    // fixed form, while 0.00001f and 1234567 print with an exponent.
    const float values[] = { 1.0f, 0.5f, 1.0f / 3.0f, 1234567.0f, 1.5f, 0.0f, -1.0f, 0.0001f, 0.00001f,
                             123456.0f, 999999.0f, -2.75f, 3.0f, 1.0e20f, 0.1f };

    for (const auto* suffix : { "", " dB" })
    {
        // The limits are -1..1 while the values reach 1e20, so the text must follow the value
        // unclamped, and an empty suffix must add nothing.
        const ParameterRepresentation r (0, "Test", suffix, -1.0f, 1.0f, 0.0f, 1.0f);

        for (auto v : values)
            EXPECT_EQ (r.getText (v).toStdString(), generalNotation (v) + suffix) << "value " << v;
    }
}

TEST (ParameterRepresentation, numbersShowAtMostSixSignificantDigits)
{
    const ParameterRepresentation r (0, "Test", {}, 0.0f, 3.0f, 1.0f, 1.0f);

    // 1/3 keeps six digits, giving "0.333333"; 1234567 rounds to 1.23457 and takes the exponent
    // form because it is at least 1e6.
    const std::pair<float, const char*> cases[] = {
        { 1.0f, "1" },
        { 0.5f, "0.5" },
        { 1.0f / 3.0f, "0.333333" },
        { 1234567.0f, "1.23457e+06" },
        { 1.5f, "1.5" },
        { 0.0f, "0" },
        { -1.0f, "-1" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (r.getText (value), juce::String (text)) << "value " << value;
}

TEST (ParameterRepresentation, rangeIsComputedOnceFromTheLimits)
{
    const ParameterRepresentation r (2, "Stereo Pan", {}, -1.0f, 1.0f, 0.0f, 1.0f);
    // The range is maximum minus minimum: 1 - (-1) = 2.
    EXPECT_EQ (r.range, 2.0f);
    EXPECT_EQ (r.index, 2);
    EXPECT_EQ (r.name, "Stereo Pan");
}

TEST (ParameterRepresentation, normaliseMapsLinearlyWithoutUpperClamp)
{
    const ParameterRepresentation width (0, "Stereo Width", {}, 0.0f, 3.0f, 1.0f, 1.0f);

    // The fraction is (plain - minimum) / range, so 1 on 0..3 gives 1/3 and 4.5 gives 4.5 / 3 =
    // 1.5; NaN maps to 0, like a value below the minimum.
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f },
        { 1.0f, 1.0f / 3.0f },
        { 1.5f, 0.5f },
        { 3.0f, 1.0f },
        { -1.0f, 0.0f }, // below the minimum: 0
        { 4.5f, 1.5f },  // above the maximum: no clamp
        { std::nanf (""), 0.0f },
    };

    for (const auto& [plain, expected] : cases)
        EXPECT_FLOAT_EQ (width.normalise (plain), expected) << "plain " << plain;
}

TEST (ParameterRepresentation, skewedMappingRoundTrips)
{
    const ParameterRepresentation r (0, "Skewed", {}, 10.0f, 110.0f, 10.0f, 2.0f);

    // normalise takes the fraction (60 - 10) / 100 = 0.5 and raises it to the skew of 2;
    // denormalise undoes this and returns 60.
    EXPECT_FLOAT_EQ (r.normalise (60.0f), 0.25f); // (0.5)^2
    EXPECT_FLOAT_EQ (r.denormalise (0.25f), 60.0f);

    // The tolerance absorbs float rounding through the power and its inverse.
    for (float v = 0.05f; v <= 1.0f; v += 0.05f)
        EXPECT_NEAR (r.normalise (r.denormalise (v)), v, 1.0e-5f);
}

TEST (ParameterRepresentation, denormaliseDoesNotClamp)
{
    const ParameterRepresentation rotation (1, "Stereo Rotation", {}, -1.0f, 1.0f, 0.0f, 1.0f);

    EXPECT_FLOAT_EQ (rotation.denormalise (0.0f), -1.0f);
    EXPECT_FLOAT_EQ (rotation.denormalise (0.5f), 0.0f);
    EXPECT_FLOAT_EQ (rotation.denormalise (1.0f), 1.0f);
    // The result is minimum + fraction * range: -1 + (-0.5) * 2 = -2, which lies below the minimum
    // and is kept.
    EXPECT_FLOAT_EQ (rotation.denormalise (-0.5f), -2.0f);
}

TEST (ParameterRepresentation, clampLimitsToTheRange)
{
    const ParameterRepresentation pan (2, "Stereo Pan", {}, -1.0f, 1.0f, 0.0f, 1.0f);

    // A value beyond either limit becomes that limit, and one inside the limits passes unchanged.
    EXPECT_EQ (pan.clampToRange (2.0f), 1.0f);
    EXPECT_EQ (pan.clampToRange (-3.0f), -1.0f);
    EXPECT_EQ (pan.clampToRange (0.25f), 0.25f);
}
} // namespace
