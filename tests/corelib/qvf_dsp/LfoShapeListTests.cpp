// The process-wide list of LFO shapes: one shared list, the six tables' telling points, and each
// table against the shape it is meant to be; the tables the program carries against the synthesis
// that the build ran to make them.
#include "qvf_dsp/LfoShapeList.h"
#include "qvf_dsp/LfoShapeSynthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
enum Shape
{
    sine,
    square,
    triangle,
    saw,
    softMotion,
    steadyThenMove
};

constexpr int cycle = 2048;
constexpr double twoPi = juce::MathConstants<double>::twoPi;

struct LfoShapeListTest : public ::testing::Test
{
    const float* points (Shape shape) const { return shapes->getShape (shape).getSamples(); }

    juce::SharedResourcePointer<LfoShapeList> shapes;
};
} // namespace

TEST_F (LfoShapeListTest, holdersShareOneListOfSixShapesInPanelOrder)
{
    const juce::SharedResourcePointer<LfoShapeList> secondHolder;
    EXPECT_EQ (&secondHolder.get(), &shapes.get());

    // Shown to the user and stored by index: names and order are frozen.
    const char* const names[] = { "Sine", "Square", "Triange", "Saw", "Soft Motion", "Steady Then Move" };

    ASSERT_EQ (shapes->size(), 6);

    for (int i = 0; i < shapes->size(); ++i)
        EXPECT_EQ (shapes->getShape (i).getName(), names[i]);
}

TEST_F (LfoShapeListTest, anIndexOutsideTheListGivesTheSilentNullTable)
{
    for (const auto index : { -1, 6, std::numeric_limits<int>::max() })
        EXPECT_EQ (&shapes->getShape (index), &LfoShapeList::Wavetable::getNull()) << index;
}

TEST_F (LfoShapeListTest, everyListReadsTheTablesStoredWithTheProgram)
{
    // A list of its own, as after the last holder has gone: making one copies and computes nothing.
    const LfoShapeList anotherList;

    for (int shape = 0; shape < shapes->size(); ++shape)
    {
        EXPECT_EQ (shapes->getShape (shape).getSamples(), qvf::lfoShapeTables[shape]) << shape;
        EXPECT_EQ (anotherList.getShape (shape).getSamples(), qvf::lfoShapeTables[shape]) << shape;
    }
}

TEST_F (LfoShapeListTest, theStoredTablesAreExactlyWhatTheSynthesisWorksOut)
{
    const auto worked = qvf::synthesiseLfoShapes();

    for (int shape = 0; shape < shapes->size(); ++shape)
    {
        SCOPED_TRACE (shapes->getShape (shape).getName());

        // Bit for bit: the stored points are read back from text the build wrote.
        for (int i = 0; i <= cycle; ++i)
            ASSERT_EQ (std::memcmp (&points ((Shape) shape)[i], &worked[(size_t) shape][(size_t) i], sizeof (float)), 0)
                << "point " << i << ": stored " << points ((Shape) shape)[i] << ", worked out " << worked[(size_t) shape][(size_t) i];
    }
}

