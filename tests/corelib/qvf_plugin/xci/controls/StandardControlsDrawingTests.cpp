// JUCE's standard controls drawn by the shared look-and-feel: snapshots probed at the figures the
// drawing is built from, the slider text boxes it makes, and the alert windows it builds.
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"
#include "qvf_plugin/xci/looks/SliderLabelCompVerticalBar.h"
#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

class StandardControlsTest : public ::testing::Test
{
protected:
    // Declared first, the pinned scheme is constructed before the shared look's pointer, and this
    // body runs only after both exist, so the look takes its colours while the pinned scheme is in
    // place.
    StandardControlsTest() { laf->setColourScheme(); }

    /** Runs a drawing call on a fresh transparent image of the given size. */
    template <typename Draw>
    juce::Image drawn (int width, int height, Draw&& draw)
    {
        // The true argument clears the image, so every pixel the drawing call leaves alone reads
        // as alpha 0; the tests use that to tell where nothing was drawn.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        draw (g);
        return image;
    }

    qvf::test::PinnedColourScheme scheme;
    // A JUCE SharedResourcePointer hands every fixture the same LookAndFeelQV object for as long
    // as any pointer to it is held.
    juce::SharedResourcePointer<qvf::LookAndFeelQV> laf;
};

/** Keeps a component on a look-and-feel for a test and takes it off again. */
struct ScopedLook
{
    // Declared after the component it styles, a ScopedLook is destroyed first. The component
    // therefore leaves each test with no look set, and the fixture's look outlives both.
    ScopedLook (juce::Component& c, juce::LookAndFeel& lf) : component (c) { component.setLookAndFeel (&lf); }
    ~ScopedLook() { component.setLookAndFeel (nullptr); }
    juce::Component& component;
};

//==============================================================================
TEST_F (StandardControlsTest, textButtonFaceIgnoresItsBackgroundColourAndDimsWhenHighlightedOrPressed)
{
    juce::TextButton button ("ok");
    // The look goes on before the red button colour is set; the test then expects that colour to
    // have no effect on the face.
    const ScopedLook look (button, *laf);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    button.setSize (80, 24);

    struct Case
    {
        juce::Button::ButtonState state;
        float brightness;
    };

    // Normal, hover and pressed states give brightness factors of 1.0, 0.9 and 0.72 on the
    // scheme's text colour. The probe at (5, 12) sits inside the face, at the left end of the 80 x
    // 24 button's middle row.
    for (const auto& c : { Case { juce::Button::buttonNormal, 1.0f }, Case { juce::Button::buttonOver, 0.9f },
                           Case { juce::Button::buttonDown, 0.72f } })
    {
        button.setState (c.state);
        EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), 5, 12), qvf::schemeText.withMultipliedBrightness (c.brightness)))
            << c.brightness;
    }

    // The corner pixel must stay clear, because the face is inset by one pixel from the
    // component's edge.
    EXPECT_EQ (pixelAt (renderComponent (button), 0, 0).getAlpha(), 0) << "1 pixel clear around the face";
}

TEST_F (StandardControlsTest, textButtonFontIsLimitedTo15Pixels)
{
    juce::TextButton button;
    // A 40-pixel button is capped at 15; a 20-pixel one gets 13, which is under the cap.
    EXPECT_FLOAT_EQ (laf->getTextButtonFont (button, 40).getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (laf->getTextButtonFont (button, 20).getHeight(), 13.0f);
}

TEST_F (StandardControlsTest, toggleButtonOnIsYellowOffIsGreyWhateverTheMouse)
{
    juce::ToggleButton toggle ("x");
    const ScopedLook look (toggle, *laf);
    toggle.setSize (60, 20);

    // Each mouse state is drawn with the toggle both off and on. The colours must therefore depend
    // on the toggle state alone: grey or yellow inside at (3, 3), and a dark or bright edge at (0,
    // 0).
    for (const auto state : { juce::Button::buttonNormal, juce::Button::buttonOver, juce::Button::buttonDown })
    {
        toggle.setState (state);

        toggle.setToggleState (false, juce::dontSendNotification);
        auto image = renderComponent (toggle);
        EXPECT_TRUE (coloursMatch (pixelAt (image, 3, 3), juce::Colour (0xff555555)));
        EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 0), juce::Colour (0xff202020)));

        toggle.setToggleState (true, juce::dontSendNotification);
        image = renderComponent (toggle);
        EXPECT_TRUE (coloursMatch (pixelAt (image, 3, 3), juce::Colours::yellow));
        EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 0), qvf::schemeTextBright));
    }
}

