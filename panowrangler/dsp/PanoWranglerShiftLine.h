#pragma once

#include "panowrangler/dsp/PanoWranglerDelayLine.h"

/** A pitch-shift line's state as the engine holds it (PanoWrangler::ShiftLine): its rate, the
    lengths that follow from the rate, its delay line, and the other lines it is linked with. The
    engine keeps two, each linked to the other. The delay line's samples belong to the line's maker
    (the engine's one storage), which outlives it.

    Constructed on the message thread at 44 100 Hz; link allocates, on the message thread too.
    prepare runs on the host's preparing thread, never during a block. */
class PanoWranglerShiftLine
{
public:
    static constexpr int delayLength = 32768;

    /** How many samples of storage a line takes: its delay line's. */
    static constexpr int numStorageSamples = delayLength;

    /** storage: numStorageSamples cleared samples, aligned as a delay line's. A tight line uses
        windows a fifth as long. */
    explicit PanoWranglerShiftLine (float* storage, bool tight = false);

    /** Takes a new sample rate and recomputes the lengths that follow from it. A rate that is not
        positive is ignored: the line keeps the last real one. */
    void prepare (double sampleRate);

    /** Adds another line to this one's linked lines (one direction; link both for a pair). */
    void link (PanoWranglerShiftLine& other);

    float getSampleRate() const noexcept { return sampleRate; }

    /** The sample rate truncated to whole samples per second. */
    int getWholeSampleRate() const noexcept { return wholeSampleRate; }

    /** 15 ms in whole samples once prepared; 220 as constructed. */
    int getSpanLength() const noexcept { return spanLength; }

    /** In samples: 10 ms of the rate (2 ms when tight). */
    float getFirstWindow() const noexcept { return firstWindow; }

    /** In samples: 20 ms of the rate (4 ms when tight). */
    float getSecondWindow() const noexcept { return secondWindow; }

    bool isTight() const noexcept { return tight; }

    const PanoWranglerDelayLine& getDelayLine() const noexcept { return delayLine; }
    const juce::Array<PanoWranglerShiftLine*>& getLinkedLines() const noexcept { return linkedLines; }

private:
    void setWindows() noexcept;

    bool tight;
    float sampleRate = 44100.0f;
    int wholeSampleRate = 44100;
    int spanLength = 220;
    float firstWindow = 0.0f;
    float secondWindow = 0.0f;
    PanoWranglerDelayLine delayLine;
    juce::Array<PanoWranglerShiftLine*> linkedLines;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerShiftLine)
};
