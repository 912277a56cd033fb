// The tempo-division table the LFO's rate knob offers: its rows in order and their lengths.
#include "qvf_dsp/TempoSyncDivision.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

using qvf::TempoSyncDivision;

namespace
{
// The length in quarter-note beats that a division's name spells: "n/d" is n/d of a whole note,
// a plain number that many whole notes, and a whole note is four beats.
double beatsSpelledBy (const juce::String& name)
{
    if (name.contains ("/"))
        return 4.0 * name.upToFirstOccurrenceOf ("/", false, false).getDoubleValue()
               / name.fromFirstOccurrenceOf ("/", false, false).getDoubleValue();

    return 4.0 * name.getDoubleValue();
}
} // namespace

TEST (TempoSyncDivisionTest, theTableHoldsTwentyFiveRowsInKnobOrder)
{
    // The knob's index is stored, so these positions are frozen.
    const char* const names[] = { "1/128", "1/96", "1/64", "1/48", "1/32", "1/24", "1/16",
                                  "1/12", "1/8", "1/6", "3/16", "1/4", "5/16", "1/3",
                                  "3/8", "1/2", "3/4", "1", "1.5", "2", "3",
                                  "4", "6", "8", "16" };

    ASSERT_EQ (TempoSyncDivision::getNumDivisions(), (int) std::size (names));

    for (int i = 0; i < TempoSyncDivision::getNumDivisions(); ++i)
        EXPECT_STREQ (TempoSyncDivision::get (i).name, names[i]) << "row " << i;
}

TEST (TempoSyncDivisionTest, everyRowLastsFourBeatsPerWholeNoteItsNameSpells)
{
    for (int i = 0; i < TempoSyncDivision::getNumDivisions(); ++i)
    {
        const auto& row = TempoSyncDivision::get (i);
        EXPECT_NEAR (row.beats, beatsSpelledBy (row.name), 1e-10) << row.name;
    }

    // The two longest rows hold what their names spell: 8 and 16 whole notes.
    EXPECT_EQ (TempoSyncDivision::get (23).beats, 32.0);
    EXPECT_EQ (TempoSyncDivision::get (24).beats, 64.0);
}

TEST (TempoSyncDivisionTest, anIndexOutsideTheTableGivesTheNearestRow)
{
    const auto last = TempoSyncDivision::getNumDivisions() - 1;

    const std::pair<int, int> cases[] = { { -1, 0 }, { std::numeric_limits<int>::min(), 0 }, { last + 1, last }, { std::numeric_limits<int>::max(), last } };

    for (const auto& [index, expected] : cases)
        EXPECT_EQ (&TempoSyncDivision::get (index), &TempoSyncDivision::get (expected)) << index;
}
