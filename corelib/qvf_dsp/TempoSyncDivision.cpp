/*
 * Holds the constant table of tempo divisions, sorted from the shortest ("1/128", 0.03125 beats)
 * to the longest ("16", 64 beats), and looks rows up by index, pulling any index into the table.
 */
#include "qvf_dsp/TempoSyncDivision.h"

#include <juce_core/juce_core.h>

#include <array>

namespace qvf
{
namespace
{
// A note value of n/d lasts 4·n/d quarter notes; "1" is a whole note, "16" sixteen of them.
constexpr std::array<TempoSyncDivision, 25> divisions { {
    { "1/128", 4.0 / 128.0 },
    { "1/96", 4.0 / 96.0 },
    { "1/64", 4.0 / 64.0 },
    { "1/48", 4.0 / 48.0 },
    { "1/32", 4.0 / 32.0 },
    { "1/24", 4.0 / 24.0 },
    { "1/16", 4.0 / 16.0 },
    { "1/12", 4.0 / 12.0 },
    { "1/8", 4.0 / 8.0 },
    { "1/6", 4.0 / 6.0 },
    { "3/16", 4.0 * 3.0 / 16.0 },
    { "1/4", 4.0 / 4.0 },
    { "5/16", 4.0 * 5.0 / 16.0 },
    { "1/3", 4.0 / 3.0 },
    { "3/8", 4.0 * 3.0 / 8.0 },
    { "1/2", 4.0 / 2.0 },
    { "3/4", 4.0 * 3.0 / 4.0 },
    { "1", 4.0 },
    { "1.5", 4.0 * 1.5 },
    { "2", 4.0 * 2.0 },
    { "3", 4.0 * 3.0 },
    { "4", 4.0 * 4.0 },
    { "6", 4.0 * 6.0 },
    { "8", 4.0 * 8.0 },
    { "16", 4.0 * 16.0 },
} };
} // namespace

int TempoSyncDivision::getNumDivisions() noexcept
{
    return (int) divisions.size();
}

const TempoSyncDivision& TempoSyncDivision::get (int index) noexcept
{
    // jlimit clamps the index into 0..24, so index -3 reads row 0 ("1/128") and index 40 reads row
    // 24 ("16"); no lookup reads past the array.
    return divisions[(size_t) juce::jlimit (0, getNumDivisions() - 1, index)];
}
} // namespace qvf
