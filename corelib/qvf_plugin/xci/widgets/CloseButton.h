#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The small cross in a panel header that closes the panel. Message thread only. */
class CloseButton : public juce::Button
{
public:
    static constexpr const char* componentName = "CloseButton";

    CloseButton();

    /** Light grey while hovered, else black. */
    static constexpr juce::uint32 hoverColour = 0xffd3d3d3;
    static constexpr juce::uint32 idleColour = 0xff000000;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CloseButton)
};
} // namespace qvf
