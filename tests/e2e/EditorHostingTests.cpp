// The product editor as a host opens it: its size, its limits, the size it remembers, and the
// window read back from the X server, still and with audio flowing.
#include "DesktopAccess.h"
#include "HostedPlugin.h"

#include "displays/BlurBar.h"
#include "displays/FlexibleMeter.h"
#include "displays/XciPanoWranglerDisplay.h"
#include "displays/XciPanoWranglerGoniometer.h"
#include "editor/SharedFonts.h"
#include "panels/PanoWranglerBackground.h"
#include "panels/XmlBottomBar.h"
#include "panels/topbar/TbItem.h"
#include "panels/topbar/XmlTopBar.h"
#include "panowrangler/editor/ProductEditorHome.h"
#include "qvf_core/SystemErrorBuffer.h"
#include "qvf_plugin/common/VeltranePluginEditor.h"
#include "qvf_plugin/xci/builder/UiBuilder.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::HostedPlugin;
using qvf::test::pixelAt;

class EditorHosting : public ::testing::Test
{
protected:
    juce::File settingsFile() const
    {
        return home.settingsFile();
    }

    /** Opens the instance's editor in a window of its own on the (virtual) screen. */
    juce::AudioProcessorEditor* open (juce::AudioPluginInstance& instance)
    {
        auto* editor = instance.createEditorIfNeeded();

        if (editor != nullptr)
        {
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            qvf::test::pumpMessages (100);
            dismissErrorDialogs (*editor);
        }

        return editor;
    }

    /** The centre of the error dialog's button in the window read back, if one shows: a light
        grey run about as wide as the button, above the bottom bar. */
    static std::optional<juce::Point<int>> findDialogButton (const juce::Image& image)
    {
        const auto isButtonGrey = [] (juce::Colour c)
        {
            return c.getBrightness() > 0.6f && std::abs (c.getRed() - c.getGreen()) <= 8 && std::abs (c.getGreen() - c.getBlue()) <= 8;
        };

        for (int y = 46; y < juce::jmin (476, image.getHeight()); ++y)
            for (int x = 0, run = 0; x <= image.getWidth(); ++x)
            {
                if (x < image.getWidth() && isButtonGrey (pixelAt (image, x, y)))
                {
                    ++run;
                    continue;
                }

                // The button is 60 wide; the dialog's frame is far wider.
                if (run >= 50 && run <= 70)
                    return juce::Point<int> (x - run / 2, y + 5);

                run = 0;
            }

        return std::nullopt;
    }

    /** Errors reported while the instance and its editor were made (widget types that have not
        landed) show one by one in a dialog over the editor, from the editor's first error tick:
        click each away as a user would. */
    static void dismissErrorDialogs (juce::Component& editor)
    {
        for (int shown = 0; shown < maxErrorDialogs; ++shown)
        {
            std::optional<juce::Point<int>> button;

            if (! qvf::test::pumpUntil ([&]
                                        { return (button = findDialogButton (readBack (editor))).has_value(); },
                                        3000))
                return;

            if (! qvf::test::clickScreenAt (editor.getScreenPosition() + *button))
                return;

            // The next dialog may take the same place: wait for this one to go first.
            qvf::test::pumpUntil ([&]
                                  { return findDialogButton (readBack (editor)) != button; },
                                  1000);
        }

        ADD_FAILURE() << "error dialogs keep coming";
    }

    static constexpr int maxErrorDialogs = 20;

    /** The editor's window as the X server shows it. */
    static juce::Image readBack (juce::Component& editor)
    {
        return qvf::test::readScreenArea (editor.getScreenBounds());
    }

    /** Pumps the message loop, running step each time, until the window read back satisfies the
        condition; false when it never does. An error dialog that comes late (on a loaded
        machine) is clicked away like the others. */
    static bool pumpUntilShown (
        juce::Component& editor, std::function<bool (const juce::Image&)> condition,
        std::function<void()> step = [] {})
    {
        return qvf::test::pumpUntil ([&]
                                     {
            step();
            qvf::test::pumpMessages (10);
            const auto image = readBack (editor);

            if (const auto button = findDialogButton (image))
            {
                qvf::test::clickScreenAt (editor.getScreenPosition() + *button);
                return false;
            }

            return condition (image); },
                                     slowMachineTimeoutMs);
    }

