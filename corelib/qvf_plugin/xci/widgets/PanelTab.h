#pragma once

#include "qvf_plugin/xci/widgets/CloseButton.h"
#include "qvf_plugin/xci/widgets/OnOffPanelButton.h"

#include <functional>
#include <memory>

namespace qvf::qvf
{
/** The header of a panel: its name, and optionally a close button, a coloured lamp and an on/off
    button, laid out left to right. A child of its panel until a master panel takes it into its
    tab row. The tab listens to itself and to its two buttons and reports through the three
    callbacks. Message thread only. */
class PanelTab : public juce::Button,
                 public juce::Button::Listener
{
public:
    static constexpr int height = 15;
    static constexpr float cornerSize = 4.0f;
    static constexpr float selectedBrightness = 0.8f;
    static constexpr float unselectedBrightness = 0.6f;
    static constexpr float unselectedLampBrightness = 0.1f;
    static constexpr juce::uint32 hoverTextColour = 0xff000000;
    static constexpr juce::uint32 textColour = 0xff202020;

    PanelTab();
    ~PanelTab() override;

    /** Sets the name and lays out buttons, lamp and text; the tab's width follows. */
    void layoutHeader (const juce::String& text);

    /** Deletes or (re)creates the close button or the on/off button, then lays out again. */
    void setCloseButtonShown (bool shouldShow);
    void setOnOffButtonShown (bool shouldShow);

    /** Shows or hides the lamp in the given colour, then lays out again. */
    void setLamp (bool shouldShow, juce::Colour colour);

    void colourChanged() override { repaint(); }
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void buttonClicked (juce::Button* button) override;

    bool curveTopLeft = true;
    bool curveTopRight = false;
    bool curveBottomLeft = false;
    bool curveBottomRight = true;
    bool selected = true;
    bool showLamp = false;
    juce::Rectangle<int> lampBounds;
    juce::Colour lampColour { juce::Colours::white };
    juce::Font font;
    juce::Rectangle<int> textBounds;
    std::unique_ptr<CloseButton> closeButton;
    std::unique_ptr<OnOffPanelButton> onOffButton;
    std::function<void()> onSelect;
    std::function<void (bool)> onOnOff;
    std::function<void()> onClose;

private:
    void addHeaderButton (juce::Button& button);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanelTab)
};
} // namespace qvf::qvf
