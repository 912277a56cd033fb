/*
 * A look-and-feel for the framework's editors and JUCE's standard controls. A shared instance
 * takes JUCE's default look-and-feel role and a tooltip window when takeEditorRoles runs. It gives
 * them back either in its destructor or, at JUCE's shutdown, through a DeletedAtShutdown entry
 * that calls letGoOfJuce and sets juceHasShutDown so the destructor no longer touches the desktop.
 * Font lookups map JUCE's default sans-serif name and the icon name to embedded faces, which are
 * built once on first use. The drawing overrides read colours from the table that setColourScheme
 * fills and from the process-wide scheme colours.
 */
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/SliderTextBox.h"

#include <utility>

namespace qvf
{
/** The shared instance's place on JUCE's shutdown list: deleting the entry at shutdown makes the
    look-and-feel let go of what belongs to JUCE; deleting the look-and-feel first takes the entry
    off the list. The look-and-feel itself belongs to its holders: it goes with the last of them. */
class LookAndFeelQV::ShutdownEntry : public juce::DeletedAtShutdown
{
public:
    // Holds only a pointer back to its look-and-feel and never owns it.
    explicit ShutdownEntry (LookAndFeelQV& lookAndFeel) : owner (&lookAndFeel) {}

    ~ShutdownEntry() override
    {
        // Runs when JUCE deletes its shutdown objects. letGoOfJuce clears the owner's
        // shutdownEntry, so the owner's destructor does not delete this entry a second time. After
        // release() nothing is called.
        if (auto* lookAndFeel = std::exchange (owner, nullptr))
            lookAndFeel->letGoOfJuce();
    }

    // Called by the owner's destructor just before it deletes this entry, so this destructor does
    // not call back into a look-and-feel that is being destroyed.
    void release() noexcept { owner = nullptr; }

private:
    // Null once release() or the destructor has run.
    LookAndFeelQV* owner;
};

// The colour table is filled first by the delegated constructor, then the shutdown entry is
// registered. An instance built with OwnedByWidget gets no entry, so letGoOfJuce never runs for
// it.
LookAndFeelQV::LookAndFeelQV() : LookAndFeelQV (OwnedByWidget {})
{
    // Deleted either by JUCE's shutdown list or by this object's destructor, whichever comes
    // first.
    shutdownEntry = new ShutdownEntry (*this);
}

LookAndFeelQV::LookAndFeelQV (OwnedByWidget)
{
    setColourScheme();
}

// Can be called again without harm. The tooltip window is created only once, and the default role
// is taken only while another look-and-feel holds it.
void LookAndFeelQV::takeEditorRoles()
{
    JUCE_ASSERT_MESSAGE_THREAD

    // After JUCE's shutdown there is no desktop left to hold the window or the role.
    if (juceHasShutDown)
        return;

    // The window is kept until letGoOfJuce resets it or this object is destroyed.
    if (! sharedTooltipWindow.has_value())
        sharedTooltipWindow.emplace();

    if (&juce::LookAndFeel::getDefaultLookAndFeel() != this)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (this);
        // Records that this instance itself took the role; handBackDefaultRole gives back nothing
        // without it.
        tookDefaultRole = true;
        // Faces resolved before the switch would otherwise stay cached instead of the embedded ones.
        juce::Typeface::clearTypefaceCache();
    }
}

LookAndFeelQV::~LookAndFeelQV()
{
    // Null here when JUCE's shutdown has already deleted the entry, because letGoOfJuce cleared it
    // then.
    if (auto* entry = std::exchange (shutdownEntry, nullptr))
    {
        // Releasing before deleting stops the entry's destructor from calling letGoOfJuce on this
        // object.
        entry->release();
        delete entry;
    }

    // After JUCE's shutdown there is no desktop to ask (asking would build a new one); the role
    // was handed back then.
    if (! juceHasShutDown)
        handBackDefaultRole();
}

// Leaves the role alone when another look-and-feel has taken it since, and when this instance
// never took it.
void LookAndFeelQV::handBackDefaultRole()
{
    // JUCE only keeps a weak reference to its default look-and-feel and never tells the
    // components that it vanished; and its typeface cache would go on handing out our faces.
    // A look that never served an editor has nothing to hand back, and asking JUCE would build
    // its desktop (a host scanning the plug-in deletes such a look right away).
    if (tookDefaultRole && &juce::LookAndFeel::getDefaultLookAndFeel() == this)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
}

