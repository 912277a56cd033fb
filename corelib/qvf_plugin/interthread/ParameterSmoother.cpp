#include "qvf_plugin/interthread/ParameterSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

namespace qvf
{
namespace
{
float loadTarget (const ParameterSmoother::Entry& entry) noexcept
{
    jassert (entry.target != nullptr); // every entry is added with the database's target
    return entry.target->load (std::memory_order_relaxed);
}
} // namespace

void ParameterSmoother::addEntry (ParameterRepresentation* representation, std::atomic<float>* target,
                                  float initialValue)
{
    jassert (target != nullptr); // the engine reads every entry's target on each block
    entries.push_back ({ representation, target, initialValue, initialValue });
}

const ParameterSmoother::Entry& ParameterSmoother::getEntry (int index) const noexcept
{
    jassert (juce::isPositiveAndBelow (index, getNumEntries()));
    return entries[(size_t) index];
}

void ParameterSmoother::advance() noexcept
{
    for (auto& entry : entries)
    {
        entry.value = retention * entry.value + approach * loadTarget (entry);
        entry.valueCopy = entry.value;
    }
}

int ParameterSmoother::advanceBlock (float* const* values, int numSamples) noexcept
{
    if (numSamples <= 0 || ! anyValueMoves())
        return 0;

    for (int first = 0; first < getNumEntries(); first += groupSize)
        advanceGroup (first, std::min (groupSize, getNumEntries() - first), values + first, numSamples);

    return numSamples;
}

bool ParameterSmoother::anyValueMoves() const noexcept
{
    // Values at rest, the usual case, are recognised with one step each.
    for (const auto& entry : entries)
        if (retention * entry.value + approach * loadTarget (entry) != entry.value)
            return true;

    return false;
}

void ParameterSmoother::advanceGroup (int first, int count, float* const* values, int numSamples) noexcept
{
    // A group's values stay in registers, and their recurrences, independent of each other,
    // overlap in the processor. Unused lanes sit at zero with a zero target and never move.
    std::array<float, (size_t) groupSize> value {}, pull {};

    for (int lane = 0; lane < count; ++lane)
    {
        const auto& entry = entries[(std::size_t) (first + lane)];
        value[(size_t) lane] = entry.value;
        // approach * target rounds the same on every sample of a constant target, so once here.
        pull[(size_t) lane] = approach * loadTarget (entry);
    }

    for (int n = 0; n < numSamples; ++n)
    {
        for (size_t lane = 0; lane < (size_t) groupSize; ++lane)
            value[lane] = retention * value[lane] + pull[lane];

        for (int lane = 0; lane < count; ++lane)
            values[lane][n] = value[(size_t) lane];
    }

    for (int lane = 0; lane < count; ++lane)
    {
        auto& entry = entries[(std::size_t) (first + lane)];
        entry.value = value[(size_t) lane];
        entry.valueCopy = entry.value;
    }
}
} // namespace qvf
