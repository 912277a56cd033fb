#include "qvf_dsp/LfoShapeSynthesis.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace qvf
{
namespace
{
using Spectrum = std::vector<std::complex<double>>;

constexpr int tableSize = lfoShapeCycle;
constexpr double twoPi = 6.283185307179586476925286766559;

// The shapes with corners or jumps are band-limited: a plain cycle is sampled this many times finer
// than the table, keeps its harmonics up to the table's Nyquist (no DC), and is scaled so that its
// ringing peaks at exactly ±1, which happens between the table's points. The plain cycle's sample on
// a jump is the value after it, so the table's point on a jump sits a quarter of the way from the
// jump's midpoint towards that value (the square's 0.2111 at point 0).
constexpr int oversampling = 4;
constexpr int fineSize = tableSize * oversampling;
constexpr int highestHarmonic = tableSize / 2;

// The rotations of a radix-2 transform of fineSize points, each stage's taken once for all the
// transforms of the list (working them out again for every transform was most of its cost).
class Twiddles
{
public:
    explicit Twiddles (bool inverse)
    {
        factors.reserve ((std::size_t) fineSize);

        for (std::size_t length = 2; length <= (std::size_t) fineSize; length <<= 1)
        {
            const auto step = (inverse ? twoPi : -twoPi) / (double) length;

            for (std::size_t k = 0; k < length / 2; ++k)
                factors.push_back (std::polar (1.0, step * (double) k));
        }
    }

    /** The stage of this length starts after the halves of all the shorter ones. */
    const std::complex<double>* forLength (std::size_t length) const noexcept { return factors.data() + length / 2 - 1; }

private:
    std::vector<std::complex<double>> factors;
};

struct Transforms
{
    Twiddles forward { false }, inverse { true };
};

// In-place radix-2 transform of fineSize points; the inverse is left unscaled.
void transform (Spectrum& data, const Twiddles& twiddles)
{
    const auto n = data.size();
    assert (n == (std::size_t) fineSize);

    for (std::size_t i = 1, j = 0; i < n; ++i)
    {
        auto bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (std::size_t length = 2; length <= n; length <<= 1)
    {
        const auto half = length / 2;
        const auto* stage = twiddles.forLength (length);

        for (std::size_t k = 0; k < half; ++k)
        {
            const auto twiddle = stage[k];

            for (std::size_t start = 0; start < n; start += length)
            {
                const auto even = data[start + k];
                const auto odd = data[start + k + half] * twiddle;
                data[start + k] = even + odd;
                data[start + k + half] = even - odd;
            }
        }
    }
}

// The band-limited cycle at any phase (0 to 1), between the sampled points too.
double valueAt (const Spectrum& spectrum, double phase)
{
    const auto rotation = std::polar (1.0, twoPi * phase);
    auto turn = rotation;
    double sum = 0.0;

    for (int k = 1; k <= highestHarmonic; ++k)
    {
        sum += (spectrum[(std::size_t) k] * turn).real();
        turn *= rotation;
    }

    return 2.0 * sum / fineSize;
}

// The largest magnitude of the band-limited cycle: found on the fine grid, then refined by a
// golden-section search between the grid's neighbours, where the magnitude has a single peak.
double peakMagnitude (const Spectrum& spectrum, const std::vector<double>& fine)
{
    std::size_t best = 0;

    for (std::size_t n = 1; n < fine.size(); ++n)
        if (std::abs (fine[n]) > std::abs (fine[best]))
            best = n;

    const auto magnitude = [&spectrum] (double phase)
    { return std::abs (valueAt (spectrum, phase)); };
    const auto ratio = (std::sqrt (5.0) - 1.0) / 2.0;
    auto low = ((double) best - 1.0) / fineSize;
    auto high = ((double) best + 1.0) / fineSize;
    auto left = high - ratio * (high - low);
    auto right = low + ratio * (high - low);
    auto atLeft = magnitude (left);
    auto atRight = magnitude (right);

    for (int iteration = 0; iteration < 48; ++iteration)
    {
        if (atLeft < atRight)
        {
            low = left;
            left = right;
            atLeft = atRight;
            right = low + ratio * (high - low);
            atRight = magnitude (right);
        }
        else
        {
            high = right;
            right = left;
            atRight = atLeft;
            left = high - ratio * (high - low);
            atLeft = magnitude (left);
        }
    }

    return std::max ({ std::abs (fine[best]), atLeft, atRight });
}

void closeCycle (LfoShapePoints& points)
{
    points[(std::size_t) tableSize] = points[0];
}

// For smooth shapes: the formula at θ = 2πi/2048.
template <typename Formula>
LfoShapePoints fromFormula (Formula formula)
{
    LfoShapePoints points {};

    for (int i = 0; i < tableSize; ++i)
        points[(std::size_t) i] = (float) formula (twoPi * i / tableSize);

    closeCycle (points);
    return points;
}

// For shapes with corners or jumps: the plain cycle (phase 0 to 1) band-limited and scaled to ±1.
template <typename PlainCycle>
LfoShapePoints bandLimited (PlainCycle plainCycle, const Transforms& transforms)
{
    Spectrum spectrum ((std::size_t) fineSize);

    for (int n = 0; n < fineSize; ++n)
        spectrum[(std::size_t) n] = plainCycle ((double) n / fineSize);

    transform (spectrum, transforms.forward);

    spectrum[0] = 0.0;

    for (int k = highestHarmonic + 1; k < fineSize - highestHarmonic; ++k)
        spectrum[(std::size_t) k] = 0.0;

    auto inverse = spectrum;
    transform (inverse, transforms.inverse);

    std::vector<double> fine ((std::size_t) fineSize);

    for (int n = 0; n < fineSize; ++n)
        fine[(std::size_t) n] = inverse[(std::size_t) n].real() / fineSize;

    const auto peak = peakMagnitude (spectrum, fine);
    LfoShapePoints points {};

    for (int i = 0; i < tableSize; ++i)
        points[(std::size_t) i] = (float) (fine[(std::size_t) (i * oversampling)] / peak);

    closeCycle (points);
    return points;
}

double sine (double theta)
{
    return std::sin (theta);
}

double softMotion (double theta)
{
    return std::sqrt (2.0) / 4.0 * (3.0 * std::sin (theta) + std::sin (3.0 * theta));
}

double plainSquare (double phase)
{
    return phase < 0.5 ? 1.0 : -1.0;
}

double plainTriangle (double phase)
{
    return phase < 0.5 ? -1.0 + 4.0 * phase : 3.0 - 4.0 * phase;
}

double plainFallingSaw (double phase)
{
    return 1.0 - 2.0 * phase;
}

// Level through the first half, a drop to the bottom at the middle, a straight rise to the top
// shortly before the end, and a quick return to a level near the first at the wrap.
double plainSteadyThenMove (double phase)
{
    constexpr double steadyLevel = 0.00165;
    constexpr double riseTop = 0.9629;
    constexpr double riseEnd = 0.98493;
    constexpr double wrapLevel = 0.0199;

    if (phase < 0.5)
        return steadyLevel;

    if (phase < riseEnd)
        return -1.0 + (riseTop + 1.0) * (phase - 0.5) / (riseEnd - 0.5);

    return riseTop + (wrapLevel - riseTop) * (phase - riseEnd) / (1.0 - riseEnd);
}
} // namespace

std::array<LfoShapePoints, lfoShapeCount> synthesiseLfoShapes()
{
    const Transforms transforms;

    return { fromFormula (sine),
             bandLimited (plainSquare, transforms),
             bandLimited (plainTriangle, transforms),
             bandLimited (plainFallingSaw, transforms),
             fromFormula (softMotion),
             bandLimited (plainSteadyThenMove, transforms) };
}
} // namespace qvf