// The entry is being deleted by JUCE, so the pointer is dropped first. The role goes back before
// the tooltip window is deleted. The flag is set last, so the later destructor skips every desktop
// call.
void LookAndFeelQV::letGoOfJuce()
{
    shutdownEntry = nullptr;
    handBackDefaultRole();
    sharedTooltipWindow.reset(); // a desktop window, deleted while the desktop still exists
    juceHasShutDown = true;
}

// Copies the scheme colours as they are at this moment. A scheme changed afterwards reaches the
// table only when this runs again.
void LookAndFeelQV::setColourScheme()
{
    // Fixed colours, deliberately not taken from the scheme: changing the scheme leaves menus,
    // alerts and text editors alone.
    const juce::Colour fixedAccent (0xff884c4f);
    const juce::Colour fixedPanel (0xff2e2e2e);

    // Pairs of JUCE colour id and colour, applied in this order with setColour.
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

    for (const auto& [id, colour] : table)
        setColour (id, colour);
}

juce::Font LookAndFeelQV::getDefaultFont (float extraHeight)
{
    // Keeps the shared instance alive for the length of this call; SharedResourcePointer builds it
    // with the default constructor when no other holder exists.
    const juce::SharedResourcePointer<LookAndFeelQV> sharedInstance;
    juce::ignoreUnused (sharedInstance);

    // The height is the framework's default plus the caller's extra: the popup-menu font asks for
    // 1.5 more.
    return juce::Font (defaultFontHeight + extraHeight);
}

const SharedUiResources& LookAndFeelQV::resources()
{
    // call_once builds the resources only on the first call, even when two calls come at once.
    // Every later call reads the same object.
    std::call_once (resourcesTaken, [this]
                    { sharedResources.emplace(); });
    return sharedResources->get();
}

juce::Typeface::Ptr LookAndFeelQV::getTypefaceForFont (const juce::Font& font)
{
    const auto& name = font.getTypefaceName();

    // The default sans-serif name gets the embedded bold face for any style containing "bold" in
    // any case, such as "Bold Italic". Every other style, the regular one included, gets the
    // semi-bold face.
    if (name == juce::Font::getDefaultSansSerifFontName())
        return font.getTypefaceStyle().containsIgnoreCase ("bold") ? resources().boldTypeface
                                                                   : resources().semiBoldTypeface;

    if (name == SharedUiResources::iconTypefaceName)
        return resources().iconTypeface;

    // Every other name is resolved by JUCE as usual.
    return juce::LookAndFeel::getTypefaceForFont (font);
}
} // namespace qvf

//==============================================================================
// Standard controls

namespace qvf
{
namespace
{
const juce::Colour darkGrey (0xff555555);  // toggle off, slider track of the thumb styles
const juce::Colour nearBlack (0xff202020); // toggle-off outline, table header
const juce::Colour midGrey (0xff808080);   // combo arrow, thumb, resizer dots
const juce::Colour warningIconColour (0x55ff5555);

// A text button's font is the smaller of 15 and 0.65 of its height: 20 px gives 13, and from about
// 23 px on it stays at 15.
constexpr float textButtonMaxFontHeight = 15.0f;
constexpr float textButtonFontShare = 0.65f;
constexpr int alertButtonHeight = 20;
constexpr float alertMessageFontHeight = 15.0f;
constexpr float alertFontHeight = 12.0f;
constexpr float popupMenuExtraHeight = 1.5f;
// Property rows start their editors 150 px in; their labels are drawn in the space to the left.
constexpr int propertyLabelWidth = 150;
constexpr int alertIconSpace = 80;
constexpr int alertMaxIconSize = 130;
constexpr float headerImageMaxWidth = 145.0f;
constexpr float headerImageMaxHeight = 45.0f;
constexpr float headerImageMargin = 5.0f;
// drawPopupMenuBackground darkens one pixel row in every three.
constexpr int menuStripeSpacing = 3;
constexpr float tooltipFontHeight = 12.0f;
constexpr float tooltipMaxWidth = 300.0f;
constexpr float propertyLabelFontHeight = 11.0f;

// Takes the alpha as a byte value, such as 0x33, and casts it to a byte.
juce::Colour withAlphaByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8) alpha);
}

