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
    in single precision, whatever the sample rate. Because the two factors add up to just under 1,
    a value settles a few millionths short of its target. Nothing here resets a value: it carries
    across blocks, bypassed blocks and prepares. */
class ParameterSmoother
{
public:
    static constexpr float retention = 0.99f;
    static constexpr float approach = 0.00999999f;

    struct Entry
    {
        /** The parameter's representation; not owned (the database's list holds it). */
        ParameterRepresentation* representation = nullptr;
        /** The target in plain units, owned by the database and written by the host's threads. */
        std::atomic<float>* target = nullptr;
        /** The running smoothed value. */
        float value = 0.0f;
        /** Written together with value; this is what the engine reads. */
        float valueCopy = 0.0f;
    };

    ParameterSmoother() = default;

    /** Message thread, before the engine runs: appends the entry for the next parameter index,
        starting at initialValue so the first block continues from the restored setting. */
    void addEntry (ParameterRepresentation* representation, std::atomic<float>* target, float initialValue);

    /** Any thread once the entries are complete (their number never changes afterwards). */
    int getNumEntries() const noexcept { return (int) entries.size(); }

    /** Audio thread, or any thread while no block runs. */
    const Entry& getEntry (int index) const noexcept;

    /** Audio thread: the smoothed value the engine uses for this sample (the entry's copy). */
    float getValue (int index) const noexcept { return entries[(std::size_t) index].valueCopy; }

    /** Audio thread: advances every entry by one sample, reading each target once. */
    void advance() noexcept;

    /** Audio thread: advances every entry by numSamples samples, exactly as numSamples calls of
        advance() would while the targets stay as they are at the start of the call.

        values holds one array of numSamples floats per entry, in entry order. Returns 0, writing
        nothing, when every value is at rest (a step would change none of them), which costs one
        step per entry; every sample of the run then carries getValue (entry). Otherwise writes
        each sample's values and returns numSamples. */
    int advanceBlock (float* const* values, int numSamples) noexcept;

    /** Audio thread: the samples processed in the current block. The engine sets it to 0 at the
        start of a block and adds the block length at the end. */
    void resetSampleCounter() noexcept { sampleCounter = 0; }
    void addToSampleCounter (int numSamples) noexcept { sampleCounter += numSamples; }
    int getSampleCounter() const noexcept { return sampleCounter; }

private:
    static constexpr int groupSize = 4;

    bool anyValueMoves() const noexcept;
    void advanceGroup (int first, int count, float* const* values, int numSamples) noexcept;

    std::vector<Entry> entries;
    int sampleCounter = 0;
};
} // namespace qvf
