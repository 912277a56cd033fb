#pragma once

#include "qvf_dsp/LfoShapeTables.h"

#include <array>
#include <cstddef>

namespace qvf
{
using LfoShapePoints = std::array<float, (std::size_t) lfoShapePointsWithGuard>;

/** Works out the six LFO shape tables (LfoShapeTables.h), in their order: the smooth shapes from
    their formulas, the shapes with corners or jumps band-limited and scaled so that their ringing
    peaks at ±1.

    The build runs it once, through corelib/tools/LfoShapeTableWriter.cpp, and stores its result
    with the program; the plug-in never calls it (tens of millions of instructions, which every
    process making an instance would otherwise pay). Plain C++ without JUCE, so that the build's
    tool needs nothing else. Any thread; deterministic. */
std::array<LfoShapePoints, lfoShapeCount> synthesiseLfoShapes();
} // namespace qvf