TEST_F (StandardControlsTest, comboBoxArrowOnlyWhenEnabledAndAThickOutlineWhenFocused)
{
    // The look is set on the parent window rather than on the box, so the box draws with the look
    // it finds through its parent.
    juce::Component window;
    juce::ComboBox box;
    const ScopedLook look (window, *laf);
    window.setSize (200, 50);
    window.addAndMakeVisible (box);
    box.setBounds (0, 0, 120, 24);

    // Text label to x 100: arrow (100, 3), (116, 3), (108, 20).
    const juce::Colour grey (0xff808080);
    // At y 8 the pixel at x 108 lies on the centre line of the arrow triangle, whose apex is at
    // (108, 20). The unfocused inside pixel is kept for the comparison after focus.
    auto image = renderComponent (box);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 108, 8), grey));
    const auto unfocusedInside = pixelAt (image, 1, 12);

    box.setEnabled (false);
    image = renderComponent (box);
    // The tolerance of 30 allows for anti-aliasing at the probe; any arrow drawn there would still
    // match grey.
    EXPECT_FALSE (coloursMatch (pixelAt (image, 108, 8), grey, 30)) << "a disabled box shows no arrow";

    box.setEnabled (true);
    // Keyboard focus needs the window on the desktop and visible. On displays that grant none, the
    // rest of the test is skipped.
    window.addToDesktop (0);
    window.setVisible (true);
    box.grabKeyboardFocus();

    if (! box.hasKeyboardFocus (false))
        GTEST_SKIP() << "this display gives no keyboard focus";

    image = renderComponent (box);
    // When focused, the outline is expected to be the box's outline colour brightened by 1.3 and
    // laid over its background, within a tolerance of 3.
    const auto outline = box.findColour (juce::ComboBox::outlineColourId).withMultipliedBrightness (1.3f);
    const auto background = box.findColour (juce::ComboBox::backgroundColourId);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 1, 12), background.overlaidWith (outline), 3));
    EXPECT_NE (pixelAt (image, 1, 12), unfocusedInside);
    // The window leaves the desktop before the locals are destroyed.
    window.removeFromDesktop();
}

TEST_F (StandardControlsTest, horizontalSliderScaleLinesAndValueBar)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    const ScopedLook look (slider, *laf);
    const auto style = juce::Slider::LinearHorizontal;

    // Only the track background is drawn, at the given position. The range runs from 0 to 102
    // across a 102 x 20 image, so a position maps to an x of the same value.
    const auto at = [&] (float sliderPos)
    {
        return drawn (102, 20, [&] (juce::Graphics& g)
                      { laf->drawLinearSliderBackground (g, 0, 0, 102, 20, sliderPos, 0.0f, 102.0f, style, slider); });
    };

    const auto half = at (50.0f);
    const auto grey = juce::Colour (0xff808080);

    // Lines at 1.5, 11.5, ..., 101.5: majors at k = 0, 5, 10.
    for (const auto x : { 1, 51, 101 })
        EXPECT_TRUE (coloursMatch (pixelAt (half, x, 2), grey.withAlpha ((juce::uint8) 0x99), 3)) << x;
    for (const auto x : { 11, 21, 91 })
        EXPECT_TRUE (coloursMatch (pixelAt (half, x, 2), grey.withAlpha ((juce::uint8) 0x33), 3)) << x;
    EXPECT_EQ (pixelAt (half, 6, 2).getAlpha(), 0);

    // Track rows 8 to 11; value bar from x 0 to 50 at brightness x 0.7.
    const auto fill = slider.findColour (juce::Slider::rotarySliderFillColourId).withMultipliedBrightness (0.7f);
    EXPECT_TRUE (coloursMatch (pixelAt (half, 30, 9), fill));
    EXPECT_TRUE (coloursMatch (pixelAt (half, 80, 9), slider.findColour (juce::Slider::trackColourId)));

    // With the position at 0, x 30 must show only the track colour.
    EXPECT_TRUE (coloursMatch (pixelAt (at (0.0f), 30, 9), slider.findColour (juce::Slider::trackColourId)))
        << "at the minimum the bar has no width";
}

