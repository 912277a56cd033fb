#pragma once

/** The six LFO shape tables, in LfoShapeList's order ("Sine", "Square", "Triange", "Saw",
    "Soft Motion", "Steady Then Move"): each one cycle of 2048 points and a guard point equal to
    point 0.

    The build makes them with qvf::synthesiseLfoShapes (LfoShapeSynthesis.h) and stores them with
    the program, so a process pays nothing for them when it makes its first instance. Constant
    data: any thread reads them, from static initialisation to library unload. */
namespace qvf
{
constexpr int lfoShapeCount = 6;
constexpr int lfoShapeCycle = 2048;
constexpr int lfoShapePointsWithGuard = lfoShapeCycle + 1;

extern const float lfoShapeTables[lfoShapeCount][lfoShapePointsWithGuard];
} // namespace qvf
