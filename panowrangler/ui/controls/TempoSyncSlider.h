#pragma once

#include "panowrangler/ui/controls/PanoWranglerKnob.h"

/** The product knob showing tempo divisions: its value is a row index of the tempo-division table,
    and its text is that row's name. Message thread only. */
class TempoSyncSlider : public PanoWranglerKnob
{
public:
    TempoSyncSlider() = default;

    /** The name of the row the value truncates to; the row count itself and anything outside the
        table name the nearest row. */
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TempoSyncSlider)
};