/** The mark inside an alert's icon shape, cut out of it. */
void drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<int> iconRect)
{
    juce::Path icon;
    juce::Colour colour;
    juce::String character;

    // The warning mark is a triangle with its apex at the top centre and its base along the bottom
    // edge. Its corners are rounded with a radius of 5.
    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        colour = warningIconColour;
        character = "!";
        icon.addTriangle ((float) iconRect.getCentreX(), (float) iconRect.getY(), (float) iconRect.getRight(),
                          (float) iconRect.getBottom(), (float) iconRect.getX(), (float) iconRect.getBottom());
        icon = icon.createPathWithRoundedCorners (5.0f);
    }
    else
    {
        colour = withAlphaByte (schemeTextBright, 0x33);
        // Every type that is neither warning nor info gets a question mark. drawAlertBox never
        // calls this for NoIcon.
        character = type == juce::MessageBoxIconType::InfoIcon ? "i" : "?";
        icon.addEllipse (iconRect.toFloat());
    }

    juce::GlyphArrangement glyphs;
    // The glyph is 90% of the icon's height, clamped into a range so a zero-high icon still gets a
    // usable font. A 130 px icon gives 117 px.
    glyphs.addFittedText (juce::Font (juce::jlimit (0.1f, 10000.0f, (float) iconRect.getHeight() * 0.9f), juce::Font::bold),
                          character, (float) iconRect.getX(), (float) iconRect.getY(), (float) iconRect.getWidth(),
                          (float) iconRect.getHeight(), juce::Justification::centred, 1);
    // Appends the glyph outline to the same path as the shape.
    glyphs.createPath (icon);
    // Even-odd filling turns the area where the glyph overlaps the shape into a hole, so the mark
    // shows as a cut-out.
    icon.setUsingNonZeroWinding (false);

    g.setColour (colour);
    g.fillPath (icon);
}
} // namespace

LookAndFeelQV::SliderLabelComp::SliderLabelComp() : juce::Label ({}, {})
{
}

LookAndFeelQV::SliderLabelComp::~SliderLabelComp() = default;

// Overrides Component's default, which hands the wheel on to the parent, so a wheel over the text
// box does not reach the slider.
void LookAndFeelQV::SliderLabelComp::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
}

// Scroll bars are drawn without their arrow buttons.
bool LookAndFeelQV::areScrollbarButtonsVisible()
{
    return false;
}

juce::Font LookAndFeelQV::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    return juce::Font (juce::jmin (textButtonMaxFontHeight, textButtonFontShare * (float) buttonHeight));
}

namespace
{
/** The gap drawButtonText leaves between a button's side and its text. */
int textButtonIndent (const juce::Font& font, int width, int height, bool connected)
{
    // The indent is the smaller of 0.6 of the font height and 2 plus a quarter (connected side) or
    // half (free side) of the corner size, which is half the shorter side. A 13 px font on a 100
    // by 20 button gives a corner of 10: 7 on a free side, 4 on a connected one.
    const auto fontHeight = juce::roundToInt (0.6f * font.getHeight());
    const auto cornerSize = juce::jmin (width, height) / 2;
    return juce::jmin (fontHeight, 2 + cornerSize / (connected ? 4 : 2));
}
} // namespace

int LookAndFeelQV::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getTextButtonFont (button, buttonHeight);
    // Measured in upper case, as drawButtonText draws it, and rounded up to whole pixels.
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (button.getButtonText().toUpperCase()));

    // The indents grow with the width only up to the font's share, which a fitting button reaches.
    return textWidth + textButtonIndent (font, textWidth + buttonHeight, buttonHeight, button.isConnectedOnLeft())
           + textButtonIndent (font, textWidth + buttonHeight, buttonHeight, button.isConnectedOnRight()) + 1;
}

