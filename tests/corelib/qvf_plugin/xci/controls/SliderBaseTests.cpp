// The slider base: every value-to-text and text-to-value conversion, caption hover colouring and
// the drag value pop-up.
#include "qvf_plugin/xci/controls/SliderBase.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/PinnedColourScheme.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
// Holds the display modes for one case. The default range is 0 to 20000.
struct Modes
{
    bool decibels = false, percentage = false, showZeroAsOff = false, acceptsNoteValues = false;
    int decimalPlaces = 1;
    const char* units = "";
    double minimum = 0.0, maximum = 20000.0;
};

// Copies each mode onto the slider and sets the range last.
void apply (qvf::SliderBase& slider, const Modes& modes)
{
    slider.decibels = modes.decibels;
    slider.percentage = modes.percentage;
    slider.showZeroAsOff = modes.showZeroAsOff;
    slider.acceptsNoteValues = modes.acceptsNoteValues;
    slider.decimalPlaces = modes.decimalPlaces;
    slider.units = modes.units;
    slider.setRange (modes.minimum, modes.maximum);
}

// Each helper here turns on one mode. The places helper also sets a range of -100 to 100, which
// admits negative values.
Modes db()
{
    Modes m;
    m.decibels = true;
    return m;
}
Modes dbOff()
{
    Modes m;
    m.decibels = true;
    m.showZeroAsOff = true;
    return m;
}
Modes notes (int places = 1, const char* units = "")
{
    Modes m;
    m.acceptsNoteValues = true;
    m.decimalPlaces = places;
    m.units = units;
    return m;
}
Modes percent (double lo, double hi, bool off = false)
{
    Modes m;
    m.percentage = true;
    m.minimum = lo;
    m.maximum = hi;
    m.showZeroAsOff = off;
    return m;
}
Modes places (int n, const char* units = "")
{
    Modes m;
    m.decimalPlaces = n;
    m.units = units;
    m.minimum = -100.0;
    m.maximum = 100.0;
    return m;
}

// Frequency at a fractional note number.
double noteFrequency (double noteNumber) { return 440.0 * std::pow (2.0, (noteNumber - 69.0) / 12.0); }

//==============================================================================
TEST (SliderBaseTest, valuesBecomeTextByTheFirstModeThatApplies)
{
    // Each case gives the modes, a value and the text it must become.
    struct Case
    {
        const char* description;
        Modes modes;
        double value;
        const char* text;
    };

    const auto infinity = std::numeric_limits<double>::infinity();
    const auto notANumber = std::numeric_limits<double>::quiet_NaN();

    // Worked numbers: a gain of 0.5 is 20 log10 0.5 = -6.02 dB, which shows as -6.0db. A note name
    // appears only within 0.005 semitone of a note from C-1 upwards; otherwise the number is shown
    // with its places and units. A percentage is (70 - 20) / (120 - 20) = 50%. In percentage mode
    // OFF marks the range minimum, not zero.
    const Case cases[] = {
        { "half gain", db(), 0.5, "-6.0db" },
        { "unity gain", db(), 1.0, "0.0db" },
        { "zero gain", db(), 0.0, "-inf" },
        { "zero gain shown as OFF wins over -inf", dbOff(), 0.0, "OFF" },
        { "negative gain", db(), -0.5, "-inf" },
        { "infinite gain", db(), infinity, "-inf" },
        { "gain that is not a number", db(), notANumber, "-inf" },
        { "gain a hair under unity never shows -0.0", db(), 0.999999, "0.0db" },
        { "A4", notes(), 440.0, "A4" },
        { "A4, 0.0039 semitone sharp", notes(), 440.1, "A4" },
        { "C#4", notes(), 277.18, "C#4" },
        { "C-1", notes(), 8.1758, "C-1" },
        { "C0", notes(), noteFrequency (12.0), "C0" },
        { "between notes", notes (1, " Hz"), 445.0, "445.0 Hz" },
        { "A4, 0.0197 semitone sharp", notes (1, " Hz"), 440.5, "440.5 Hz" },
        { "just inside 0.005 semitone above", notes (1, " Hz"), noteFrequency (69.0049), "A4" },
        { "just inside 0.005 semitone below", notes (1, " Hz"), noteFrequency (68.9951), "A4" },
        { "just outside 0.005 semitone above", notes (3, " Hz"), noteFrequency (69.0051), "440.130 Hz" },
        { "whole-number places use the stream's form", notes (0, " Hz"), 445.25, "445.25 Hz" },
        { "zero frequency", notes (1, " Hz"), 0.0, "0.0 Hz" },
        { "negative frequency", notes (1, " Hz"), -20.0, "-20.0 Hz" },
        { "infinite frequency", notes (1, " Hz"), infinity, "inf Hz" },
        { "nearest note below C-1", notes (1, " Hz"), 5.0, "5.0 Hz" },
        { "half of a 20 to 120 range", percent (20.0, 120.0), 70.0, "50%" },
        { "range minimum shown as OFF", percent (20.0, 120.0, true), 20.0, "OFF" },
        { "zero inside the range is a percentage", percent (-100.0, 100.0, true), 0.0, "50%" },
        { "percentage rounds halves up", percent (0.0, 1000.0), 5.0, "1%" },
        { "percentage rounds below a half down", percent (0.0, 1000.0), 4.9, "0%" },
        { "two places with units", places (2, " dB"), 2.5, "2.50 dB" },
        { "whole number, half up", places (0), 2.5, "3" },
        { "whole number, negative half away from zero", places (0), -2.5, "-3" },
        { "whole number, -2.6", places (0), -2.6, "-3" },
        { "whole number, -2.4", places (0), -2.4, "-2" },
        { "whole number, small negative is 0, never -0", places (0), -0.4, "0" },
        { "one place, small negative is 0.0", places (1), -0.04, "0.0" },
        { "zero shown as OFF without other modes", []
          { auto m = places (1); m.showZeroAsOff = true; return m; }(),
          0.0, "OFF" },
    };

    for (const auto& c : cases)
    {
        // A fresh slider for each case keeps one case's modes from carrying into the next.
        qvf::SliderBase slider;
        apply (slider, c.modes);
        EXPECT_EQ (slider.getTextFromValue (c.value), juce::String (c.text)) << c.description;
    }
}