TEST_F (StandardControlsTest, onlyLinearHorizontalAndVerticalSlidersGetAThumb)
{
    juce::Slider slider;
    const ScopedLook look (slider, *laf);

    // The result counts pixels of any alpha in a 60 x 60 drawing with the thumb at position 30,
    // the middle of the range.
    const auto thumbInk = [&] (juce::Slider::SliderStyle style)
    {
        const auto image = drawn (60, 60, [&] (juce::Graphics& g)
                                  { laf->drawLinearSliderThumb (g, 0, 0, 60, 60, 30.0f, 0.0f, 60.0f, style, slider); });
        int ink = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ink += pixelAt (image, x, y).getAlpha() > 0 ? 1 : 0;
        return ink;
    };

    // More than 20 pixels counts as a drawn thumb. The two bar styles must draw none at all.
    EXPECT_GT (thumbInk (juce::Slider::LinearHorizontal), 20);
    EXPECT_GT (thumbInk (juce::Slider::LinearVertical), 20);
    EXPECT_EQ (thumbInk (juce::Slider::LinearBar), 0);
    EXPECT_EQ (thumbInk (juce::Slider::LinearBarVertical), 0);
}

TEST_F (StandardControlsTest, plusMinusBoxInA20By20Area)
{
    // Box 11 at (4, 4); bars 6 long through the centre (9, 9).
    const auto box = [&] (bool open)
    {
        // Red is passed as the colour argument, but the expected ink comes from the look's
        // popup-menu text and background colours.
        return drawn (20, 20, [&] (juce::Graphics& g)
                      { laf->drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 20.0f, 20.0f }, juce::Colours::red, open, true); });
    };

    const auto text = laf->findColour (juce::PopupMenu::textColourId);
    const auto background = laf->findColour (juce::PopupMenu::backgroundColourId);

    const auto open = box (true);
    // The outline's corner is at (4, 4) and the fill starts just inside it. (8, 9) lies on the
    // horizontal bar through the centre row. (9, 7) lies two above the centre, within the 6-long
    // vertical bar's reach, so it shows the bar only when closed. The tolerance of 40 covers
    // anti-aliasing.
    EXPECT_TRUE (coloursMatch (pixelAt (open, 4, 4), text)) << "outline";
    EXPECT_TRUE (coloursMatch (pixelAt (open, 5, 5), background));
    EXPECT_TRUE (coloursMatch (pixelAt (open, 8, 9), text, 40)) << "horizontal bar";
    EXPECT_TRUE (coloursMatch (pixelAt (open, 9, 7), background)) << "open: no vertical bar";
    // (3, 3) is just outside the box and must stay clear.
    EXPECT_EQ (pixelAt (open, 3, 3).getAlpha(), 0);

    const auto closed = box (false);
    EXPECT_TRUE (coloursMatch (pixelAt (closed, 9, 7), text, 40)) << "closed: vertical bar";
}