int LookAndFeelQV::getAlertBoxWindowFlags()
{
    // Alert windows get exactly these two flags: they show on the taskbar and cast a drop shadow.
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

int LookAndFeelQV::getAlertWindowButtonHeight()
{
    return alertButtonHeight;
}

juce::Font LookAndFeelQV::getAlertWindowMessageFont()
{
    return juce::Font (alertMessageFontHeight);
}

juce::Font LookAndFeelQV::getAlertWindowFont()
{
    return juce::Font (alertFontHeight);
}

juce::Font LookAndFeelQV::getPopupMenuFont()
{
    return getDefaultFont (popupMenuExtraHeight);
}

void LookAndFeelQV::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label starts 1 px in and takes the box's width less its height, plus 3; the rest on the
    // right is left to the arrow button. A 120 by 20 box gives the label (1, 1, 103, 18).
    label.setBounds (1, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

juce::Rectangle<int> LookAndFeelQV::getPropertyComponentContentPosition (juce::PropertyComponent& component)
{
    // Content takes everything right of the label column, less 1 px on the right and 3 px in
    // height. A 300 by 25 row gives (150, 1, 149, 22).
    return { propertyLabelWidth, 1, component.getWidth() - propertyLabelWidth - 1, component.getHeight() - 3 };
}

juce::Label* LookAndFeelQV::createSliderTextBox (juce::Slider& slider)
{
    return makeSliderTextBox (slider);
}

//==============================================================================
void LookAndFeelQV::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool isHighlighted, bool isDown)
{
    // The brightness is 0.9 when hovered and is multiplied by 0.8 when pressed, so a button both
    // hovered and pressed is drawn at 0.72.
    auto brightness = isHighlighted ? 0.9f : 1.0f;

    if (isDown)
        brightness *= 0.8f;

    const auto bounds = button.getLocalBounds().toFloat();
    // hasKeyboardFocus (false) counts only the button itself, not any of its children.
    const bool showsFocus = button.hasFocusOutline() && button.hasKeyboardFocus (false);

    // A button that holds the keys draws a bright ring round a face drawn smaller by its width.
    const auto faceInset = showsFocus ? focusRingWidth + 1.0f : 1.0f;
    g.setColour (schemeText.withMultipliedBrightness (brightness));
    // The inset is capped at half of each side, so a button smaller than twice the inset still
    // gets a face instead of an inverted rectangle.
    g.fillRoundedRectangle (bounds.reduced (juce::jmin (faceInset, bounds.getWidth() * 0.5f),
                                            juce::jmin (faceInset, bounds.getHeight() * 0.5f)),
                            2.0f);

    if (showsFocus)
    {
        g.setColour (schemeTextBright);
        // Inset by half the stroke width, so the ring's stroke stays inside the button's bounds.
        g.drawRoundedRectangle (bounds.reduced (focusRingWidth * 0.5f), 3.0f, focusRingWidth);
    }
}

std::unique_ptr<juce::FocusOutline> LookAndFeelQV::createFocusOutlineForComponent (juce::Component&)
{
    // JUCE draws no separate focus outline; buttons show their focus through the ring that
    // drawButtonBackground draws.
    return nullptr;
}

void LookAndFeelQV::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto w = button.getWidth(), h = button.getHeight();
    const auto font = getTextButtonFont (button, h);
    g.setFont (font);

    // The toggle state picks the colour id. Unless the button sets its own colours,
    // setColourScheme's table gives schemeTextBright for on and schemeBackgroundDark for off.
    const auto colour = button.findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                   : juce::TextButton::textColourOffId);
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The vertical indent is 0.3 of the height, rounded, and at most 4: a 10 px button gets 3, and
    // any button from 12 px up gets 4.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const auto leftIndent = textButtonIndent (font, w, h, button.isConnectedOnLeft());
    const auto rightIndent = textButtonIndent (font, w, h, button.isConnectedOnRight());

    // Drawn in upper case, in at most two lines, between the two side indents from
    // textButtonIndent.
    g.drawFittedText (button.getButtonText().toUpperCase(), leftIndent, yIndent, w - leftIndent - rightIndent,
                      h - 2 * yIndent, juce::Justification::centred, 2);
}

void LookAndFeelQV::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto bounds = button.getLocalBounds();
    const auto on = button.getToggleState();

    // The whole button is one face, yellow when on and dark grey when off, with no separate tick
    // box.
    g.setColour (on ? juce::Colours::yellow : darkGrey);
    g.fillRect (bounds);
    g.setColour (on ? schemeTextBright : nearBlack);
    g.drawRect (bounds, 1);

    // The font is the smaller of 0.75 of the height and 15: a 16 px toggle gets 12, and a 20 px
    // one gets 15.
    g.setFont (g.getCurrentFont().withHeight (juce::jmin (0.75f * (float) button.getHeight(), textButtonMaxFontHeight)));
    g.setColour (juce::Colours::black.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawFittedText (button.getButtonText().toUpperCase(), bounds, juce::Justification::centred, 10);
}

