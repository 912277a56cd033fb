#pragma once

#include "qvf_dsp/LfoShapeList.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One item of the LFO shape menu: the shape drawn in the scheme's bright text colour across the
    item's full height, on black (or the menu's highlight colour), with a dark grey separator
    along the bottom edge. The menu repaints it when its highlight changes; the shape itself never
    changes. Owned by the pop-up menu that shows it; it holds the shared shape list, so the points
    it draws stay valid however long the menu outlives its panel. Message thread only. */
class WavetableMenuComponent : public juce::PopupMenu::CustomComponent
{
public:
    static constexpr int idealWidth = 40;
    static constexpr int idealHeight = 30;
    static constexpr juce::uint32 backgroundColour = 0xff000000;
    static constexpr juce::uint32 separatorColour = 0xff555555;

    /** Takes the shape's name as component name and "WavetableMenuComponent" as component ID. */
    explicit WavetableMenuComponent (LfoShapeList::Wavetable shapeToShow);
    ~WavetableMenuComponent() override;

    void paint (juce::Graphics& g) override;
    void getIdealSize (int& idealWidthOut, int& idealHeightOut) override;

    const LfoShapeList::Wavetable& getWavetable() const noexcept { return wavetable; }

private:
    // The shape's points belong to the shared list; an open menu may outlive the panel that held
    // the list's last other reference, so the item keeps the list alive itself.
    juce::SharedResourcePointer<LfoShapeList> shapeList;
    LfoShapeList::Wavetable wavetable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavetableMenuComponent)
};
