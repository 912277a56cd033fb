#include "qvf_plugin/interthread/ParameterSmoother.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>
#include <limits>

namespace qvf
{
namespace
{
// The recurrence's factors as the decimals they are written as, for the closed form.
constexpr double preciseRetention = 0.99;
constexpr double preciseApproach = 0.00999999;
constexpr double settlingRatio = preciseApproach / (1.0 - preciseRetention);

/** A moving value comes to rest once its distance from the settling point is below this, relative
    to the settling point's size (or absolutely, below 1): far below anything a parameter's effect
    could show, even through a square root of the distance. */
constexpr double restingDistance = 1.0e-12;

constexpr std::size_t decayTableSize = (std::size_t) ParameterSmoother::maxRunLength + 1;

/** 0.99^n for n from 0 to maxRunLength, in double precision. */
constexpr std::array<double, decayTableSize> makePreciseDecay()
{
    std::array<double, decayTableSize> table {};
    double power = 1.0;

    for (auto& entry : table)
    {
        entry = power;
        power *= preciseRetention;
    }

    return table;
}

constexpr auto preciseDecay = makePreciseDecay();

constexpr std::array<float, decayTableSize> makeDecay()
{
    std::array<float, decayTableSize> table {};

    for (std::size_t n = 0; n < decayTableSize; ++n)
        table[n] = (float) preciseDecay[n];

    return table;
}

/** The same powers rounded to single precision: a run's offsets are its first offset's distance
    times these, one multiply per sample and none waiting for another. */
constexpr auto decay = makeDecay();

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
    motions.push_back ({ (double) initialValue, 0.0, std::numeric_limits<float>::quiet_NaN() });
}

const ParameterSmoother::Entry& ParameterSmoother::getEntry (int index) const noexcept
{
    jassert (juce::isPositiveAndBelow (index, getNumEntries()));
    return entries[(size_t) index];
}

void ParameterSmoother::follow (Entry& entry, Motion& motion) noexcept
{
    const float target = loadTarget (entry);

    if (target == motion.target)
        return;

    motion.target = target;
    const double current = motion.settlingPoint + motion.distance;

    // A value the recurrence's own single-precision step leaves where it is stays exactly there:
    // a parameter restored at its target keeps the value it was restored with.
    if (retention * entry.value + approach * target == entry.value)
    {
        motion.settlingPoint = current;
        motion.distance = 0.0;
        return;
    }

    motion.settlingPoint = settlingRatio * (double) target;
    motion.distance = current - motion.settlingPoint;
}

bool ParameterSmoother::advanceRun (Run* runs, int numSamples) noexcept
{
    jassert (numSamples > 0 && numSamples <= maxRunLength);
    bool anyMoving = false;

    for (size_t i = 0; i < entries.size(); ++i)
    {
        follow (entries[i], motions[i]);
        anyMoving = anyMoving || motions[i].distance != 0.0;
    }

    if (! anyMoving || numSamples <= 0)
        return false;

    const auto length = (size_t) std::min (numSamples, maxRunLength);

    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto& motion = motions[i];
        auto& run = runs[i];
        run.settlingPoint = motion.settlingPoint;

        if (motion.distance == 0.0)
        {
            std::fill (run.offsets, run.offsets + length, 0.0f);
            continue;
        }

        // Sample n of the run is n + 1 steps on from the anchor.
        const float start = (float) motion.distance;

        for (size_t n = 0; n < length; ++n)
            run.offsets[n] = start * decay[n + 1];

        motion.distance *= preciseDecay[length];

        if (std::abs (motion.distance) < restingDistance * std::max (1.0, std::abs (motion.settlingPoint)))
            motion.distance = 0.0;

        auto& entry = entries[i];
        entry.value = (float) (motion.settlingPoint + motion.distance);
        entry.valueCopy = entry.value;
    }

    return true;
}
} // namespace qvf