void LookAndFeelQV::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                  juce::TextLayout& textLayout)
{
    const auto background = alert.findColour (juce::AlertWindow::backgroundColourId);
    // Both ends of the gradient have x at 0, so it runs vertically: from the background colour at
    // the top of the text to 80% brightness at its bottom.
    g.setGradientFill (juce::ColourGradient (background, 0.0f, (float) textArea.getY(),
                                             background.withMultipliedBrightness (0.8f), 0.0f,
                                             (float) textArea.getBottom(), false));
    g.fillAll();

    // The icon is at most 130 px and at most 20 px more than the alert's height. With extra
    // components or more than two buttons, it is also at most 50 px more than the text area's
    // height.
    auto iconSize = juce::jmin (alertMaxIconSize, alert.getHeight() + 20);

    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // Placed a tenth of its size above and left of the corner, so part of the icon falls outside
    // the alert: a 130 px icon starts at (-13, -13).
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);
    auto iconSpace = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        drawAlertIcon (g, alert.getAlertType(), iconRect);

        // The header image is drawn only together with an icon, and only when it has a non-zero
        // size.
        const auto& header = resources().headerImage;

        if (header.isValid() && header.getWidth() > 0 && header.getHeight() > 0)
        {
            // Takes the smaller of the two scales so the image fits within 145 by 45 with its
            // proportions kept. A 290 by 45 image scales by 0.5 to 145 by 22.5 and sits 5 px from
            // the right and top edges.
            const auto scale = juce::jmin (headerImageMaxHeight / (float) header.getHeight(),
                                           headerImageMaxWidth / (float) header.getWidth());
            const auto left = (float) alert.getWidth() - headerImageMargin - scale * (float) header.getWidth();
            g.drawImageTransformed (header, juce::AffineTransform::scale (scale).translated (left, headerImageMargin));
        }

        // With an icon, the text starts 80 px further right and loses that much width.
        iconSpace = alertIconSpace;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + iconSpace, textArea.getY(),
                                              textArea.getWidth() - iconSpace, textArea.getHeight())
                            .toFloat());

    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRect (0, 0, alert.getWidth(), alert.getHeight());
}

void LookAndFeelQV::drawTreeviewPlusMinusBox (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour,
                                              bool isOpen, bool)
{
    // The side is 0.7 of the shortest of 16, the area's width and its height, rounded and made odd
    // by "| 1", so the bars can sit on the box's middle pixel. A 12 px area gives 8.4, rounded to
    // 8, then 9.
    const auto boxSize = juce::roundToInt (juce::jmin (16.0f, area.getWidth(), area.getHeight()) * 0.7f) | 1;
    const auto x = (int) area.getX() + ((int) area.getWidth() - boxSize) / 2;
    const auto y = (int) area.getY() + ((int) area.getHeight() - boxSize) / 2;

    // Ignores the colour passed in and uses this look's popup-menu colours.
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (x, y, boxSize, boxSize);

    const auto textColour = findColour (juce::PopupMenu::textColourId);
    g.setColour (textColour);
    g.drawRect (x, y, boxSize, boxSize);

    const auto half = boxSize / 2;
    // The bars are half the box's side plus one. An 11 px box gives a bar length of 6, centred 2.5
    // px in, with its row or column at 5.
    const auto size = (float) (half + 1);
    g.fillRect ((float) x + ((float) boxSize - size) / 2.0f, (float) (y + half), size, 1.0f);

    // A closed node adds the vertical bar to make a plus; an open one shows only the minus.
    if (! isOpen)
        g.fillRect ((float) (x + half), (float) y + ((float) boxSize - size) / 2.0f, 1.0f, size);
}

void LookAndFeelQV::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto background = findColour (juce::PopupMenu::backgroundColourId);
    g.fillAll (background);

    g.setColour (background.withMultipliedBrightness (0.9f));

    // Every third pixel row, starting at the top, is drawn at 90% brightness.
    for (int i = 0; i < height; i += menuStripeSpacing)
        g.fillRect (0, i, width, 1);

    g.setColour (withAlphaByte (findColour (juce::PopupMenu::textColourId), 0x33));
    g.drawRect (0, 0, width, height);
}

