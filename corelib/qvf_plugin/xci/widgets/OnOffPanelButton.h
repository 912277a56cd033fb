#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::qvf
{
/** The round on/off lamp-button in a panel header; a click toggles it. Message thread only. */
class OnOffPanelButton : public juce::Button
{
public:
    static constexpr const char* componentName = "OnOffPanelButton";
    static constexpr juce::uint32 onColour = 0xffffff00;
    static constexpr juce::uint32 offColour = 0xff202020;

    OnOffPanelButton();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnOffPanelButton)
};
} // namespace qvf::qvf