TEST_F (StandardControlsTest, tooltipIsBrightTextOnTranslucentBlack)
{
    const auto image = drawn (200, 30, [&] (juce::Graphics& g)
                              { laf->drawTooltip (g, "Tip", 200, 30); });

    // The bottom right corner, away from the text, shows the translucent black ground at alpha
    // 0xcc.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 190, 25), juce::Colour (0xcc000000)));

    bool sawText = false;
    // Any pixel brighter than 0.6 near the top left counts as the tip's text.
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < 40; ++x)
            sawText = sawText || pixelAt (image, x, y).getBrightness() > 0.6f;
    EXPECT_TRUE (sawText);
}

TEST_F (StandardControlsTest, tableHeaderIsDarkWithSeparatorsAtColumnEdges)
{
    juce::TableHeaderComponent header;
    const ScopedLook look (header, *laf);
    header.setSize (200, 20);

    // With no columns the header is only the dark fill, at every x sampled.
    auto image = renderComponent (header);
    for (const auto x : { 0, 49, 100, 199 })
        EXPECT_TRUE (coloursMatch (pixelAt (image, x, 5), juce::Colour (0xff202020))) << "no column: only the fill";

    // Columns of 50 and 60 end at x 50 and x 110. The separators are probed one pixel to the left
    // of those edges, at 49 and 109, while x 100 lies inside column "b".
    header.addColumn ("a", 1, 50);
    header.addColumn ("b", 2, 60);
    image = renderComponent (header);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 15), juce::Colour (0xff202020)));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 49, 15), juce::Colours::black)) << "separator at the first column's edge";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 109, 15), juce::Colours::black));
}

TEST_F (StandardControlsTest, propertyLabelColumnIs150WideWithAn11PixelFont)
{
    // The minimal subclass has an empty refresh because only its label drawing and content
    // position are used.
    struct Property : juce::PropertyComponent
    {
        Property() : juce::PropertyComponent ("Gain", 40) {}
        void refresh() override {}
    };

    for (const auto width : { 200, 400 })
    {
        Property property;
        // The comma expression sets the size before passing the property. At both widths the
        // content starts at x 150 and is 37 high in a 40-high row, so the label column is fixed at
        // 150.
        EXPECT_EQ (laf->getPropertyComponentContentPosition ((property.setSize (width, 40), property)),
                   juce::Rectangle<int> (150, 1, width - 151, 37));
    }

    Property property;
    property.setSize (400, 40);
    property.setColour (juce::PropertyComponent::labelTextColourId, juce::Colours::white);
    const auto image = drawn (400, 40, [&] (juce::Graphics& g)
                              { laf->drawPropertyComponentLabel (g, 400, 40, property); });

    // The box of pixels above alpha 0x40 starts inverted (top 40, bottom -1), so the assertion
    // fails if no text is drawn at all.
    int top = 40, bottom = -1, right = -1;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 400; ++x)
            if (pixelAt (image, x, y).getAlpha() > 0x40)
            {
                top = std::min (top, y);
                bottom = std::max (bottom, y);
                right = std::max (right, x);
            }

    ASSERT_GE (bottom, top);
    EXPECT_LE (bottom - top + 1, 11) << "the 40-pixel row still gets an 11-pixel font";
    // The label's text must end before x 145, inside the 150-wide label column.
    EXPECT_LT (right, 145);
}

