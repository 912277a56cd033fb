#include "panowrangler/dsp/PanoWranglerShiftLine.h"

PanoWranglerShiftLine::PanoWranglerShiftLine (float* storage, bool isTightLine)
    : tight (isTightLine),
      delayLine (storage, delayLength)
{
    setWindows();
}

void PanoWranglerShiftLine::prepare (double newSampleRate)
{
    if (newSampleRate <= 0.0)
        return;

    sampleRate = (float) newSampleRate;
    wholeSampleRate = (int) sampleRate;
    spanLength = (int) ((double) sampleRate * 0.015);
    setWindows();
}

void PanoWranglerShiftLine::link (PanoWranglerShiftLine& other)
{
    jassert (&other != this); // a line is linked with the others, not with itself
    linkedLines.add (&other);
}

void PanoWranglerShiftLine::setWindows() noexcept
{
    // Worked in double so that whole-numbered lengths (480 at 48 kHz) come out exact.
    firstWindow = (float) ((double) sampleRate * (tight ? 0.002 : 0.01));
    secondWindow = (float) ((double) sampleRate * (tight ? 0.004 : 0.02));
}