TEST (SliderBaseTest, percentageOverARangeOfZeroWidthCountsAsTheStart)
{
    qvf::SliderBase slider;
    apply (slider, percent (0.0, 1.0));
    // Replaces the 0 to 1 range that apply set with one whose minimum equals its maximum.
    slider.setRange (5.0, 5.0);
    ASSERT_EQ (slider.getMaximum() - slider.getMinimum(), 0.0);

    EXPECT_EQ (slider.getTextFromValue (5.0), "0%");

    slider.showZeroAsOff = true;
    EXPECT_EQ (slider.getTextFromValue (5.0), "OFF");
}

TEST (SliderBaseTest, typedTextBecomesAValueByTheFirstModeThatApplies)
{
    // Each case gives the modes, the current value, the typed text, the expected value and a
    // tolerance.
    struct Case
    {
        const char* description;
        Modes modes;
        double current;
        const char* text;
        double value;
        double tolerance;
    };

    // Worked numbers: 50 percent of the 20 to 120 range is 20 + 0.5 x 100 = 70, and -6 dB is
    // 10^(-6/20) ≈ 0.501187. A current value of 1000 Hz lies in octave 5, so a bare A or an
    // unreadable octave gives A5 = 880 Hz. Text that cannot be read, such as E#4 or 1.5 dB, keeps
    // the current value. A current value of 0 or below gives no octave, so it is kept as well.
    const Case cases[] = {
        { "percentage", percent (20.0, 120.0), 20.0, "50", 70.0, 1e-9 },
        { "percentage with its sign", percent (20.0, 120.0), 20.0, "50%", 70.0, 1e-9 },
        { "decibels", db(), 1.0, "-6", 0.501187, 1e-6 },
        { "decibels with units", db(), 1.0, "-6 dB", 0.501187, 1e-6 },
        { "minus infinity", db(), 1.0, "-inf", 0.0, 0.0 },
        { "A4", notes(), 1000.0, "A4", 440.0, 1e-9 },
        { "lower-case sharp", notes(), 1000.0, "c#5", 554.365, 1e-3 },
        { "flat with lower-case b", notes(), 1000.0, "Bb3", 233.082, 1e-3 },
        { "flat with upper-case B", notes(), 1000.0, "DB4", noteFrequency (61.0), 1e-9 },
        { "lowest octave", notes(), 1000.0, "C-1", 8.1758, 1e-4 },
        { "no octave: that of the current value", notes(), 1000.0, "A", 880.0, 1e-9 },
        { "octave out of range", notes(), 1000.0, "A12", 880.0, 1e-9 },
        { "octave below -1", notes(), 1000.0, "A-2", 880.0, 1e-9 },
        { "octave digits too long to read", notes(), 1000.0, "A99999999999999999999999", 880.0, 1e-9 },
        { "no row matches", notes(), 1000.0, "E#4", 1000.0, 0.0 },
        { "no note letter", notes(), 1000.0, "100", 100.0, 0.0 },
        { "unit letters read as a note name", notes(), 1000.0, "1.5 dB", 1000.0, 0.0 },
        { "no octave and a current value of 0", notes(), 0.0, "A", 0.0, 0.0 },
        { "octave out of range and a negative current value", notes(), -5.0, "A12", -5.0, 0.0 },
        { "plain number with units", places (1, " ms"), 0.0, "12.5 ms", 12.5, 0.0 },
        { "plain text without a number", places (1), 3.0, "loud", 0.0, 0.0 },
    };

    for (const auto& c : cases)
    {
        qvf::SliderBase slider;
        apply (slider, c.modes);
        // The wide range lets current values from -5 to 1000 be set without JUCE clamping them.
        // Percentage cases get their own range back because their readings are measured against
        // it.
        slider.setRange (-100.0, 20000.0);
        if (c.modes.percentage)
            slider.setRange (c.modes.minimum, c.modes.maximum);
        slider.setValue (c.current, juce::dontSendNotification);

        EXPECT_NEAR (slider.getValueFromText (c.text), c.value, c.tolerance) << c.description;
    }
}

