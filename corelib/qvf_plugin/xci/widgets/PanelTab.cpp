/*
 * A toggle button that serves as a panel's header tab, with an optional close button, a painted
 * lamp and an optional on/off button in a row before its text. Each setter changes its part and
 * calls layoutHeader, which places the parts left to right and sets the tab's width to fit. The
 * tab listens to itself and to its header buttons, and buttonClicked routes each click to
 * onSelect, onOnOff or onClose.
 */
#include "qvf_plugin/xci/widgets/PanelTab.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

#include <cmath>

namespace qvf::qvf
{
namespace
{
constexpr int buttonGap = 3;
constexpr float lampOutlineThickness = 1.5f;
constexpr float lampOutlineBrightness = 0.8f;
} // namespace

PanelTab::PanelTab()
    : juce::Button ({}),
      font (LookAndFeelQV::getDefaultFont (0.0f))
{
    setClickingTogglesState (true);
    // Listening to itself brings its own clicks into buttonClicked alongside those of the header
    // buttons.
    addListener (this);
}

PanelTab::~PanelTab()
{
    removeListener (this);
}

void PanelTab::addHeaderButton (juce::Button& button)
{
    button.addListener (this);
    addAndMakeVisible (button);
}

void PanelTab::setCloseButtonShown (bool shouldShow)
{
    // Resetting destroys any earlier button, which also takes it off this component, so repeated
    // calls never stack buttons.
    closeButton.reset();

    if (shouldShow)
    {
        closeButton = std::make_unique<CloseButton>();
        addHeaderButton (*closeButton);
    }

    layoutHeader (getButtonText());
}

void PanelTab::setOnOffButtonShown (bool shouldShow)
{
    onOffButton.reset();

    if (shouldShow)
    {
        onOffButton = std::make_unique<OnOffPanelButton>();
        addHeaderButton (*onOffButton);
    }

    layoutHeader (getButtonText());
}

void PanelTab::setLamp (bool shouldShow, juce::Colour colour)
{
    showLamp = shouldShow;
    lampColour = colour;
    layoutHeader (getButtonText());
}

void PanelTab::layoutHeader (const juce::String& headerText)
{
    setButtonText (headerText); // repaints when the text changes

    // With height 20, each part is 14 px square. A close button, lamp and on/off button then sit
    // at x = 3, 20 and 37, and the text starts at 54.
    const int h = getHeight();
    const int s = h - 2 * buttonGap;
    int x = buttonGap;

    if (closeButton != nullptr)
    {
        closeButton->setBounds (buttonGap, buttonGap, s, s);
        // h equals the close button's gap plus size plus one more gap (3 + 14 + 3 = 20).
        x = h;
    }

    if (showLamp)
    {
        lampBounds = { x, buttonGap, s, s };
        x += h - buttonGap;
    }

    if (onOffButton != nullptr)
    {
        onOffButton->setBounds (x, buttonGap, s, s);
        x += h - buttonGap;
    }

    const auto tw = (int) std::ceil (font.getStringWidthFloat (getButtonText()));
    textBounds = { x, 0, tw, h };
    // Only the width follows the content: the height is read, not set, so the tab needs its height
    // before the parts can be placed.
    setSize (x + tw + buttonGap, h);
}

void PanelTab::paintButton (juce::Graphics& g, bool, bool)
{
    const bool hovered = isMouseOver (false) && isEnabled();
    const auto w = (float) getWidth();
    // An unselected tab is drawn 1 px shorter, with its text and lamp 1 px higher, so the selected
    // tab stands out.
    const auto h = (float) getHeight() - (selected ? 0.0f : 1.0f);

    juce::Path shape;
    shape.addRoundedRectangle (0.0f, 0.0f, w, h, cornerSize, cornerSize, curveTopLeft, curveTopRight,
                               curveBottomLeft, curveBottomRight);
    g.setColour (schemeText.withMultipliedBrightness (selected ? selectedBrightness : unselectedBrightness));
    g.fillPath (shape);

    g.setColour (juce::Colour (hovered ? hoverTextColour : textColour));
    g.setFont (font);
    g.drawText (getButtonText(), textBounds.translated (0, selected ? 0 : -1), juce::Justification::centred, false);

    if (showLamp)
    {
        const auto colour = selected ? lampColour : lampColour.withMultipliedBrightness (unselectedLampBrightness);
        const auto lw = (float) juce::jmax (lampBounds.getWidth() - 2, 0);
        const auto lh = (float) juce::jmax (lampBounds.getHeight() - 2, 0);
        const auto lx = (float) lampBounds.getX() + 1.0f;
        const auto ly = (float) lampBounds.getY() + (selected ? 1.0f : 0.0f);
        g.setColour (colour);
        g.fillEllipse (lx, ly, lw, lh);

        if (selected)
        {
            g.setColour (colour.withMultipliedBrightness (lampOutlineBrightness));
            g.drawEllipse (lx, (float) lampBounds.getY() + 1.0f, lw, lh, lampOutlineThickness);
        }
    }
}

void PanelTab::buttonClicked (juce::Button* button)
{
    if (button == this)
    {
        // Clicking the shown page's header works its on/off button, when it has one.
        if (selected && onOffButton != nullptr)
            onOffButton->setToggleState (! onOffButton->getToggleState(), juce::sendNotificationSync);

        if (onSelect)
            onSelect();
    }
    else if (button == onOffButton.get())
    {
        if (onOnOff)
            onOnOff (onOffButton->getToggleState());
    }
    else if (button == closeButton.get())
    {
        if (onClose)
            onClose();
    }
}
} // namespace qvf::qvf