TEST_F (LfoShapeListTest, everyTableHoldsItsTellingPoints)
{
    // Values of the shapes to four decimals, or as whole numbers where the shape passes exactly
    // through them. The band-limited shapes' ringing peaks at ±1 between points, so the points next
    // to a jump are held only to "1.0" (one decimal).
    constexpr double fourDecimals = 2e-4, oneDecimal = 0.05, exact = 1e-6;

    struct Case
    {
        Shape shape;
        int index;
        double value, tolerance;
    };

    const Case cases[] = {
        { sine, 0, 0.0, exact },
        { sine, 256, 0.7071, fourDecimals },
        { sine, 512, 1.0, exact },
        { sine, 1536, -1.0, exact },
        { sine, 2048, 0.0, exact },

        { square, 0, 0.2111, fourDecimals },
        { square, 1, 1.0, oneDecimal },
        { square, 2, 0.7668, fourDecimals },
        { square, 512, 0.8439, fourDecimals },
        { square, 1023, 1.0, oneDecimal },
        { square, 1024, -0.2111, fourDecimals },
        { square, 1025, -1.0, oneDecimal },
        { square, 1536, -0.8439, fourDecimals },
        { square, 2047, -1.0, oneDecimal },
        { square, 2048, 0.2111, fourDecimals },

        { triangle, 0, -1.0, exact },
        { triangle, 1, -0.9985, fourDecimals },
        { triangle, 256, -0.5002, fourDecimals },
        { triangle, 512, 0.0, exact },
        { triangle, 1024, 1.0, exact },
        { triangle, 1536, 0.0, exact },
        { triangle, 2048, -1.0, exact },

        { saw, 0, 0.2113, fourDecimals },
        { saw, 1, 1.0, oneDecimal },
        { saw, 2, 0.7658, fourDecimals },
        { saw, 256, 0.6332, fourDecimals },
        { saw, 512, 0.4223, fourDecimals },
        { saw, 1024, 0.0, exact },
        { saw, 1536, -0.4223, fourDecimals },
        { saw, 2047, -1.0, oneDecimal },
        { saw, 2048, 0.2113, fourDecimals },

        { softMotion, 0, 0.0, exact },
        { softMotion, 256, 1.0, exact },
        { softMotion, 512, 0.7071, fourDecimals },
        { softMotion, 768, 1.0, exact },
        { softMotion, 1024, 0.0, exact },
        { softMotion, 1280, -1.0, exact },
        { softMotion, 1536, -0.7071, fourDecimals },

        { steadyThenMove, 0, 0.0111, fourDecimals },
        { steadyThenMove, 512, 0.0022, fourDecimals },
        { steadyThenMove, 1024, -0.5722, fourDecimals },
        { steadyThenMove, 1025, -1.0, oneDecimal },
        { steadyThenMove, 1280, -0.4524, fourDecimals },
        { steadyThenMove, 1536, 0.0117, fourDecimals },
        { steadyThenMove, 1792, 0.4760, fourDecimals },
        { steadyThenMove, 2048, 0.0111, fourDecimals },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (points (c.shape)[c.index], c.value, c.tolerance)
            << shapes->getShape (c.shape).getName() << " point " << c.index;
}

TEST_F (LfoShapeListTest, everyTableClosesItsCycleWithAGuardPointAndStaysWithinPlusMinusOne)
{
    for (int shape = 0; shape < shapes->size(); ++shape)
    {
        const auto* t = points ((Shape) shape);
        SCOPED_TRACE (shapes->getShape (shape).getName());

        EXPECT_EQ (t[cycle], t[0]);

        float largest = 0.0f;

        for (int i = 0; i <= cycle; ++i)
            largest = std::max (largest, std::abs (t[i]));

        EXPECT_LE (largest, 1.0f);
        EXPECT_GE (largest, 0.98f); // each shape spans the full range
    }
}

TEST_F (LfoShapeListTest, theSmoothShapesFollowTheirFormulasAtEveryPoint)
{
    for (int i = 0; i <= cycle; ++i)
    {
        const auto theta = twoPi * i / cycle;
        ASSERT_NEAR (points (sine)[i], std::sin (theta), 1e-7) << i;
        ASSERT_NEAR (points (softMotion)[i], std::sqrt (2.0) / 4.0 * (3.0 * std::sin (theta) + std::sin (3.0 * theta)), 1e-7) << i;
    }
}

TEST_F (LfoShapeListTest, theBandLimitedShapesKeepTheirIdealFormAwayFromCornersAndJumps)
{
    // Ringing from a jump dies away with distance; a few dozen points on, these shapes are their
    // ideal forms: a flat square, a straight falling ramp, a triangle with corners barely rounded.
    constexpr int settled = 96;
    const auto* sq = points (square);
    const auto* sw = points (saw);
    const auto* tri = points (triangle);

    for (int i = 0; i < cycle; ++i)
    {
        const auto distanceToJump = std::min ({ i % 1024, 1024 - i % 1024 });

        if (distanceToJump >= settled)
        {
            ASSERT_NEAR (sq[i], i < 1024 ? 0.8439 : -0.8439, 0.004) << "square " << i;
        }

        if (std::min (i, cycle - i) >= settled)
        {
            ASSERT_NEAR (sw[i], 0.8446 * (1.0 - i / 1024.0), 0.004) << "saw " << i;
        }

        const auto idealTriangle = i <= 1024 ? -1.0 + i / 512.0 : 3.0 - i / 512.0;
        ASSERT_NEAR (tri[i], idealTriangle, 0.001) << "triangle " << i;
    }

    // Their symmetries: the square's second half mirrors its first and the triangle mirrors about
    // the middle, point for point. The saw mirrors about the middle too, but only to within the
    // trace of the highest harmonic that its jump sample leaves.
    for (int i = 0; i < 1024; ++i)
        ASSERT_NEAR (sq[i + 1024], -sq[i], 1e-6) << i;

    for (int i = 1; i < cycle; ++i)
    {
        ASSERT_NEAR (sw[cycle - i], -sw[i], 5e-4) << i;
        ASSERT_NEAR (tri[cycle - i], tri[i], 1e-6) << i;
    }
}

TEST_F (LfoShapeListTest, steadyThenMoveHoldsThenFallsAndRisesInAStraightLine)
{
    const auto* t = points (steadyThenMove);

    // Steady about 0.002 through the first half, away from the ringing of the wrap and the fall.
    for (int i = 64; i < 1024 - 64; ++i)
        ASSERT_NEAR (t[i], 0.002, 0.0025) << i;

    // Once the fall's ringing has settled, a straight rise up to near the end.
    const auto slope = (t[1792] - t[1280]) / 512.0f;

    for (int i = 1200; i < 1990; ++i)
        ASSERT_NEAR (t[i], t[1280] + slope * (float) (i - 1280), 0.0015) << i;

    // Its top comes shortly before the wrap, about 0.9 up.
    const auto top = std::max_element (t + 1900, t + cycle);
    EXPECT_GT (top - t, 2000);
    EXPECT_NEAR (*top, 0.92, 0.05);
}
