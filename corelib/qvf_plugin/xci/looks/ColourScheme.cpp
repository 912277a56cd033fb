/*
 * Defines the eight process-wide scheme colours and gives them the framework's values through
 * initQvfColourScheme, which the namespace-scope initialiser below calls once while this unit's
 * statics are being initialised.
 */
#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
juce::Colour schemeTextBright;
juce::Colour schemeText;
juce::Colour schemeBackground;
juce::Colour schemeYellow;
juce::Colour schemeAccent;
juce::Colour schemeBackgroundDark;
juce::Colour schemeDeepRed;
juce::Colour schemeGold;

void initQvfColourScheme()
{
    schemeTextBright = juce::Colour (0xffe0e0e0);
    schemeText = juce::Colour (0xffc0c0c0);
    schemeBackground = juce::Colour (0xff2e2d2c);
    schemeYellow = juce::Colour (0xffffff00);
    schemeAccent = juce::Colour (0xff884c4f);
    // Derived from the same value as schemeBackground, dimmed to seven tenths of its brightness.
    schemeBackgroundDark = juce::Colour (0xff2e2d2c).withMultipliedBrightness (0.7f);
    schemeDeepRed = juce::Colour (0xff201010);
    schemeGold = juce::Colour (0xffa08020).withMultipliedBrightness (1.5f);
}

namespace
{
// Defined after the colours, so within this unit they exist before it assigns them.
[[maybe_unused]] const bool colourSchemeInitialised = (initQvfColourScheme(), true);
} // namespace
} // namespace qvf
