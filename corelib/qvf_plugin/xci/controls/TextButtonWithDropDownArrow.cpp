/*
 * Paints a drop-down button: an optional background drawn by the look, a downward triangle in a
 * square at the right end sized from the height, and the bold caption centred in the space left of
 * it. Highlighting brightens both arrow and text; the pressed state changes nothing.
 */
#include "qvf_plugin/xci/controls/TextButtonWithDropDownArrow.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
namespace
{
constexpr float arrowMargin = 3.0f; // above the arrow's top and below its point
constexpr float arrowWidthShare = 0.8f;
constexpr int captionInset = 2;
} // namespace

TextButtonWithDropDownArrow::TextButtonWithDropDownArrow (const juce::String& name) : juce::Button (name)
{
}

void TextButtonWithDropDownArrow::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    juce::ignoreUnused (down);

    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    if (showBackground)
        getLook().drawBackground (g, getLocalBounds().toFloat(), highlighted);

    // Height 20 on a 100-pixel button gives a 14-pixel square at x 86; the triangle spans x 86 to
    // 97.2 and points down to x 93.6, y 17.
    const auto size = height - 2.0f * arrowMargin;
    const auto arrowLeft = width - size;

    juce::Path arrow;
    arrow.addTriangle (arrowLeft, arrowMargin,
                       arrowLeft + arrowWidthShare * size, arrowMargin,
                       arrowLeft + 0.5f * arrowWidthShare * size, height - arrowMargin);

    g.setColour (highlighted ? schemeTextBright : schemeText);
    g.fillPath (arrow);

    // Clamped so a button narrower than the arrow gets an empty text area, never a negative one;
    // width 100, height 20 leaves 82 by 16.
    const auto textWidth = juce::jmax (0, juce::jmax (0, juce::roundToInt (width - size)) - 2 * captionInset);
    const auto textHeight = juce::jmax (0, getHeight() - 2 * captionInset);

    g.setFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), fontHeight, juce::Font::bold));
    g.drawText (getButtonText(), juce::Rectangle<int> (captionInset, captionInset, textWidth, textHeight),
                juce::Justification::centred, false);
}
} // namespace qvf