TEST (SliderBaseTest, noteTextsReadBackToTheirNotes)
{
    qvf::SliderBase slider;
    apply (slider, notes());

    // Every note from 0 to 127 is shown as a name and read back to its frequency within a relative
    // error of 1e-9.
    for (int note = 0; note <= 127; ++note)
    {
        const auto frequency = noteFrequency (note);
        const auto text = slider.getTextFromValue (frequency);
        EXPECT_NEAR (slider.getValueFromText (text), frequency, frequency * 1e-9) << text;
    }
}

//==============================================================================
class SliderBaseMouseTest : public ::testing::Test
{
protected:
    qvf::test::PinnedColourScheme scheme;
    qvf::SliderBase slider;
    // The fixture owns this caption, and the slider reaches it only through nameLabel.
    qvf::LabelQV label { "name", "NAME" };
};

TEST_F (SliderBaseMouseTest, captionBrightensWhileTheMouseIsOverTheSlider)
{
    // The slider's enter and exit events drive the caption's hover flag and colour.
    slider.nameLabel = &label;

    slider.mouseEnter (qvf::test::makeMouseEvent (slider, { 5.0f, 5.0f }));
    EXPECT_TRUE (label.hovered);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), qvf::schemeTextBright);

    slider.mouseExit (qvf::test::makeMouseEvent (slider, { 5.0f, 5.0f }));
    EXPECT_FALSE (label.hovered);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), qvf::schemeText);
}

TEST_F (SliderBaseMouseTest, aLockedCaptionColourOnlyFollowsTheHoverFlag)
{
    slider.nameLabel = &label;
    label.colourLocked = true;
    label.setColour (juce::Label::textColourId, juce::Colours::red);

    slider.mouseEnter (qvf::test::makeMouseEvent (slider, { 5.0f, 5.0f }));
    EXPECT_TRUE (label.hovered);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::red);

    slider.mouseExit (qvf::test::makeMouseEvent (slider, { 5.0f, 5.0f }));
    EXPECT_FALSE (label.hovered);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::red);
}

TEST_F (SliderBaseMouseTest, hoverWithoutACaptionChangesNothing)
{
    slider.mouseEnter (qvf::test::makeMouseEvent (slider, { 5.0f, 5.0f }));
    slider.mouseExit (qvf::test::makeMouseEvent (slider, { 5.0f, 5.0f }));
    // With no caption set, entering and leaving run without one and leave nameLabel unset.
    EXPECT_EQ (slider.nameLabel, nullptr);
}

