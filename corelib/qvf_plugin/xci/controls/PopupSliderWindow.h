#pragma once

#include "qvf_plugin/xci/controls/Fader.h"

namespace qvf
{
/** The small translucent desktop window a CompactSlider opens while it is dragged; its only child
    is the compact slider's fader (not owned), which fills it. Temporary, ignores key presses;
    removed from the desktop when deleted. Message thread. */
class PopupSliderWindow : public juce::Component
{
public:
    explicit PopupSliderWindow (Fader& faderToShow);
    ~PopupSliderWindow() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    Fader& fader;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupSliderWindow)
};
} // namespace qvf
