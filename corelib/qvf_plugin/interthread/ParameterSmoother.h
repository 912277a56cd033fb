#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace qvf
{
class ParameterRepresentation;

/** One smoothed value per host parameter, for the audio engine.

    The parameter database owns the smoother and the targets; it adds one entry per parameter, in
    parameter-index order, before the engine exists, and hands the engine a pointer. From then on
    only the audio thread moves the smoothed values and the sample counter. Targets are written by
    the host's threads and read here with relaxed atomic loads: no lock on either side.

    Each sample moves a value 1 % of the way to its target:
        value = 0.99 * value + 0.00999999 * target
    whatever the sample rate. Because the two factors add up to just under 1, a value settles a
    few millionths short of its target, at settlingPoint = target * 0.00999999 / (1 - 0.99).

    The recurrence is followed in closed form, n samples after a target was read:
        value = settlingPoint + (start - settlingPoint) * 0.99^n
    with the distance from the settling point kept in double precision and re-anchored at the
    start of every run of samples, so no sample waits for the one before and the values stay
    within a few units in the last place of the recurrence worked in double precision. A value
    that one single-precision step of the recurrence would leave where it is (a value restored at
    its target, say) is at rest and stays exactly as it is; a moving value comes to rest once it
    is indistinguishable from its settling point. Nothing here resets a value: it carries across
    blocks, bypassed blocks and prepares. */
class ParameterSmoother
{
public:
    static constexpr float retention = 0.99f;
    static constexpr float approach = 0.00999999f;

    /** The longest run advanceRun computes from one anchor. */
    static constexpr int maxRunLength = 64;

    struct Entry
    {
        /** The parameter's representation; not owned (the database's list holds it). */
        ParameterRepresentation* representation = nullptr;
        /** The target in plain units, owned by the database and written by the host's threads. */
        std::atomic<float>* target = nullptr;
        /** The running smoothed value, rounded to single precision at the end of each run. */
        float value = 0.0f;
        /** Written together with value; this is what the engine reads. */
        float valueCopy = 0.0f;
    };

    /** One entry's values over a run of samples, as a point and each sample's offset from it:
        sample n's value is settlingPoint + offsets[n]. Kept apart so that a caller who needs a
        value's distance from a fixed point (the root of almost nothing near the end of a range)
        has it to full precision. */
    struct Run
    {
        /** maxRunLength floats, owned by the caller. */
        float* offsets = nullptr;
        /** Where the value is heading; for a value at rest, the value itself. */
        double settlingPoint = 0.0;
    };

    ParameterSmoother() = default;

    /** Message thread, before the engine runs: appends the entry for the next parameter index,
        starting at initialValue so the first block continues from the restored setting. */
    void addEntry (ParameterRepresentation* representation, std::atomic<float>* target, float initialValue);

    /** Any thread once the entries are complete (their number never changes afterwards). */
    int getNumEntries() const noexcept { return (int) entries.size(); }

    /** Audio thread, or any thread while no block runs. */
    const Entry& getEntry (int index) const noexcept;

    /** Audio thread: the smoothed value after the last sample advanced (the entry's copy). */
    float getValue (int index) const noexcept { return entries[(std::size_t) index].valueCopy; }

    /** Audio thread: where the entry's value is heading, or for a value at rest the value itself,
        in double precision. */
    double getSettlingPoint (int index) const noexcept { return motions[(std::size_t) index].settlingPoint; }

    /** Audio thread: reads every target once and advances every entry by numSamples samples
        (1 to maxRunLength).

        Returns false, writing nothing, when every value is at rest: every sample of the run then
        carries getSettlingPoint (entry), which equals getValue (entry). Otherwise fills one Run per
        entry, in entry order (all zero offsets for an entry at rest), and returns true. */
    bool advanceRun (Run* runs, int numSamples) noexcept;

    /** Audio thread: the samples processed in the current block. The engine sets it to 0 at the
        start of a block and adds the block length at the end. */
    void resetSampleCounter() noexcept { sampleCounter = 0; }
    void addToSampleCounter (int numSamples) noexcept { sampleCounter += numSamples; }
    int getSampleCounter() const noexcept { return sampleCounter; }

private:
    /** How an entry's value moves: value = settlingPoint + distance, distance shrinking by 0.99
        per sample until it is 0 (at rest). */
    struct Motion
    {
        double settlingPoint = 0.0;
        double distance = 0.0;
        /** The target the motion heads for; NaN until the first run reads one. */
        float target = 0.0f;
    };

    void follow (Entry& entry, Motion& motion) noexcept;

    std::vector<Entry> entries;
    std::vector<Motion> motions;
    int sampleCounter = 0;
};
} // namespace qvf