    /** Runs blocks of the given stereo pair through the instance, letting the editor's displays
        take them, until the window read back satisfies the condition; false when it never does. */
    static bool playUntil (juce::AudioPluginInstance& instance, juce::Component& editor,
                           std::function<float (int)> left, std::function<float (int)> right,
                           std::function<bool (const juce::Image&)> condition)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        int sample = 0;

        return pumpUntilShown (editor, condition, [&]
                               {
            for (int i = 0; i < 512; ++i, ++sample)
            {
                buffer.setSample (0, i, left (sample));
                buffer.setSample (1, i, right (sample));
            }

            instance.processBlock (buffer, midi); });
    }

    /** Long enough for a machine busy with other builds; a passing test never waits for it. */
    static constexpr int slowMachineTimeoutMs = 20000;

    void close (juce::AudioPluginInstance& instance)
    {
        // JUCE's host window answers a resize of the plug-in's window with a call it posts with a
        // plain pointer to itself: let such calls run before the window goes.
        qvf::test::pumpMessages (200);
        delete instance.getActiveEditor();
        qvf::test::pumpMessages (50);
    }

    /** An instance of the bundle's plug-in that the fixture owns, so that its editor is closed
        before it goes even when a test stops early; null when it cannot be made. */
    juce::AudioPluginInstance* instantiate()
    {
        instances.push_back (HostedPlugin::instantiate());
        return instances.back().get();
    }

    /** Closes the instance's editor, then deletes the instance. */
    void destroy (juce::AudioPluginInstance* instance)
    {
        for (auto& owned : instances)
            if (owned != nullptr && owned.get() == instance)
            {
                close (*owned);
                owned.reset();
            }
    }

    ~EditorHosting() override
    {
        for (auto& owned : instances)
            destroy (owned.get());
    }

    qvf::test::ProductEditorHome home;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
};

TEST_F (EditorHosting, theEditorOpensAtItsDesignSizeAndKeepsItsLimitsAndAspect)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    EXPECT_TRUE (instance->hasEditor());

    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 285);
    EXPECT_EQ (editor->getHeight(), 522);

    const struct
    {
        int requestWidth, requestHeight, expectedWidth;
    } rows[] = {
        { 200, 366, 213 },  // below the limits: raised, aspect kept
        { 600, 1099, 427 }, // wider than 427: cut, aspect kept
        { 342, 626, 342 },
    };

    for (const auto& row : rows)
    {
        editor->setSize (row.requestWidth, row.requestHeight);
        qvf::test::pumpMessages (50);
        EXPECT_NEAR (editor->getWidth(), row.expectedWidth, 1) << row.requestWidth;
        EXPECT_NEAR ((double) editor->getWidth() / (double) editor->getHeight(), 285.0 / 522.0, 0.01) << row.requestWidth;
    }

    close (*instance);
}

TEST_F (EditorHosting, aSecondEditorOpensAtTheLastSizeWhichTheSettingsFileHolds)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    editor->setSize (342, 626);
    qvf::test::pumpMessages (50);
    const auto width = editor->getWidth();
    const auto height = editor->getHeight();
    close (*instance);

    auto* again = open (*instance);
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getWidth(), width);
    EXPECT_EQ (again->getHeight(), height);
    close (*instance);

    destroy (instance);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return settingsFile().loadFileAsString().contains ("width_v2"); }));
    const auto settings = juce::parseXML (settingsFile());
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getIntAttribute ("width_v2"), width);
    EXPECT_EQ (settings->getIntAttribute ("height_v2"), height);
}

TEST_F (EditorHosting, closingTheEditorWhileBlocksFlowIsSafe)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    open (*instance);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 512; ++i)
            buffer.setSample (0, i, std::sin ((float) (block * 512 + i) * 0.05f)), buffer.setSample (1, i, buffer.getSample (0, i));

        instance->processBlock (buffer, midi);

        if (block == 10)
            close (*instance);
        else
            qvf::test::pumpMessages (5);
    }

    SUCCEED();
}
// Where the layout puts things in the editor at scale 1: the background at (0, 46), the display
// at its top, the stereo-adjust knobs 40 below the display's bottom (285 + 46), the bottom bar at 476.
constexpr int backgroundTop = 46;
constexpr int knobTop = backgroundTop + 285 + 40;
constexpr int bottomBarTop = 476;

