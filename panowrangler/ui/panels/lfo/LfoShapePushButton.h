#pragma once

#include "panowrangler/ui/theme/PanoWranglerColours.h"

#include "qvf_dsp/LfoShapeList.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The LFO panel's shape button: draws one cycle of the current shape in LFO orange, 2 units in
    from every edge, and nothing else (no background, border or state). The panel opens its shape
    menu from it and sets the shape it shows. Message thread only. */
class LfoShapePushButton : public juce::Button
{
public:
    static constexpr juce::uint32 lineColour = PanoWranglerColours::accent;
    static constexpr int inset = 2;

    LfoShapePushButton (const juce::String& name, LfoShapeList::Wavetable shapeToShow);
    ~LfoShapePushButton() override;

    /** Shows another shape; the shape's points must outlive the button (the shared shape list's do). */
    void setWavetable (const LfoShapeList::Wavetable& shapeToShow);

    const LfoShapeList::Wavetable& getWavetable() const noexcept { return wavetable; }

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    LfoShapeList::Wavetable wavetable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoShapePushButton)
};