TEST_F (StandardControlsTest, sliderTextBoxesByStyle)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        bool verticalBar;
        juce::Colour outline;
        juce::uint8 editorAlpha;
        float fontHeight;
    };

    // Only LinearBarVertical gets the vertical-bar label, the 0xff505050 outline and a 10-pixel
    // font. Both bar styles get an editor background at alpha 0xb2; the other styles keep it
    // opaque.
    const Case cases[] = {
        { juce::Slider::LinearBarVertical, true, juce::Colour (0xff505050), 0xb2, 10.0f },
        { juce::Slider::LinearBar, false, juce::Colours::transparentBlack, 0xb2, 11.5f },
        { juce::Slider::LinearHorizontal, false, juce::Colours::transparentBlack, 0xff, 11.5f },
        { juce::Slider::RotaryHorizontalVerticalDrag, false, juce::Colours::transparentBlack, 0xff, 11.5f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((int) c.style);
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        const ScopedLook look (slider, *laf);
        // A blue text-box background makes the editor alpha visible as blue with that alpha.
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::blue);
        std::unique_ptr<juce::Label> box (laf->createSliderTextBox (slider));

        // Each style's box must be exactly one of the two label classes.
        EXPECT_EQ (dynamic_cast<qvf::SliderLabelCompVerticalBar*> (box.get()) != nullptr, c.verticalBar);
        EXPECT_EQ (dynamic_cast<qvf::LookAndFeelQV::SliderLabelComp*> (box.get()) != nullptr, ! c.verticalBar);
        EXPECT_EQ (box->getJustificationType(), juce::Justification (juce::Justification::centred));
        EXPECT_TRUE (box->getName().isEmpty() && box->getText().isEmpty());
        EXPECT_EQ (box->findColour (juce::Label::textColourId), qvf::schemeText);
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), c.outline);
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId), juce::Colours::blue.withAlpha (c.editorAlpha));
        EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), slider.findColour (juce::Slider::textBoxTextColourId));
        EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId), slider.findColour (juce::Slider::textBoxOutlineColourId));
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), c.fontHeight);
    }
}

TEST_F (StandardControlsTest, verticalBarTextBoxThroughTwoHovers)
{
    juce::Slider slider (juce::Slider::LinearBarVertical, juce::Slider::NoTextBox);
    std::unique_ptr<juce::Label> box (laf->createSliderTextBox (slider));
    // The look builds the box directly, with no look set on the slider. The same event at (2, 2)
    // is reused for every enter and exit.
    const auto event = qvf::test::makeMouseEvent (*box, { 2.0f, 2.0f });

    // The second round must repeat the first: after an exit the outline stays at the scheme's
    // background, not the 0xff505050 the box was built with, and the text stays dimmed to 0.9.
    for (int round = 0; round < 2; ++round)
    {
        box->mouseEnter (event);
        EXPECT_EQ (box->findColour (juce::Label::textColourId), qvf::schemeText.withMultipliedBrightness (1.1f));
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), qvf::schemeText);

        box->mouseExit (event);
        EXPECT_EQ (box->findColour (juce::Label::textColourId), qvf::schemeText.withMultipliedBrightness (0.9f));
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), qvf::schemeBackground) << "not back to 0xff505050";
    }
}

//==============================================================================
struct AlertButton
{
    // For each button, the command ID it must carry and the only keys it may be registered for.
    int result;
    std::vector<juce::KeyPress> keys;
};

// Text buttons are returned in the alert's child order, which the expected lists follow.
std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& alert)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);
    return buttons;
}