TEST_F (EditorHosting, atScaleOneTheWindowShowsTheLayout)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 285);

    // The plug-in paints its own window, part by part on a busy machine: wait until the bottom
    // bar, the display and the last knob have all reached the X server.
    juce::Image image;
    ASSERT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 {
        image = shown;
        return image.isValid() && coloursMatch (pixelAt (image, 10, bottomBarTop + 1), XmlBottomBar::gradientTop, 2)
               && coloursMatch (pixelAt (image, 5, backgroundTop + 5), XciPanoWranglerDisplay::gradientStart, 2)
               && pixelAt (image, 190 + 45, knobTop + 35) == juce::Colours::white; }));

    // Bottom bar: the black top line over the gradient.
    EXPECT_EQ (pixelAt (image, 10, bottomBarTop), juce::Colour (0xff000000));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 521), XmlBottomBar::gradientBottom, 2));

    // Background: black rules in its first and last column, the gradient between them.
    EXPECT_EQ (pixelAt (image, 0, backgroundTop + 400), juce::Colour (0xff000000));
    EXPECT_EQ (pixelAt (image, 284, backgroundTop + 400), juce::Colour (0xff000000));
    const auto ground = PanoWranglerBackground::gradientTop.interpolatedWith (PanoWranglerBackground::gradientBottom,
                                                                              (400.5f - 30.0f) / 400.0f);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 3, backgroundTop + 400), ground, 3));

    // Display: its dark diagonal gradient at two corners clear of the scopes.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 5, backgroundTop + 5), XciPanoWranglerDisplay::gradientStart, 2));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 284, backgroundTop + 284), XciPanoWranglerDisplay::gradientEnd, 2));

    // Knobs (90 square at x 5, 97, 190): caps in their colours beside a white pointer standing
    // straight up from the centre at the defaults (pan and rotation 0, width 1).
    const struct
    {
        int x;
        juce::Colour cap;
    } knobs[] = {
        { 5, juce::Colours::steelblue },
        { 97, juce::Colours::steelblue.withRotatedHue (-0.05f) },
        { 190, juce::Colours::steelblue },
    };

    for (const auto& knob : knobs)
    {
        EXPECT_EQ (pixelAt (image, knob.x + 45, knobTop + 35), juce::Colours::white) << knob.x;
        EXPECT_EQ (pixelAt (image, knob.x + 45, knobTop + 40), juce::Colours::white) << knob.x;
        EXPECT_NE (pixelAt (image, knob.x + 52, knobTop + 35), juce::Colours::white) << knob.x;
        EXPECT_TRUE (coloursMatch (pixelAt (image, knob.x + 40, knobTop + 45), knob.cap, 3)) << knob.x;
    }

    close (*instance);
}

// The top bar's name item at scale 1 spans (48, 0, 189, 46); the arrows over its two 46-wide ends
// may show (the pointer is wherever the last click left it), so only the part between them counts.
const juce::Rectangle<int> topBarNameText { 48 + 46, 0, 189 - 2 * 46, 46 };

/** The top bar's name area as the name item draws the name, on the bar's grey. */
juce::Image drawnTopBarName (const juce::String& shownText)
{
    juce::Image expected (juce::Image::RGB, 285, 46, true);
    const juce::SharedResourcePointer<SharedFonts> fonts;
    juce::Graphics g (expected);
    g.fillAll (XmlTopBar::fillColour);
    g.setColour (TbItem::normalColour);
    g.setFont (fonts->regularFont (TbItem::textHeight));
    g.drawText (shownText, juce::Rectangle<int> (48, 0, 189, 46).reduced (TbItem::textMargin), juce::Justification::centred, true);
    return expected;
}

bool showsTopBarName (const juce::Image& shown, const juce::Image& expected)
{
    for (int y = topBarNameText.getY() + 2; y < topBarNameText.getBottom() - 4; ++y)
        for (int x = topBarNameText.getX(); x < topBarNameText.getRight(); ++x)
            if (! coloursMatch (pixelAt (shown, x, y), pixelAt (expected, x, y), 8))
                return false;

    return true;
}

TEST_F (EditorHosting, theTopBarShowsThePresetNameInCapitals)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 285);
    editor->setTopLeftPosition (400, 60); // clear of the other tests' windows at the screen's corner

    // A fresh instance holds no preset.
    const auto expected = drawnTopBarName ("UNTITLED");
    EXPECT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 { return showsTopBarName (shown, expected); }));

    // The oracle is not empty: the text stands out from the bar's grey.
    int textPixels = 0;

    for (int x = topBarNameText.getX(); x < topBarNameText.getRight(); ++x)
        textPixels += coloursMatch (pixelAt (expected, x, 23), XmlTopBar::fillColour, 8) ? 0 : 1;

    EXPECT_GT (textPixels, 10);
    close (*instance);
}

