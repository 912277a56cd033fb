#pragma once

#include "qvf_dsp/FastWavetable.h"
#include "qvf_dsp/LfoShapeTables.h"

/** The six LFO shapes, in the order the LFO panel offers them: "Sine", "Square", "Triange", "Saw",
    "Soft Motion" and "Steady Then Move". A shape's index is stored in presets, so the order is
    frozen.

    One list serves the whole process: holders reach it through
    juce::SharedResourcePointer<LfoShapeList>, the first building it and the last deleting it.
    Building runs on the thread of the first holder (the message thread: an engine or an LFO panel
    being constructed) and only names the tables, which the program carries ready-made
    (LfoShapeTables.h); the list and its tables never change, so any thread reads them without a
    lock. */
class LfoShapeList
{
public:
    using Wavetable = qvf::FastWavetable<2048>;

    static constexpr int numShapes = qvf::lfoShapeCount;
    static_assert (Wavetable::numPointsWithGuard == qvf::lfoShapePointsWithGuard, "the stored tables are the wavetables' points");

    /** Names the six tables. Use juce::SharedResourcePointer rather than constructing directly. */
    LfoShapeList();

    int size() const noexcept { return numShapes; }

    /** The shape at an index; an index outside the list (a damaged preset, say) gives the silent
        "Null" table. */
    const Wavetable& getShape (int index) const noexcept;

private:
    juce::Array<Wavetable> shapes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoShapeList)
};