void LookAndFeelQV::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                  int buttonW, int buttonH, juce::ComboBox& box)
{
    g.fillAll (box.findColour (juce::ComboBox::backgroundColourId));

    const auto outline = box.findColour (juce::ComboBox::outlineColourId);
    const auto enabled = box.isEnabled();

    // A focused, enabled box gets a 2 px outline at 130% brightness; every other box gets a 1 px
    // outline.
    if (enabled && box.hasKeyboardFocus (false))
    {
        g.setColour (outline.withMultipliedBrightness (1.3f));
        g.drawRect (0, 0, width, height, 2);
    }
    else
    {
        g.setColour (outline);
        g.drawRect (0, 0, width, height, 1);
    }

    if (enabled)
    {
        juce::Path arrow;
        // The arrow is drawn only when the box is enabled. It runs across 0.8 of the button's
        // width, 3 px below its top, with its tip at 0.4 of the width and 4 px above the bottom.
        arrow.addTriangle ((float) buttonX, (float) buttonY + 3.0f, (float) buttonX + 0.8f * (float) buttonW,
                           (float) buttonY + 3.0f, (float) buttonX + 0.4f * (float) buttonW,
                           (float) (buttonY + buttonH) - 4.0f);
        g.setColour (midGrey);
        g.fillPath (arrow);
    }
}

void LookAndFeelQV::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                      juce::Slider& slider)
{
    // A vertical bar is drawn as one dark fill, and the method returns without calling the
    // background or thumb steps below.
    if (style == juce::Slider::LinearBarVertical)
    {
        g.setColour (darkGrey.withBrightness (0.1f));
        g.fillAll();
        return;
    }

    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void LookAndFeelQV::drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPos, float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    if (style == juce::Slider::LinearHorizontal)
    {
        const auto start = (float) (x + 1);
        const auto span = (float) (width - 2);

        // Eleven ticks at tenths of the span, which starts 1 px in and is the width less 2. Ticks
        // 0, 5 and 10 are major. Each position is rounded and then moved half a pixel to the
        // pixel's centre. With x 0 and width 102, tick 3 falls at 31.5.
        for (int k = 0; k <= 10; ++k)
        {
            const auto major = k % 5 == 0;
            const auto p = (float) juce::roundToInt (start + (float) k * 0.1f * span) + 0.5f;
            g.setColour (withAlphaByte (midGrey, major ? 0x99 : 0x33));
            g.drawLine (p, (float) y, p, (float) (y + height), major ? 1.5f : 1.0f);
        }

        // A 4 px track, centred on the middle row of the slider.
        const auto trackTop = (float) (y + height / 2 - 2);
        g.setColour (slider.findColour (juce::Slider::trackColourId));
        g.fillRoundedRectangle ((float) x, trackTop, (float) width, 4.0f, 2.0f);

        const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId);
        // The fill is dimmed to 70% brightness unless the mouse is over the slider or dragging it.
        g.setColour (fill.withMultipliedBrightness (slider.isMouseOverOrDragging() ? 1.0f : 0.7f));
        // The fill runs from x to the thumb's position. A position left of x gives a fill of zero
        // width.
        g.fillRoundedRectangle (juce::jmin (sliderPos, (float) x), trackTop, juce::jmax (sliderPos - (float) x, 0.0f),
                                4.0f, 2.0f);
        return;
    }

    if (style == juce::Slider::LinearBarVertical)
    {
        const auto left = (float) x, top = (float) y, right = (float) (x + width), bottom = (float) (y + height);
        // A bevel: dark lines along the top and left edges, light lines along the right and bottom
        // edges.
        g.setColour (withAlphaByte (juce::Colours::black, 0x99));
        g.drawLine (left, top, right, top, 2.0f);
        g.drawLine (left, top, left, bottom, 2.0f);
        g.setColour (withAlphaByte (juce::Colours::white, 0x33));
        g.drawLine (right, top, right, bottom - 1.0f, 2.0f);
        g.drawLine (left, bottom, right, bottom, 2.0f);
        return;
    }

    // Every other style is drawn as JUCE's V2 look-and-feel draws it.
    juce::LookAndFeel_V2::drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos,
                                                      style, slider);
}