// The scopes in the editor at scale 1: the phase meter at (50, 280), its halves 92 wide either
// side of x 142; the goniometer at (50, 126) with its origin at (142.5, 222); the input meter's
// first bar at (21, 86), one 2-row segment every 3 rows, segment i lit from -i dB.
constexpr int phaseMeterY = backgroundTop + 234 + 5;
constexpr int phaseLeftX = 50 + 20, phaseRightX = 50 + 170;
constexpr int inputBarX = 15 + 6 + 4, inputBarTop = backgroundTop + 20 + 20;

bool isPhaseFill (const juce::Image& image, int x)
{
    return coloursMatch (pixelAt (image, x, phaseMeterY), BlurBar<LeftToRight>::fillColour, 3);
}

bool isPhaseBackground (const juce::Image& image, int x)
{
    return coloursMatch (pixelAt (image, x, phaseMeterY), BlurBar<LeftToRight>::backgroundColour, 3);
}

juce::Colour segmentColour (int i)
{
    return i == 0 ? FlexibleMeter::topSegmentColour : i <= 9 ? FlexibleMeter::upperSegmentColour
                                                             : FlexibleMeter::lowerSegmentColour;
}

TEST_F (EditorHosting, withAudioFlowingTheScopesFollowTheSignal)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);

    // A steady level of -6.5 dB, the same on both sides: a square wave of +-0.473.
    const auto level = juce::Decibels::decibelsToGain (-6.5f);
    const auto square = [level] (int i)
    { return (i / 24) % 2 == 0 ? level : -level; };
    const auto inverted = [square] (int i)
    { return -square (i); };

    ASSERT_TRUE (playUntil (*instance, *editor, square, square, [] (const juce::Image& image)
                            { return isPhaseFill (image, phaseRightX) && isPhaseBackground (image, phaseLeftX); }))
        << "a mono signal fills the phase meter's right half only";

    const auto image = readBack (*editor);

    // The goniometer: the upright sector reaches up from the origin; the sides stay dark.
    const auto sector = XciPanoWranglerGoniometer::sectorColour;
    EXPECT_TRUE (coloursMatch (pixelAt (image, 142, 166), sector, 3) || coloursMatch (pixelAt (image, 143, 166), sector, 3));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 90, 216), sector, 3));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 200, 216), sector, 3));

    // The input meter lights exactly the segments at or below -6.5 dB.
    for (int i = 0; i < 68; ++i)
    {
        const auto lit = coloursMatch (pixelAt (image, inputBarX, inputBarTop + 3 * i), segmentColour (i), 3);
        EXPECT_EQ (lit, i >= 7) << "segment " << i;
    }

    EXPECT_TRUE (playUntil (*instance, *editor, square, inverted, [] (const juce::Image& readBackImage)
                            { return isPhaseFill (readBackImage, phaseLeftX) && isPhaseBackground (readBackImage, phaseRightX); }))
        << "an inverted copy fills the left half only";

    close (*instance);
    instance->releaseResources();
}

TEST_F (EditorHosting, theHostedEditorMeetsNoUnknownWidgetType)
{
    // The plug-in keeps its own copy of the framework, out of this process's reach: what it logs
    // is read from its error log, which it appends to when the file exists at its first log line.
    const auto errorLog = home.getHome().getChildFile (qvf::SystemErrorBuffer::errorLogFileName);
    ASSERT_TRUE (errorLog.create());

    // A remembered size too small to use: the editor logs that it ignores it, which shows that
    // the log is on while the editor builds its widgets.
    auto settings = juce::parseXML (settingsFile());
    ASSERT_NE (settings, nullptr);
    settings->setAttribute (qvf::VeltranePluginEditor::widthSetting, 20);
    settings->setAttribute (qvf::VeltranePluginEditor::heightSetting, 20);
    ASSERT_TRUE (settings->writeTo (settingsFile()));

    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 285);
    close (*instance);

    const auto lines = juce::StringArray::fromLines (errorLog.loadFileAsString().trim());
    ASSERT_FALSE (lines.isEmpty()) << "the plug-in's error log stayed off";

    const auto skipped = juce::String (qvf::UiBuilder::skippedMessage).upToFirstOccurrenceOf ("%s", false, false);

    for (const auto& line : lines)
        EXPECT_FALSE (line.contains (skipped)) << line;
}
} // namespace