TEST_F (StandardControlsTest, alertWindowsAreBuiltWithTheirResultsAndKeys)
{
    const juce::KeyPress escape (juce::KeyPress::escapeKey), enter (juce::KeyPress::returnKey);
    const juce::KeyPress y ('y'), n ('n'), c ('c'), a ('a');

    struct Case
    {
        int numButtons;
        const char *first, *second, *third;
        std::vector<AlertButton> expected;
    };

    // The alert lays its buttons out with the default look-and-feel, as the processor sets it.
    auto& previousDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    // The scope guard puts the previous default back even when an ASSERT returns early from the
    // test.
    juce::LookAndFeel::setDefaultLookAndFeel (&laf.get());
    const juce::ScopeGuard restoreDefault { [&]
                                            { juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault); } };

    // One button takes both Escape and Return. With two, the first (result 1) takes Return and its
    // first letter, and the second (result 0) takes Escape and its letter. A letter already taken,
    // as 'y' in "yikes" or 'a' in "all", goes to no later button. With three, Return is on none.
    // Counts of 0 and 4 give no buttons.
    const Case cases[] = {
        { 1, "OK", "", "", { { 0, { escape, enter } } } },
        { 2, "Yes", "No", "", { { 1, { enter, y } }, { 0, { escape, n } } } },
        { 2, "Yes", "yikes", "", { { 1, { enter, y } }, { 0, { escape } } } },
        { 3, "Yes", "No", "Cancel", { { 1, { y } }, { 2, { n } }, { 0, { escape } } } },
        { 3, "Apply", "all", "Cancel", { { 1, { a } }, { 2, {} }, { 0, { escape } } } },
        { 0, "Yes", "No", "", {} },
        { 4, "Yes", "No", "Cancel", {} },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (juce::String (testCase.numButtons) + " " + testCase.first + " " + testCase.second);
        std::unique_ptr<juce::AlertWindow> alert (laf->createAlertWindow ("Title", "Message", testCase.first, testCase.second,
                                                                          testCase.third, juce::MessageBoxIconType::NoIcon,
                                                                          testCase.numButtons, nullptr));
        ASSERT_NE (alert, nullptr);
        EXPECT_FALSE (alert->isCurrentlyModal()) << "built only: showing it is the caller's";

        const auto buttons = buttonsOf (*alert);
        // The assertion stops the case before the loop could index past the expected list.
        ASSERT_EQ (buttons.size(), testCase.expected.size());

        for (size_t i = 0; i < buttons.size(); ++i)
        {
            EXPECT_EQ (buttons[i]->getCommandID(), testCase.expected[i].result) << i;
            EXPECT_EQ (buttons[i]->getHeight(), 20);

            // All six keys are checked on every button, so a key missing from a button's list must
            // not be registered on it.
            for (const auto& key : { escape, enter, y, n, c, a })
            {
                const auto expectedKey = std::find (testCase.expected[i].keys.begin(), testCase.expected[i].keys.end(), key)
                                         != testCase.expected[i].keys.end();
                EXPECT_EQ (buttons[i]->isRegisteredForShortcut (key), expectedKey) << i << " " << key.getTextDescription();
            }
        }
    }
}

TEST_F (StandardControlsTest, anAlertWithAnIconDrawsItAndTheHeaderImageAndShiftsItsText)
{
    const auto render = [&] (juce::MessageBoxIconType icon)
    {
        // The alert gets the look and a 400 x 160 size before rendering, and loses the look again
        // before the unique_ptr deletes it.
        std::unique_ptr<juce::AlertWindow> alert (laf->createAlertWindow ("Title", "Message", "OK", {}, {}, icon, 1, nullptr));
        alert->setLookAndFeel (&laf.get());
        alert->setSize (400, 160);
        auto image = renderComponent (*alert);
        alert->setLookAndFeel (nullptr);
        return image;
    };

    const auto plain = render (juce::MessageBoxIconType::NoIcon);
    const auto warning = render (juce::MessageBoxIconType::WarningIcon);

    // The middle of the left edge shows the alert's outline colour.
    EXPECT_TRUE (coloursMatch (pixelAt (plain, 0, 80), laf->findColour (juce::AlertWindow::outlineColourId))) << "outline";

    // The no-icon and warning alerts are compared pixel by pixel in two areas: the top right (x
    // 250 to 394, y 5 to 49) and the top left (x 1 to 39, y 20 to 59). More than 50 differing
    // pixels in each area count as an image drawn there.
    int differing = 0;
    for (int y = 5; y < 50; ++y)
        for (int x = 250; x < 395; ++x)
            differing += pixelAt (plain, x, y) != pixelAt (warning, x, y) ? 1 : 0;
    EXPECT_GT (differing, 50) << "the header image sits in the top right corner";

    differing = 0;
    for (int y = 20; y < 60; ++y)
        for (int x = 1; x < 40; ++x)
            differing += pixelAt (plain, x, y) != pixelAt (warning, x, y) ? 1 : 0;
    EXPECT_GT (differing, 50) << "the icon sits in the top left corner";
}
} // namespace
