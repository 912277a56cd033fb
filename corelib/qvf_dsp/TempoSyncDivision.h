#pragma once

namespace qvf
{
/** One row of the process-wide table of tempo divisions a tempo-synced LFO offers: the name the
    rate knob shows and the division's length in quarter-note beats.

    The table is constant data, complete before any code runs, so every thread may read it without
    a lock. A knob's index is stored in presets, so the rows keep their order. */
struct TempoSyncDivision
{
    const char* name;
    double beats;

    /** The number of rows (25). */
    static int getNumDivisions() noexcept;

    /** The row at an index. An index outside the table (a damaged preset, say) gives the nearest
        row, never a read past the table. */
    static const TempoSyncDivision& get (int index) noexcept;
};
} // namespace qvf