TEST (SliderBasePopupTest, popupBandIsCentredOnTallSlidersAndOverhangsShortOnes)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> bounds;
    };

    const Case cases[] = {
        { 100, 60, { 2, 23, 96, 14 } }, // 56 inside: 21 trimmed from each end
        { 100, 61, { 2, 23, 96, 15 } }, // odd remainder: 15 high
        { 40, 18, { 2, 2, 36, 14 } },   // exactly the band
        { 40, 10, { 2, -2, 36, 14 } },  // short: the band reaches beyond the inset
        { 40, 11, { 2, -1, 36, 13 } },
        { 3, 2, { 2, -5, 0, 14 } }, // nothing inside: width clamped at 0
    };

    // The band is 14 high, centred in the height less a 2-pixel inset at each end, and its width
    // is the width less 4. For 40 by 11 the inside is 7 and 7 - 14 = -7, which halves toward zero
    // to -3, so y is 2 - 3 = -1 and the height is 7 + 6 = 13. At 3 by 2 both inside sizes clamp to
    // 0, so y is 2 - 7 = -5 and the height is 14.
    for (const auto& c : cases)
        EXPECT_EQ (qvf::SliderBase::valuePopupBounds (c.width, c.height), c.bounds) << c.width << " x " << c.height;
}

class SliderBasePopupDragTest : public ::testing::Test
{
protected:
    SliderBasePopupDragTest()
    {
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setRange (0.0, 100.0);
        slider.decimalPlaces = 0;
        slider.units = " ms";
        slider.setBounds (0, 0, 200, 40);
        slider.setValue (25.0);
        // The popup is handed to the slider, which becomes its parent, and it starts hidden.
        slider.setValuePopup (std::make_unique<qvf::PopupKnobValue>());
    }

    void drag()
    {
        // The drag runs from x 50 to x 150 at mid-height across the 200-wide track.
        const juce::Point<float> start { 50.0f, 20.0f };
        slider.mouseDown (qvf::test::makeMouseEvent (slider, start, start));
        slider.mouseDrag (qvf::test::makeMouseEvent (slider, { 150.0f, 20.0f }, start));
    }

    qvf::test::PinnedColourScheme scheme;
    qvf::SliderBase slider;
};

TEST_F (SliderBasePopupDragTest, aDragShowsTheValueAndTheBoxHidesItselfAfterTheDelay)
{
    auto& popup = *slider.valuePopup;
    EXPECT_EQ (popup.getParentComponent(), &slider);
    EXPECT_FALSE (popup.isVisible());
    EXPECT_EQ (popup.getName(), "KnobPopupValue");
    bool clicks = true, childClicks = true;
    popup.getInterceptsMouseClicks (clicks, childClicks);
    // The popup takes no clicks for itself or its children, which leaves them to the slider
    // beneath it.
    EXPECT_FALSE (clicks || childClicks);

    drag();

    EXPECT_TRUE (popup.isVisible());
    // A 200 by 40 slider gives a band 196 wide at y = 2 + (36 - 14) / 2 = 13.
    EXPECT_EQ (popup.getBounds(), juce::Rectangle<int> (2, 13, 196, 14));
    // The shown text is the slider's own conversion of its current value, and the drag has moved
    // that value off 25.
    EXPECT_EQ (popup.text, slider.getTextFromValue (slider.getValue()));
    EXPECT_NE (slider.getValue(), 25.0);
    EXPECT_EQ (popup.getTimerInterval(), qvf::SliderBase::popupHideDelayMs);

    // JUCE's timer thread may count a first period from before the start, so only the interval
    // is pinned, not the wall-clock time until the box hides.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! popup.isVisible(); },
                                       5000));
    // Once the popup has hidden itself, its timer is stopped.
    EXPECT_FALSE (popup.isTimerRunning());

    slider.mouseDrag (qvf::test::makeMouseEvent (slider, { 160.0f, 20.0f }, { 50.0f, 20.0f }));
    EXPECT_TRUE (popup.isVisible()) << "the next movement shows it again";
}

TEST_F (SliderBasePopupDragTest, aDisabledSliderShowsItsUnchangedValue)
{
    // A drag on a disabled slider still shows the popup, but the value stays 25, shown as 25 ms
    // with 0 places.
    slider.setEnabled (false);
    drag();

    EXPECT_EQ (slider.getValue(), 25.0);
    EXPECT_TRUE (slider.valuePopup->isVisible());
    EXPECT_EQ (slider.valuePopup->text, "25 ms");
}

TEST_F (SliderBasePopupDragTest, popupPaintsItsTextOnATranslucentBlackBox)
{
    // A popup of its own, with no slider. Both sampled pixels show the same translucent black
    // fill.
    qvf::PopupKnobValue popup;
    popup.setSize (4, 4);
    popup.text = "TEXT";
    const auto tiny = qvf::test::renderComponent (popup);
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (tiny, 1, 1), juce::Colour (0xb2000000)))
        << "a box 4 wide shows only its fill";
    EXPECT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (tiny, 2, 2), juce::Colour (0xb2000000)));
}
} // namespace
