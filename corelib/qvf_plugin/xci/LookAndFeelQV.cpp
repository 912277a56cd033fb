/*
 * Sets up the framework's look-and-feel. The constructor fills the colour table, and
 * getTypefaceForFont sends the default sans-serif and icon font names to the shared embedded
 * typefaces. The destructor takes the object out of JUCE's default role before it disappears.
 * getDefaultFont is static and holds a reference to the shared instance only while it runs.
 */
#include "qvf_plugin/xci/LookAndFeelQV.h"

#include "qvf_plugin/xci/ColourScheme.h"

namespace qvf
{
LookAndFeelQV::LookAndFeelQV()
{
    // The colour table is filled here, inside the constructor, so any component that uses this
    // look-and-feel afterwards already sees the scheme colours.
    setColourScheme();
}

LookAndFeelQV::~LookAndFeelQV()
{
    // JUCE only keeps a weak reference to its default look-and-feel and never tells the
    // components that it vanished; and its typeface cache would go on handing out our faces.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
    {
        // The default is cleared before the cache is, so the next font lookup goes to JUCE's own
        // look-and-feel. This body runs before the members are destroyed, so both steps happen
        // while the shared resources are still held.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
}

void LookAndFeelQV::setColourScheme()
{
    // Fixed colours, deliberately not taken from the scheme: changing the scheme leaves menus,
    // alerts and text editors alone.
    const juce::Colour fixedAccent (0xff884c4f);
    const juce::Colour fixedPanel (0xff2e2e2e);

    // The table is rebuilt on every call, so entries that use scheme values take whatever those
    // values are at that moment.
    const std::pair<int, juce::Colour> table[] = {
        { juce::Label::textColourId, schemeText },
        { juce::TextButton::textColourOnId, schemeTextBright },
        { juce::TextButton::textColourOffId, schemeBackgroundDark },
        { juce::Slider::rotarySliderFillColourId, juce::Colours::yellow },
        { juce::Slider::trackColourId, juce::Colours::darkgrey },
        { juce::CaretComponent::caretColourId, juce::Colours::sandybrown },
        { juce::ScrollBar::backgroundColourId, juce::Colours::black },
        { juce::ScrollBar::trackColourId, juce::Colours::darkgrey },
        { juce::ScrollBar::thumbColourId, juce::Colours::lightgrey },
        { juce::ComboBox::backgroundColourId, juce::Colour (0x80101010) },
        { juce::ComboBox::textColourId, juce::Colours::grey },
        { juce::PopupMenu::backgroundColourId, juce::Colours::black },
        { juce::PopupMenu::textColourId, juce::Colours::lightgrey },
        { juce::PopupMenu::highlightedBackgroundColourId, fixedAccent },
        { juce::PopupMenu::highlightedTextColourId, juce::Colours::white },
        { juce::PopupMenu::headerTextColourId, juce::Colours::lightgrey },
        { juce::AlertWindow::backgroundColourId, fixedPanel },
        { juce::AlertWindow::outlineColourId, schemeTextBright },
        { juce::AlertWindow::textColourId, schemeTextBright },
        { juce::TextEditor::backgroundColourId, fixedPanel },
        { juce::TextEditor::textColourId, schemeTextBright },
        { juce::TextEditor::highlightedTextColourId, schemeTextBright },
        { juce::TextEditor::focusedOutlineColourId, schemeTextBright },
        { juce::TextEditor::highlightColourId, fixedAccent },
        { juce::TextEditor::shadowColourId, juce::Colours::black.withAlpha ((juce::uint8) 0x4c) },
    };

    // setColour replaces any existing entry for the same id, so running this again overwrites
    // colours and does not add to them.
    for (const auto& [id, colour] : table)
        setColour (id, colour);
}

juce::Font LookAndFeelQV::getDefaultFont (float extraHeight)
{
    // Holding the shared pointer keeps an instance, and so the embedded typefaces, alive while the
    // font is made, creating one when none exists.
    const juce::SharedResourcePointer<LookAndFeelQV> sharedInstance;
    juce::ignoreUnused (sharedInstance);

    // For example, extraHeight 2.0f gives 10.5 + 2.0 = 12.5, and a negative extraHeight gives a
    // smaller font.
    return juce::Font (defaultFontHeight + extraHeight);
}

juce::Typeface::Ptr LookAndFeelQV::getTypefaceForFont (const juce::Font& font)
{
    const auto& name = font.getTypefaceName();

    // The style test matches "bold" anywhere and in any case, so "Semibold" and "Semi Bold" also
    // get the bold face. Every other style, italic included, gets the semibold one.
    if (name == juce::Font::getDefaultSansSerifFontName())
        return font.getTypefaceStyle().containsIgnoreCase ("bold") ? sharedResources->boldTypeface
                                                                   : sharedResources->semiBoldTypeface;

    if (name == SharedUiResources::iconTypefaceName)
        return sharedResources->iconTypeface;

    return juce::LookAndFeel::getTypefaceForFont (font);
}
} // namespace qvf