void LookAndFeelQV::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float, float, juce::Slider::SliderStyle style, juce::Slider&)
{
    // Only the two plain linear styles get a thumb; every other style is drawn without one.
    if (style != juce::Slider::LinearHorizontal && style != juce::Slider::LinearVertical)
        return;

    const auto horizontal = style == juce::Slider::LinearHorizontal;
    const auto kx = horizontal ? sliderPos : (float) x + 0.5f * (float) width;
    const auto ky = horizontal ? (float) y + 0.5f * (float) height : sliderPos;

    // The pointer is 10 px across and is shifted left by half of that from the computed x.
    juce::LookAndFeel_V2::drawGlassPointer (g, kx - 5.0f, ky, 10.0f, midGrey, 0.1f, 0);
}

void LookAndFeelQV::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Black at alpha 0xcc under the text. Lines are balanced to at most 300 px wide, drawn 2 px in
    // from every side, and the text area never gets a negative size.
    g.fillAll (withAlphaByte (juce::Colours::black, 0xcc));

    juce::AttributedString string;
    string.append (text, juce::Font (tooltipFontHeight), schemeTextBright);

    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (string, tooltipMaxWidth);
    layout.draw (g, juce::Rectangle<float> (2.0f, 2.0f, (float) juce::jmax (width - 4, 0), (float) juce::jmax (height - 4, 0)));
}

void LookAndFeelQV::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    const auto width = (float) w;
    const auto diameter = 0.25f * width;
    const auto edge = 0.125f * width;
    // Three dots, each a quarter of the width across, form an L in the bottom-right. For a 16 by
    // 16 resizer the dots are 4 px, edge is 2 and bottom is 8, giving dots at (2, 8), (8, 8) and
    // (8, 2).
    const auto bottom = edge + juce::jmax (0.0f, (float) h - 0.625f * width);

    g.setColour (midGrey);
    g.fillEllipse (edge, bottom, diameter, diameter);
    g.fillEllipse (0.5f * width, bottom, diameter, diameter);
    g.fillEllipse (0.5f * width, edge, diameter, diameter);
}

void LookAndFeelQV::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    const auto area = button.getActiveArea();
    const auto orientation = button.getTabbedButtonBar().getOrientation();
    const auto background = button.getTabBackgroundColour();

    // Only the toggled tab gets a gradient, from 0.2 brighter to 0.1 darker, along the edge pair
    // that the switch below picks for each orientation. Other tabs are drawn flat.
    if (button.getToggleState())
    {
        juce::Point<int> from, to;

        switch (orientation)
        {
            case juce::TabbedButtonBar::TabsAtBottom:
                from = area.getBottomLeft();
                to = area.getTopLeft();
                break;
            case juce::TabbedButtonBar::TabsAtRight:
                from = area.getTopRight();
                to = area.getTopLeft();
                break;
            case juce::TabbedButtonBar::TabsAtLeft:
                from = area.getTopLeft();
                to = area.getTopRight();
                break;
            case juce::TabbedButtonBar::TabsAtTop:
            default:
                from = area.getTopLeft();
                to = area.getBottomLeft();
                break;
        }

        g.setGradientFill (juce::ColourGradient (background.brighter (0.2f), from.toFloat(), background.darker (0.1f),
                                                 to.toFloat(), false));
    }
    else
    {
        g.setColour (background);
    }

    g.fillRect (area);

    g.setColour (button.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    auto strips = area;

    // Outline strips go on three sides. The side left open is the bottom for TabsAtTop, the top
    // for TabsAtBottom, the left for TabsAtRight and the right for TabsAtLeft.
    if (orientation != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (strips.removeFromTop (1));
    if (orientation != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (strips.removeFromBottom (1));
    if (orientation != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (strips.removeFromLeft (1));
    if (orientation != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (strips.removeFromRight (1));

    // The alpha is 0xff for an enabled tab that is hovered or pressed, 0xcc for an enabled idle
    // tab and 0x4c for a disabled one. The text is black on a background with a perceived
    // brightness of at least 0.5 and white on darker ones.
    const auto alpha = button.isEnabled() ? ((isMouseOver || isMouseDown) ? 0xff : 0xcc) : 0x4c;
    auto textColour = withAlphaByte (background.getPerceivedBrightness() >= 0.5f ? juce::Colours::black : juce::Colours::white, alpha);

    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
    {
        // A colour set on the bar wins over one set in this look, and either wins over the
        // contrast colour. Without an enclosing bar, the contrast colour stays.
        const auto id = button.isFrontTab() ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId;

        if (bar->isColourSpecified (id))
            textColour = bar->findColour (id);
        else if (isColourSpecified (id))
            textColour = findColour (id);
    }

    const auto textArea = button.getTextArea().toFloat();
    auto length = textArea.getWidth(), depth = textArea.getHeight();

    // On vertical bars the layout is built in the rotated frame, so its length runs along the text
    // area's height.
    if (button.getTabbedButtonBar().isVertical())
        std::swap (length, depth);

    juce::TextLayout layout;
    createTabTextLayout (button, length, depth, textColour, layout);

    juce::AffineTransform transform;

    switch (orientation)
    {
        case juce::TabbedButtonBar::TabsAtLeft:
            // Rotated -90 degrees about the text area's bottom-left for tabs on the left, and +90
            // degrees about the top-right for tabs on the right, so the laid-out text fills the
            // area after rotation.
            transform = transform.rotated (-juce::MathConstants<float>::halfPi).translated (textArea.getX(), textArea.getBottom());
            break;
        case juce::TabbedButtonBar::TabsAtRight:
            transform = transform.rotated (juce::MathConstants<float>::halfPi).translated (textArea.getRight(), textArea.getY());
            break;
        case juce::TabbedButtonBar::TabsAtTop:
        case juce::TabbedButtonBar::TabsAtBottom:
        default:
            transform = transform.translated (textArea.getX(), textArea.getY());
            break;
    }

    // The transform stays on the context for the rest of this call; the layout is drawn at the
    // origin in the rotated frame.
    g.addTransform (transform);
    layout.draw (g, juce::Rectangle<float> (length, depth));
}

void LookAndFeelQV::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    g.fillAll (nearBlack);

    // The separators keep whatever colour the context already has.
    for (int i = header.getNumColumns (true); --i >= 0;)
    {
        const auto right = header.getColumnPosition (i).getRight();
        g.fillRect (right - 1, 0, 1, header.getHeight() - 1);
    }
}

void LookAndFeelQV::drawPropertyPanelSectionHeader (juce::Graphics& g, const juce::String& name, bool isOpen,
                                                    int width, int height)
{
    const auto boxOffset = 0.125f * (float) height;
    // The plus/minus box is 0.75 of the row's height and inset by an eighth. The name starts at
    // the height plus 2 px, in bold at 0.7 of the height. A 20 px header puts a 15 px box at (2.5,
    // 2.5) and 14 px text at x 22.
    drawTreeviewPlusMinusBox (g, { boxOffset, boxOffset, 0.75f * (float) height, 0.75f * (float) height },
                              juce::Colours::transparentBlack, isOpen, false);

    const auto textX = (int) ((float) height + 2.0f);
    g.setColour (juce::Colours::black);
    g.setFont (juce::Font (0.7f * (float) height, juce::Font::bold));
    g.drawText (name, textX, 0, width - textX - 4, height, juce::Justification::centredLeft, true);
}

void LookAndFeelQV::drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                                     juce::PropertyComponent& component)
{
    g.setColour (component.findColour (juce::PropertyComponent::backgroundColourId));
    // Leaves the bottom pixel row unpainted under each property.
    g.fillRect (0, 0, width, height - 1);
}

void LookAndFeelQV::drawPropertyComponentLabel (juce::Graphics& g, int, int, juce::PropertyComponent& component)
{
    const auto colour = component.findColour (juce::PropertyComponent::labelTextColourId);
    // A disabled property draws its label at 60% of the label colour's alpha.
    g.setColour (colour.withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));
    g.setFont (propertyLabelFontHeight);

    const auto content = getPropertyComponentContentPosition (component);
    // The name goes from x 3 to 5 px short of where the content starts, with the content's top and
    // height, in at most two lines.
    g.drawFittedText (component.getName(), 3, content.getY(), content.getX() - 5, content.getHeight(),
                      juce::Justification::centredLeft, 2);
}
} // namespace qvf
