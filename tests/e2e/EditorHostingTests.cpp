// The product editor as a host opens it: its size, its limits, the size it remembers, and the
// window read back from the X server, still and with audio flowing.
#include "DesktopAccess.h"
#include "HostedPlugin.h"
#include "LateActivation.h"
#include "RootFocusWatch.h"
#include "corelib/qvf_plugin/presets/HostileLibrary.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/plugin/PanowranglerAudioProcessorEditor.h"
#include "panowrangler/plugin/ProductEditorHome.h"
#include "panowrangler/ui/displays/BlurBar.h"
#include "panowrangler/ui/displays/FlexibleMeter.h"
#include "panowrangler/ui/displays/XciPanoWranglerDisplay.h"
#include "panowrangler/ui/displays/XciPanoWranglerGoniometer.h"
#include "panowrangler/ui/panels/PanoWranglerBackground.h"
#include "panowrangler/ui/panels/XmlBottomBar.h"
#include "panowrangler/ui/panels/topbar/TbItem.h"
#include "panowrangler/ui/panels/topbar/XmlTopBar.h"
#include "panowrangler/ui/theme/SharedFonts.h"
#include "qvf_core/SystemErrorBuffer.h"
#include "qvf_plugin/common/VeltranePluginEditor.h"
#include "qvf_plugin/presets/ConfigMetadata.h"
#include "qvf_plugin/xci/builder/UiBuilder.h"

#include "support/ComponentSnapshot.h"
#include "support/HostRecorder.h"
#include "support/MachinePace.h"
#include "support/MessageLoop.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::HostedPlugin;
using qvf::test::pixelAt;
using qvf::test::sameImage;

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
        grey run about as wide as the button, above the bottom bar (whose top is at 476 at the
        design size; give its place at another). */
    static std::optional<juce::Point<int>> findDialogButton (const juce::Image& image, int bottom = 476)
    {
        const auto isButtonGrey = [] (juce::Colour c)
        {
            return c.getBrightness() > 0.6f && std::abs (c.getRed() - c.getGreen()) <= 8 && std::abs (c.getGreen() - c.getBlue()) <= 8;
        };

        for (int y = 46; y < juce::jmin (bottom, image.getHeight()); ++y)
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

    /** Presses the left button at a point of the screen, then moves the pointer up from there, two
        at a time up to the highest rise, letting the messages run, until the condition holds for the
        rise reached; the button stays down. False when the condition never holds. */
    static bool dragUpwardsUntil (juce::Point<int> start, int highest, std::function<bool (int rise)> condition)
    {
        if (! qvf::test::moveScreenPointerTo (start))
            return false;

        qvf::test::pumpMessages (20);

        if (! qvf::test::setMouseButtonDown (true))
            return false;

        int rise = 0;
        return qvf::test::pumpUntil ([&]
                                     {
            rise = juce::jmin (rise + 2, highest);
            qvf::test::moveScreenPointerTo (start.translated (0, -rise));
            qvf::test::pumpMessages (10);
            return condition (rise); },
                                     slowMachineTimeoutMs);
    }

    /** Presses on a point of the editor, drags the pointer 40 up from it and lets go, as a person
        turns a knob. */
    static bool dragUpAndLetGo (juce::Component& editor, juce::Point<int> point)
    {
        const bool dragged = dragUpwardsUntil (editor.getScreenPosition() + point, 40, [] (int rise)
                                               { return rise == 40; });
        return qvf::test::setMouseButtonDown (false) && dragged;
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

    struct Placed
    {
        juce::AudioPluginInstance* instance = nullptr;
        juce::AudioProcessorEditor* editor = nullptr;
    };

    /** A new instance with its editor open, placed clear of the other tests' windows at the
        screen's corner; the editor is null when either cannot be made. */
    Placed openPlaced()
    {
        auto* instance = instantiate();
        auto* editor = instance != nullptr ? open (*instance) : nullptr;

        if (editor != nullptr)
            editor->setTopLeftPosition (400, 60);

        return { instance, editor };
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

/** Tests that start from an editor open at its design size, placed clear of the other tests'
    windows at the screen's corner. */
class EditorHostingAtDesignSize : public EditorHosting
{
protected:
    void SetUp() override
    {
        const auto placed = openPlaced();
        instance = placed.instance;
        editor = placed.editor;
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (editor->getWidth(), 285);
    }

    juce::AudioPluginInstance* instance = nullptr;
    juce::AudioProcessorEditor* editor = nullptr;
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

// Preset packs hold links; two links to "." once made the preset menu walk 2^40 paths while the
// host waited for the editor.
TEST_F (EditorHosting, theEditorOpensAtOnceOverPresetFoldersWhoseLinksLeadBackToThem)
{
    ASSERT_TRUE (qvf::test::writeLinkLoops (home.userPresetsFolder()));
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto* editor = instance->createEditorIfNeeded();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

    ASSERT_NE (editor, nullptr);
    // Ten times and more what an editor takes to open (0.45 s measured beside other work); the
    // walk of 2^40 paths never ended.
    EXPECT_LT (elapsed, 10000.0) << "the editor took " << elapsed << " ms to open";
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

namespace
{
/** What the host hears of the plug-in's gestures and changes; the plug-in reports them from its
    own message thread. */
class GestureLog : public qvf::test::HostRecorder
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float value) override
    {
        const juce::ScopedLock hold (lock);
        HostRecorder::audioProcessorParameterChanged (p, index, value);
    }

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        const juce::ScopedLock hold (lock);
        HostRecorder::audioProcessorParameterChangeGestureBegin (p, index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        const juce::ScopedLock hold (lock);
        HostRecorder::audioProcessorParameterChangeGestureEnd (p, index);
    }

    /** The gesture calls heard so far, in order. */
    juce::StringArray gestures() const
    {
        const juce::ScopedLock hold (lock);
        juce::StringArray result;

        for (const auto& event : events)
            if (! event.startsWith ("change"))
                result.add (event);

        return result;
    }

    bool heard (const juce::String& event) const
    {
        const juce::ScopedLock hold (lock);
        return events.contains (event);
    }

private:
    juce::CriticalSection lock;
};
} // namespace

TEST_F (EditorHostingAtDesignSize, aKnobDragCutShortByClosingTheEditorEndsTheHostsGesture)
{
    GestureLog host;
    instance->addListener (&host);

    // Press on WIDTH (parameter 0) and drag upwards until the host hears the value change.
    const auto width = editor->getScreenPosition() + juce::Point<int> (97 + 45, knobTop + 45);
    const bool changed = dragUpwardsUntil (width, 80, [&] (int)
                                           { return host.heard ("change 0"); });

    // The host closes its window with the button still down, then the user lets go.
    close (*instance);
    qvf::test::setMouseButtonDown (false);
    ASSERT_TRUE (changed) << "the drag reached the host";

    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return host.heard ("end 0"); },
                                       slowMachineTimeoutMs));
    EXPECT_EQ (host.gestures().joinIntoString (","), "begin 0,end 0");
    instance->removeListener (&host);
}

// The top bar's name item at scale 1 spans (48, 0, 189, 46); the arrows over its two 46-wide ends
// may show (the pointer is wherever the last click left it), so only the part between them counts.
const juce::Rectangle<int> topBarNameText { 48 + 46, 0, 189 - 2 * 46, 46 };

// The whole name item, and the part of it clear of the arrows' 16-wide glyphs, centred in the
// 46-wide arrows over its ends.
const juce::Rectangle<int> topBarNameItem { 48, 0, 189, 46 };
const juce::Rectangle<int> topBarNameClearOfArrows { 48 + 31, 0, 189 - 2 * 31, 46 };

/** The top bar's name area as the name item draws the name, on the bar's grey: in the whole item
    (the arrows hidden) unless another area is given, in the colour of an item without the pointer
    unless another is given. */
juce::Image drawnTopBarName (const juce::String& shownText, juce::Rectangle<int> area = topBarNameItem,
                             juce::Colour colour = TbItem::normalColour)
{
    juce::Image expected (juce::Image::RGB, 285, 46, true);
    const juce::SharedResourcePointer<SharedFonts> fonts;
    juce::Graphics g (expected);
    g.fillAll (XmlTopBar::fillColour);
    g.setColour (colour);
    g.setFont (fonts->regularFont (TbItem::textHeight));
    g.drawText (shownText, area.reduced (TbItem::textMargin), juce::Justification::centred, true);
    return expected;
}

/** Whether the window shows the drawn name inside the area (the middle of the name item, under
    neither arrow, unless another is given). */
bool showsTopBarName (const juce::Image& shown, const juce::Image& expected, juce::Rectangle<int> area = topBarNameText)
{
    for (int y = area.getY() + 2; y < area.getBottom() - 4; ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! coloursMatch (pixelAt (shown, x, y), pixelAt (expected, x, y), 8))
                return false;

    return true;
}

TEST_F (EditorHostingAtDesignSize, theTopBarShowsThePresetNameInCapitals)
{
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

// The top bar's name item and save item at scale 1.
constexpr juce::Point<int> nameItemCentre { 48 + 189 / 2, 23 };
constexpr juce::Point<int> saveItemCentre { 238 + 46 / 2, 23 };

// The in-editor dialogs at 285 x 522 fill the editor less 10 on each side; their content, 217
// wide, ends 24 above the dialog's bottom edge. The name dialog's text field lies at
// (34, 416, 217, 20); below it, 5 apart, the buttons (60 by 20, 4 apart) end at the content's right
// edge: "Ok" (or "Yes" in the overwrite question, whose row stays in place) then "Cancel" (or "No").
const juce::Rectangle<int> nameField { 34, 416, 217, 20 };
constexpr juce::Point<int> firstDialogButton { 127 + 30, 441 + 10 };
constexpr juce::Point<int> secondDialogButton { 127 + 64 + 30, 441 + 10 };

// The product's text-field ground and selection (fixed colours of its look-and-feel), its bright
// text, and its accent, which also marks selected rows.
const juce::Colour fieldGround { 0xff2e2e2e };
const juce::Colour accent { 0xff884c4f };
const juce::Colour brightText { 0xffe6e6e6 };

/** The name dialog's text field shows: its ground inside, its bright frame above and below. */
bool showsNameField (const juce::Image& shown)
{
    return coloursMatch (pixelAt (shown, nameField.getRight() - 20, nameField.getCentreY()), fieldGround, 2)
           && coloursMatch (pixelAt (shown, nameField.getCentreX(), nameField.getY()), brightText, 2)
           && coloursMatch (pixelAt (shown, nameField.getCentreX(), nameField.getBottom() - 1), brightText, 2);
}

/** The buttons of an in-editor dialog show: two light grey faces where the row lies. */
bool showsDialogButtons (const juce::Image& shown)
{
    const auto isFace = [&] (juce::Point<int> p)
    {
        const auto c = pixelAt (shown, p.x, p.y);
        return c.getBrightness() > 0.6f && c.getSaturation() < 0.05f;
    };

    return isFace (firstDialogButton.translated (-25, -7)) && isFace (secondDialogButton.translated (-25, -7));
}

/** How many pixels along the text field's inner rows match the test. */
int countInField (const juce::Image& shown, std::function<bool (juce::Colour)> test)
{
    int count = 0;

    for (int y = nameField.getY() + 3; y < nameField.getBottom() - 3; ++y)
        for (int x = nameField.getX() + 3; x < nameField.getRight() - 3; ++x)
            count += test (pixelAt (shown, x, y)) ? 1 : 0;

    return count;
}

bool isSelectionGround (juce::Colour c)
{
    return coloursMatch (c, accent, 2);
}

bool isTextInk (juce::Colour c)
{
    return c.getBrightness() > 0.6f && c.getSaturation() < 0.1f;
}

/** Moves the pointer from one point of the screen to another as a person's pointer goes, a few
    pixels at a time with the messages let run between, so that whatever lies on its way sees it
    pass (a menu's rows light, a drag's targets follow it). */
bool glideScreenPointer (juce::Point<int> from, juce::Point<int> to)
{
    constexpr int steps = 16;

    for (int step = 1; step <= steps; ++step)
    {
        if (! qvf::test::moveScreenPointerTo (from + (to - from) * step / steps))
            return false;

        qvf::test::pumpMessages (20);
    }

    return true;
}

/** Drags along points of the editor as a person does: the button pressed at the first, the
    pointer moved a few pixels at a time through the others, the button let go at the last. */
bool dragInEditor (juce::Component& editor, const std::vector<juce::Point<int>>& path)
{
    const auto origin = editor.getScreenPosition();

    if (path.size() < 2 || ! qvf::test::moveScreenPointerTo (origin + path.front()))
        return false;

    qvf::test::pumpMessages (20);

    if (! qvf::test::setMouseButtonDown (true))
        return false;

    for (auto from = path.begin(), to = std::next (from); to != path.end(); ++from, ++to)
        if (! glideScreenPointer (origin + *from, origin + *to))
            return false;

    return qvf::test::setMouseButtonDown (false);
}

/** Clicks a point of the editor (at scale 1) on the screen. */
bool clickEditorAt (juce::Component& editor, juce::Point<int> point)
{
    return qvf::test::clickScreenAt (editor.getScreenPosition() + point);
}

/** Waits for a name dialog and returns true once the name was typed into it and Return pressed.
    The field starts with the current name selected, so the typed name replaces it. */
bool typeIntoTheNameDialog (juce::Component& editor, const juce::String& name)
{
    if (! qvf::test::pumpUntil ([&]
                                {
            const auto shown = qvf::test::readScreenArea (editor.getScreenBounds());
            return showsNameField (shown) && countInField (shown, isSelectionGround) > 20; }))
    {
        ADD_FAILURE() << "the name dialog does not show its field with the current name selected";
        return false;
    }

    if (! qvf::test::typeText (name))
        return false;

    // The typed text stands alone, unselected, before Return confirms it.
    if (! qvf::test::pumpUntil ([&]
                                {
            const auto shown = qvf::test::readScreenArea (editor.getScreenBounds());
            return countInField (shown, isSelectionGround) == 0 && countInField (shown, isTextInk) > 20; }))
    {
        ADD_FAILURE() << "the typed name does not show in the field";
        return false;
    }

    return qvf::test::pressKey (XK_Return);
}

/** Clicks the top bar's save item and names the preset in the dialog. */
bool saveThroughTheDialog (juce::Component& editor, const juce::String& name)
{
    return clickEditorAt (editor, saveItemCentre) && typeIntoTheNameDialog (editor, name);
}

// The release that ends a drag cut short by closing the editor reaches no window of the plug-in:
// the editor opened next still answers its first press.
TEST_F (EditorHostingAtDesignSize, anEditorReopenedAfterADragCutShortAnswersItsFirstPress)
{
    auto& width = *instance->getParameters()[0];
    const auto before = width.getValue();
    const juce::Point<int> widthKnob { 97 + 45, knobTop + 45 };
    const bool changed = dragUpwardsUntil (editor->getScreenPosition() + widthKnob, 80, [&] (int)
                                           { return width.getValue() != before; });
    close (*instance);
    qvf::test::setMouseButtonDown (false);
    ASSERT_TRUE (changed) << "the drag reached the host";

    editor = open (*instance);
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (400, 60);
    qvf::test::pumpMessages (50);

    // The first press on the save item asks for a name; the second press, on the field, would
    // not tell.
    ASSERT_TRUE (clickEditorAt (*editor, saveItemCentre));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return showsNameField (readBack (*editor)); }))
        << "the first press was lost";
    close (*instance);
}

/** The preset name a state tree ("current") holds. */
juce::String storedPresetName (const juce::ValueTree& state)
{
    return qvf::ConfigMetadata (state, PanowranglerAudioProcessor::presetMetadataTag).getName();
}

/** The name stored in a preset file; empty when the file is no preset. */
juce::String storedPresetName (const juce::File& preset)
{
    const auto xml = juce::parseXML (preset);
    return xml != nullptr ? storedPresetName (juce::ValueTree::fromXml (*xml)) : juce::String();
}

/** The stored value of the host parameter with the index in a state tree ("current"). */
juce::var storedParameter (const juce::ValueTree& state, int index)
{
    return state.getChildWithName ("params").getChildWithName (juce::String (index)).getChildWithName ("value")["value"];
}

/** The same in a preset file. */
juce::var storedParameter (const juce::File& preset, int index)
{
    const auto xml = juce::parseXML (preset);
    return xml != nullptr ? storedParameter (juce::ValueTree::fromXml (*xml), index) : juce::var();
}

TEST_F (EditorHostingAtDesignSize, savingFromTheTopBarAsksForANameAndStoresThePresetUnderIt)
{
    const auto untitled = drawnTopBarName ("UNTITLED");
    ASSERT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 { return showsTopBarName (shown, untitled); }));
    EXPECT_FALSE (showsNameField (readBack (*editor)));

    ASSERT_TRUE (saveThroughTheDialog (*editor, "Warm Pad 2"));

    const auto preset = home.userPresetsFolder().getChildFile (juce::String ("Warm Pad 2.") + PanowranglerAudioProcessor::presetExtension);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return preset.existsAsFile(); }))
        << preset.getFullPathName();
    EXPECT_EQ (storedPresetName (preset), "Warm Pad 2");

    // The dialog goes; the top bar follows the live state's new name.
    const auto named = drawnTopBarName ("WARM PAD 2");
    EXPECT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 { return ! showsNameField (shown) && showsTopBarName (shown, named); }));

    close (*instance);
}

TEST_F (EditorHostingAtDesignSize, aSavedNameThatFitsShowsWholeAndALongOneKeepsTheLettersThatFit)
{
    for (const juce::String name : { "Factory Default", "Vocal Widener", "Master Stereo 2", "Extremely Wide Stereo Spread For Drums" })
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (saveThroughTheDialog (*editor, name));

        // The pointer rests on the save item: the arrows hide and the name has its whole item.
        const auto whole = drawnTopBarName (name.toUpperCase());
        EXPECT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                     { return ! showsNameField (shown) && showsTopBarName (shown, whole, topBarNameItem); }));

        // Over the name the arrows show: the name, lit, keeps clear of their glyphs only.
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (editor->getScreenPosition() + nameItemCentre));
        const auto clear = drawnTopBarName (name.toUpperCase(), topBarNameClearOfArrows, TbItem::highlightedColour);
        EXPECT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                     { return showsTopBarName (shown, clear, topBarNameClearOfArrows); }));
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (editor->getScreenPosition() + saveItemCentre));
    }

    close (*instance);
}

TEST_F (EditorHostingAtDesignSize, savingUnderAnExistingNameAsksBeforeItReplacesTheFile)
{
    const auto preset = home.userPresetsFolder().getChildFile (juce::String ("Wide.") + PanowranglerAudioProcessor::presetExtension);
    ASSERT_TRUE (saveThroughTheDialog (*editor, "Wide"));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return preset.existsAsFile(); }));
    const auto first = preset.loadFileAsString();

    // The host moves a parameter; the plug-in takes it in a block and files it in its state.
    const auto before = HostedPlugin::saveState (*instance);
    instance->getParameters()[0]->setValue (0.75f);
    HostedPlugin::processSilence (*instance);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return HostedPlugin::saveState (*instance) != before; }));

    const auto askAndAnswer = [&] (juce::Point<int> button)
    {
        // The field offers the current name; Return takes it as it is.
        if (! clickEditorAt (*editor, saveItemCentre)
            || ! qvf::test::pumpUntil ([&]
                                       { return showsNameField (readBack (*editor)); }))
            return false;

        qvf::test::pressKey (XK_Return);

        // The question replaces the name dialog: buttons, no field.
        if (! qvf::test::pumpUntil ([&]
                                    {
                const auto shown = readBack (*editor);
                return ! showsNameField (shown) && showsDialogButtons (shown); }))
            return false;

        EXPECT_EQ (preset.loadFileAsString(), first) << "nothing is written before the answer";
        clickEditorAt (*editor, button);
        return qvf::test::pumpUntil ([&]
                                     { return ! showsDialogButtons (readBack (*editor)); });
    };

    ASSERT_TRUE (askAndAnswer (secondDialogButton)) << "No";
    EXPECT_EQ (preset.loadFileAsString(), first);

    ASSERT_TRUE (askAndAnswer (firstDialogButton)) << "Yes";
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return preset.loadFileAsString() != first; }));
    EXPECT_EQ (storedPresetName (preset), "Wide");
    const auto live = storedParameter (HostedPlugin::readPluginState (HostedPlugin::saveState (*instance)), 0);
    ASSERT_FALSE (live.isVoid());
    EXPECT_NE (storedParameter (juce::ValueTree::fromXml (first), 0), live);
    EXPECT_EQ (storedParameter (preset, 0), live) << "the file holds the moved parameter";
    EXPECT_EQ (home.userPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);

    close (*instance);
}

// JUCE's hosting holds its message-manager lock while it calls the plug-in from a host thread;
// with the editor open the plug-in's messages run on the host's message thread, held up meanwhile.
struct HostThreadSave
{
    juce::MemoryBlock state;
    double milliseconds = 0.0;
};

/** Runs the host's saves on a thread of its own while the message thread keeps pumping; empty
    (and a test failure) when they never return. */
std::vector<HostThreadSave> saveFromAHostThread (std::function<std::vector<HostThreadSave>()> saves)
{
    std::atomic<bool> hostDone { false };
    std::vector<HostThreadSave> answers;

    std::thread host ([&]
                      {
        answers = saves();
        hostDone = true; });

    if (! qvf::test::pumpUntil ([&]
                                { return hostDone.load(); },
                                20000))
    {
        host.detach();
        ADD_FAILURE() << "the host thread's saves never returned";
        return {};
    }

    host.join();
    return answers;
}

HostThreadSave timedSave (juce::AudioPluginInstance& instance)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto state = HostedPlugin::saveState (instance);
    return { std::move (state), juce::Time::getMillisecondCounterHiRes() - start };
}

// Far below the wait for a message thread that never comes, and far above ten times what a save
// that does not wait takes (6 ms at most, measured beside other work).
constexpr double hostThreadSaveBoundMs = 1000.0;

juce::var storedRouting (const juce::ValueTree& state)
{
    return state.getChildWithName ("other").getChildWithName ("input_routing")["channel_input_routing"];
}

TEST_F (EditorHostingAtDesignSize, savesFromAHostThreadAnswerAtOnceWithTheHostsValuesAndThePresetLoadedInTheEditor)
{
    // Two presets, the first one routed "SWAP" at width 0.3; the live state is named after the second.
    ASSERT_TRUE (saveThroughTheDialog (*editor, "A Routed"));
    const auto routed = home.userPresetsFolder().getChildFile (juce::String ("A Routed.") + PanowranglerAudioProcessor::presetExtension);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return routed.existsAsFile(); }));
    {
        auto preset = juce::ValueTree::fromXml (routed.loadFileAsString());
        ASSERT_TRUE (preset.isValid());
        preset.getChildWithName ("other").getChildWithName ("input_routing").setProperty ("channel_input_routing", 2, nullptr);
        preset.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", 0.3, nullptr);
        ASSERT_TRUE (routed.replaceWithText (preset.toXmlString()));
    }

    const auto plain = home.userPresetsFolder().getChildFile (juce::String ("B Plain.") + PanowranglerAudioProcessor::presetExtension);
    ASSERT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 { return ! showsNameField (shown); }));
    ASSERT_TRUE (saveThroughTheDialog (*editor, "B Plain"));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return plain.existsAsFile(); }));

    // A save on the message thread, then the routed preset loaded through the top bar's arrow.
    const auto early = HostedPlugin::readPluginState (HostedPlugin::saveState (*instance));
    ASSERT_EQ (storedPresetName (early), "B Plain");
    ASSERT_NE (storedRouting (early), juce::var (2));

    // One click: the two presets take turns, so a second one would bring the other back.
    const auto shownRouted = drawnTopBarName ("A ROUTED");
    ASSERT_TRUE (clickEditorAt (*editor, { 48 + 189 - 23, 23 }));
    ASSERT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 { return showsTopBarName (shown, shownRouted); }));

    // The host moves the width twice from its thread, and saves after each move.
    const double widths[] = { 1.5, 2.7 };
    const auto answers = saveFromAHostThread ([&]
                                              {
        std::vector<HostThreadSave> saves;

        for (const auto width : widths)
        {
            instance->getParameters()[0]->setValue ((float) width / 3.0f);
            HostedPlugin::processSilence (*instance);
            saves.push_back (timedSave (*instance));
        }

        return saves; });

    ASSERT_EQ (answers.size(), std::size (widths));

    for (size_t i = 0; i < answers.size(); ++i)
    {
        const auto state = HostedPlugin::readPluginState (answers[i].state);
        EXPECT_LT (answers[i].milliseconds, hostThreadSaveBoundMs) << "save " << i;
        EXPECT_NEAR ((double) storedParameter (state, 0), widths[i], 1.0e-5) << "save " << i;
        EXPECT_EQ (storedRouting (state), juce::var (2)) << "save " << i;
        EXPECT_EQ (storedPresetName (state), "A Routed") << "save " << i;
    }

    close (*instance);
}

TEST_F (EditorHosting, aFirstSaveFromAHostThreadHoldsTheStateAndRestores)
{
    const auto placed = openPlaced();
    auto* instance = placed.instance;
    ASSERT_NE (placed.editor, nullptr);

    instance->getParameters()[0]->setValue (0.25f);
    HostedPlugin::processSilence (*instance);

    const auto answers = saveFromAHostThread ([&]
                                              { return std::vector<HostThreadSave> { timedSave (*instance) }; });
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_LT (answers[0].milliseconds, hostThreadSaveBoundMs);

    const auto state = HostedPlugin::readPluginState (answers[0].state);
    ASSERT_TRUE (state.isValid());
    EXPECT_NEAR ((double) storedParameter (state, 0), 0.75, 1.0e-5);

    // It restores into a second instance as a host loads the project.
    auto* second = instantiate();
    ASSERT_NE (second, nullptr);
    second->setStateInformation (answers[0].state.getData(), (int) answers[0].state.getSize());
    EXPECT_NEAR ((double) storedParameter (HostedPlugin::readPluginState (HostedPlugin::saveState (*second)), 0), 0.75, 1.0e-5);
    EXPECT_NEAR (second->getParameters()[0]->getValue(), 0.25f, 1.0e-6f);

    close (*instance);
}

// The library manager over the editor at 285 x 522: a window inset 15, a 20-high title bar, the
// content 10 inside it (25, 45, 235, 452). The folder tree takes the content's left third less 5,
// the list the rest from x 83 (108 on the editor); rows are 16 high. A list row draws a circle in
// the square (5, 5, 6, 6) and the preset's name from x 16.
constexpr int managerContentTop = 45;
constexpr int managerListLeft = 108;
constexpr int managerRowHeight = 16;
const juce::Rectangle<int> managerTitleBar { 16, 16, 253, 20 };

/** The bright ink in a list row's name area: how far right it reaches from the name's left edge,
    -1 when the row has none. */
int nameInkExtent (const juce::Image& shown, int row)
{
    const auto top = managerContentTop + row * managerRowHeight;
    int extent = -1;

    for (int y = top + 2; y < top + managerRowHeight - 2; ++y)
        for (int x = managerListLeft + managerRowHeight; x < managerListLeft + 150; ++x)
            if (isTextInk (pixelAt (shown, x, y)))
                extent = juce::jmax (extent, x - (managerListLeft + managerRowHeight));

    return extent;
}

TEST_F (EditorHostingAtDesignSize, managingFromThePresetMenuShowsTheLibraryWithTheSavedPreset)
{
    ASSERT_TRUE (saveThroughTheDialog (*editor, "Warm Pad 2"));
    const auto named = drawnTopBarName ("WARM PAD 2");
    ASSERT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 { return ! showsNameField (shown) && showsTopBarName (shown, named); }));

    // The name opens the preset menu below it, "Manage..." first; the pointer on that item
    // highlights it and Return chooses it, as a user may.
    ASSERT_TRUE (clickEditorAt (*editor, nameItemCentre));
    const juce::Point<int> manageItem { 48 + 20, 46 + 10 };
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        qvf::test::moveScreenPointerTo (editor->getScreenPosition() + manageItem);
        qvf::test::pumpMessages (10);
        return isSelectionGround (pixelAt (readBack (*editor), manageItem.x - 15, manageItem.y)); }))
        << "the preset menu shows with its first item under the pointer";
    ASSERT_TRUE (qvf::test::pressKey (XK_Return));

    // The manager's window: its bright title bar, the first root ("User Presets") selected in the
    // tree, and in the list one row with the saved preset's name, about as wide as ten characters.
    juce::Image shown;
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        shown = readBack (*editor);
        return coloursMatch (pixelAt (shown, managerTitleBar.getX() + 30, managerTitleBar.getY() + 1), brightText, 6)
               && coloursMatch (pixelAt (shown, managerListLeft + 8, managerContentTop + 8), brightText, 2); }))
        << "the manager shows the saved preset's row";

    // Left of the ring the tree draws round itself while it holds the keys.
    EXPECT_TRUE (isSelectionGround (pixelAt (shown, 94, managerContentTop + 2))) << "User Presets selected";
    const auto extent = nameInkExtent (shown, 0);
    EXPECT_GT (extent, 10 * 4);
    EXPECT_LT (extent, 10 * 10);
    EXPECT_EQ (nameInkExtent (shown, 1), -1) << "one preset, one row";
    EXPECT_FALSE (coloursMatch (pixelAt (shown, managerListLeft + 8, managerContentTop + managerRowHeight + 8), brightText, 2));

    close (*instance);
}

/** Where on the editor the read-back image shows a pop-up menu's highlighted row under the point:
    the accent ground a little left of it. */
bool highlightsRowAt (juce::Component& editor, juce::Point<int> point)
{
    qvf::test::moveScreenPointerTo (editor.getScreenPosition() + point);
    qvf::test::pumpMessages (10);
    return isSelectionGround (pixelAt (qvf::test::readScreenArea (editor.getScreenBounds()), point.x - 15, point.y));
}

/** Whether the manager's list shows the row with the index selected: its accent ground, right of
    any name. */
bool showsListRowSelected (const juce::Image& shown, int row)
{
    const auto ground = pixelAt (shown, managerListLeft + 140, managerContentTop + row * managerRowHeight + 3);
    return ground.getRed() > ground.getGreen() + 30;
}

/** The editor as an ordinary window on a desktop with a window manager, which decides which window
    holds the keyboard, as on a user's desktop. The manager is started for the test unless one
    runs already. */
class EditorUnderWindowManager : public EditorHosting
{
protected:
    void SetUp() override
    {
        if (qvf::test::isWindowManagerRunning())
            return;

        windowManager = std::make_unique<juce::ChildProcess>();
        ASSERT_TRUE (windowManager->start (juce::StringArray { "openbox", "--sm-disable" }, 0)) << "openbox could not start";
        ASSERT_TRUE (qvf::test::pumpUntil ([]
                                           { return qvf::test::isWindowManagerRunning(); },
                                           slowMachineTimeoutMs))
            << "the window manager never took the screen";
    }

    void TearDown() override
    {
        // The editors' windows go while the manager still manages them.
        for (auto& owned : instances)
            destroy (owned.get());

        // A killed manager holds the screen until the X server has closed its connection, a moment
        // later: a window mapped meanwhile goes to the dead manager to be shown and never shows,
        // and the next test, seeing a manager, starts none. The test ends once the screen is free.
        if (windowManager != nullptr)
        {
            windowManager->kill();
            EXPECT_TRUE (qvf::test::pumpUntil ([]
                                               { return ! qvf::test::isWindowManagerRunning(); },
                                               slowMachineTimeoutMs))
                << "the window manager never left the screen";
        }
    }

    /** A new instance with its editor open as an ordinary top-level window, shown once the
        manager has mapped it; the editor is null when either cannot be made. */
    Placed openManaged()
    {
        auto* instance = instantiate();
        auto* editor = instance != nullptr ? instance->createEditorIfNeeded() : nullptr;

        if (editor == nullptr)
            return { instance, nullptr };

        const juce::Rectangle<int> place { 400, 60, editor->getWidth(), editor->getHeight() };
        editor->setTopLeftPosition (place.getPosition());
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);

        // JUCE reads its window's place again as the manager frames the window. A manager slowed
        // by a loaded machine can be read midway, with the window still at the screen's corner,
        // and JUCE keeps that reading (and may later ask for it): the cases would then click and
        // read where the window is not. Such a window is said and placed again until it stands
        // where JUCE holds it, at its place.
        if (auto* peer = editor->getPeer())
        {
            const auto window = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();
            const auto placed = [&]
            {
                return qvf::test::windowGeometry (window) == place && editor->getScreenBounds() == place;
            };
            const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + slowMachineTimeoutMs;

            while (! qvf::test::pumpUntil (placed, 2000) && juce::Time::getMillisecondCounterHiRes() < giveUpAt)
            {
                qvf::test::sayTheMachineFellBehind ("the editor's window stands at " + qvf::test::windowGeometry (window).toString()
                                                    + " and JUCE holds it at " + editor->getScreenBounds().toString() + ", not at " + place.toString());
                // A step aside first: the peer asks for nothing when it already holds the place.
                peer->setBounds (place.translated (1, 0), false);
                peer->setBounds (place, false);
            }

            EXPECT_TRUE (placed()) << "the managed window never stood at its place";
        }

        const auto untitled = drawnTopBarName ("UNTITLED");
        EXPECT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                     { return showsTopBarName (shown, untitled); }))
            << "the managed window never showed the editor";
        return { instance, editor };
    }

    /** Saves the first preset through the dialog, as "Warm Pad 2", in an editor at its design
        size; its file, which exists unless that failed. */
    juce::File saveFirstPreset (juce::Component& editor)
    {
        const auto preset = home.userPresetsFolder().getChildFile (juce::String ("Warm Pad 2.") + PanowranglerAudioProcessor::presetExtension);
        EXPECT_EQ (editor.getWidth(), 285);
        EXPECT_TRUE (saveThroughTheDialog (editor, "Warm Pad 2")
                     && qvf::test::pumpUntil ([&]
                                              { return preset.existsAsFile() && ! showsNameField (readBack (editor)); }));
        return preset;
    }

    /** A point on the manager's list in the row with the index, at the design size. */
    static juce::Point<int> managerRow (int index)
    {
        return { managerListLeft + 40, managerContentTop + index * managerRowHeight + 8 };
    }

    /** The editor of a new instance with the manager open over the user presets "Alpha", "Beta"
        and "Gamma"; null when any step fails. */
    juce::Component* openTheManagerOverThreePresets()
    {
        for (const auto* name : { "Alpha", "Beta", "Gamma" })
            if (! qvf::test::writeEmptyState (home.userPresetsFolder().getChildFile (juce::String (name) + "." + PanowranglerAudioProcessor::presetExtension)))
                return nullptr;

        auto* editor = openManaged().editor;
        return editor != nullptr && openTheManager (*editor) ? editor : nullptr;
    }

    /** Waits until the manager's list, holding three presets, shows the row with the index
        selected and no other; false when it never does. */
    static bool listShowsSelected (juce::Component& editor, int row)
    {
        return qvf::test::pumpUntil ([&]
                                     {
            const auto shown = readBack (editor);
            for (int other = 0; other < 3; ++other)
                if (showsListRowSelected (shown, other) != (other == row))
                    return false;
            return true; },
                                     slowMachineTimeoutMs);
    }

    /** Chooses "Manage..." from the preset menu as a person may (the pointer on it, then Return);
        true once the manager shows its first row. */
    static bool openTheManager (juce::Component& editor)
    {
        const juce::Point<int> manageItem { 48 + 20, 46 + 10 };

        return clickEditorAt (editor, nameItemCentre)
               && qvf::test::pumpUntil ([&]
                                        { return highlightsRowAt (editor, manageItem); },
                                        slowMachineTimeoutMs)
               && qvf::test::pressKey (XK_Return)
               && qvf::test::pumpUntil ([&]
                                        { return coloursMatch (pixelAt (readBack (editor), managerListLeft + 8, managerRow (0).y), brightText, 2); },
                                        slowMachineTimeoutMs);
    }

    /** Chooses the item with the index from the manager's context menu for the row under the
        point; true once it was chosen.

        The context menu opens at the pointer with its top-left corner there, rows 16 high:
        "Rename" first, "New Folder" second. The pointer stays put until the menu shows, which
        would otherwise open where the pointer went; the item is then clicked, as a person does.
        The click gives the menu's own window the system's focus, which the editor's window gets
        back only after a dialog shows. A menu ignores a release in its first quarter second (the
        release of the click that opened it), as a person's click never comes that soon: a click
        that came too soon leaves the menu showing, and the item is clicked again until the menu
        goes or a dialog's field shows. */
    static bool chooseFromContextMenu (juce::Component& editor, juce::Point<int> row, int itemIndex)
    {
        const auto item = row + juce::Point<int> (25, 9 + 16 * itemIndex);
        const auto before = pixelAt (readBack (editor), item.x, item.y);

        if (! qvf::test::clickScreenAt (editor.getScreenPosition() + row, true)
            || ! qvf::test::pumpUntil ([&]
                                       { return pixelAt (readBack (editor), item.x, item.y) != before; }))
        {
            ADD_FAILURE() << "the context menu does not show";
            return false;
        }

        constexpr int menuIgnoresReleasesFor = 250;
        const auto chosen = [&]
        { return showsNameField (readBack (editor)) || ! highlightsRowAt (editor, item); };

        // A move that reaches the menu's window before it takes the pointer lights nothing: the
        // pointer moves again, a pixel aside and back, until the row shows lit.
        int nudge = 0;

        return qvf::test::pumpUntil ([&]
                                     { return qvf::test::moveScreenPointerTo (editor.getScreenPosition() + item + juce::Point<int> (nudge ^= 1, 0))
                                              && qvf::test::pumpUntil ([&]
                                                                       { return highlightsRowAt (editor, item); },
                                                                       1000); },
                                     slowMachineTimeoutMs)
               && qvf::test::pumpUntil ([&]
                                        { return qvf::test::clickScreenAt (editor.getScreenPosition() + item)
                                                 && qvf::test::pumpUntil (chosen, 2 * menuIgnoresReleasesFor); },
                                        slowMachineTimeoutMs);
    }

    /** Waits until the plug-in's window, inside the host's, holds the X keyboard focus: a key
        pressed before the window manager has moved the focus there (after a click, or after a
        pop-up menu's window closed) goes elsewhere. Which component inside holds the keys the
        plug-in settles only later, when its own connection to the server tells it of the focus:
        the caller waits for what shows that the right one holds them. False when the focus never
        arrives. */
    static bool pumpUntilThePluginHoldsTheKeys (juce::Component& editor)
    {
        const auto pluginWindow = qvf::test::windowAt (editor.getScreenPosition() + juce::Point<int> (140, knobTop + 95));
        return qvf::test::pumpUntil ([&]
                                     { return qvf::test::focusedWindow() == pluginWindow; },
                                     slowMachineTimeoutMs);
    }

    /** Presses the key until the window read back satisfies the condition, waiting generously
        after each press; false when it never does. A key pressed before the plug-in has settled
        which of its components holds the keys reaches the one that held them before, and changes
        nothing shown: it is pressed again, a few times at most. Pressed again only once the wait
        is long past what a loaded machine needs to show the change, a key that toggles (Tab over
        two controls, Shift+Escape) is not undone by its own repetition. */
    static bool pressUntilShown (juce::Component& editor, unsigned long key, bool shift,
                                 std::function<bool (const juce::Image&)> condition)
    {
        constexpr int attempts = 3;

        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            if (! qvf::test::pressKey (key, shift))
                return false;

            if (pumpUntilShown (editor, condition))
                return true;

            std::printf ("A key changed nothing shown within %d ms: pressing it again.\n", slowMachineTimeoutMs);
        }

        return false;
    }

    /** Whether the About window shows over the editor: its title bar is bright across the middle. */
    static bool showsAbout (juce::Component& editor)
    {
        return pixelAt (readBack (editor), 142, 160).getBrightness() > 0.7f;
    }

    /** Chooses "About", the main menu's first item, as a person does; true once its window shows.
        A menu ignores a release in its first quarter second: the item is clicked until the window
        shows. */
    static bool openAbout (juce::Component& editor)
    {
        const juce::Point<int> menuItem { 1 + 23, 23 }, aboutItem { 1 + 23, 46 + 10 };
        const auto beforeMenu = pixelAt (readBack (editor), aboutItem.x, aboutItem.y);

        if (! clickEditorAt (editor, menuItem)
            || ! qvf::test::pumpUntil ([&]
                                       { return pixelAt (readBack (editor), aboutItem.x, aboutItem.y) != beforeMenu; }))
        {
            ADD_FAILURE() << "the main menu does not show";
            return false;
        }

        return qvf::test::pumpUntil ([&]
                                     { return clickEditorAt (editor, aboutItem)
                                              && qvf::test::pumpUntil ([&]
                                                                       { return showsAbout (editor); },
                                                                       1000); },
                                     slowMachineTimeoutMs);
    }

    /** Clicks the close button of the designer's "Properties" window, at the right end of its 15
        high title bar, once the window stays where the window manager placed it and its title bar
        has been drawn there; false when it never settles. */
    static bool clickThePropertiesWindowsCloseButton (unsigned long properties)
    {
        juce::Rectangle<int> area;
        juce::Image titleBar;
        const bool settled = qvf::test::pumpUntil ([&]
                                                   {
            qvf::test::pumpMessages (20);
            const auto placedNow = qvf::test::windowGeometry (properties);
            const auto drawnNow = qvf::test::readScreenArea (placedNow.withHeight (15));
            const bool steady = ! placedNow.isEmpty() && placedNow == area && titleBar.isValid() && sameImage (drawnNow, titleBar);
            area = placedNow;
            titleBar = drawnNow;
            return steady; },
                                                   slowMachineTimeoutMs);
        EXPECT_TRUE (settled) << "the Properties window settles";
        return settled && qvf::test::clickScreenAt ({ area.getRight() - 10, area.getY() + 7 });
    }

    /** Shift+Escape, pressed with the layout holding the keys, shows the designer's overlays over
        the editor shown plain, and pressed again leaves them. */
    static void expectShiftEscapeSwitchesTheDesigner (juce::Component& editor, const juce::Image& plain);

    std::unique_ptr<juce::ChildProcess> windowManager;
};

TEST_F (EditorUnderWindowManager, aNameTypedAfterAPresetMenuChoiceReachesTheSaveDialog)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (saveFirstPreset (*editor).existsAsFile());

    // The preset menu under the name: "Manage...", "Refresh", a separator, then the user root's
    // sub-menu, which opens beside the 100-wide menu with the saved preset level with the root's
    // row. Held over the root's row, the pointer opens the sub-menu, which then takes the keys:
    // Down lights its first item and Return picks it. (Right would open the sub-menu from the keys,
    // but only if pressed before the pointer has opened it; once the sub-menu shows, Right reaches
    // the sub-menu and does nothing there.)
    ASSERT_TRUE (clickEditorAt (*editor, nameItemCentre));
    const juce::Point<int> userRoot { 48 + 20, 46 + 52 };
    const auto savedPreset = userRoot + juce::Point<int> (110, 0);
    const auto subMenuShowsThePreset = [&]
    {
        const auto shown = readBack (*editor);
        int ink = 0;

        for (int y = savedPreset.y - 4; y <= savedPreset.y + 4; ++y)
            for (int x = savedPreset.x - 15; x < savedPreset.x + 40; ++x)
                ink += isTextInk (pixelAt (shown, x, y)) ? 1 : 0;

        return ink > 10;
    };
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return highlightsRowAt (*editor, userRoot) && subMenuShowsThePreset(); },
                                       slowMachineTimeoutMs))
        << "the sub-menu shows the saved preset";
    // A key pressed while the new menu window is still being mapped can be lost, so Down is pressed
    // again until the item shows lit (with one item in the sub-menu, a second Down keeps it lit).
    const auto presetLit = [&]
    { return isSelectionGround (pixelAt (readBack (*editor), savedPreset.x - 15, savedPreset.y)); };
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return qvf::test::pressKey (XK_Down) && qvf::test::pumpUntil (presetLit, 1000); },
                                       slowMachineTimeoutMs))
        << "the sub-menu lights the saved preset";
    ASSERT_TRUE (qvf::test::pressKey (XK_Return));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! highlightsRowAt (*editor, savedPreset); }))
        << "the menu closes";

    // The save icon now asks for a name, and the keys go into the dialog's field.
    ASSERT_TRUE (saveThroughTheDialog (*editor, "Second Take"));
    const auto second = home.userPresetsFolder().getChildFile (juce::String ("Second Take.") + PanowranglerAudioProcessor::presetExtension);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return second.existsAsFile(); }))
        << "the typed name was saved";
    EXPECT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                 { return ! showsNameField (shown) && ! showsDialogButtons (shown); }))
        << "no question about overwriting follows";
    EXPECT_EQ (home.userPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 2);
}

TEST_F (EditorUnderWindowManager, namesTypedAfterAContextMenuChoiceReachTheRenameAndNewFolderDialogs)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    const auto preset = saveFirstPreset (*editor);
    ASSERT_TRUE (preset.existsAsFile());

    ASSERT_TRUE (openTheManager (*editor)) << "the manager shows the saved preset's row";
    const auto presetRow = managerRow (0);

    ASSERT_TRUE (chooseFromContextMenu (*editor, presetRow, 0)) << "Rename";
    ASSERT_TRUE (typeIntoTheNameDialog (*editor, "Cold Pad"));
    const auto renamed = preset.getSiblingFile (juce::String ("Cold Pad.") + PanowranglerAudioProcessor::presetExtension);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return renamed.existsAsFile() && ! preset.exists(); }))
        << "the typed name renamed the preset";

    ASSERT_TRUE (chooseFromContextMenu (*editor, presetRow, 1)) << "New Folder";
    ASSERT_TRUE (typeIntoTheNameDialog (*editor, "Pads"));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return home.userPresetsFolder().getChildFile ("Pads").isDirectory(); }))
        << "the typed name named the new folder";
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

    // Judged in a picture taken while the signal flows. On a loaded machine a block may come late
    // enough for the meter to fall a step for want of audio, as it does when a host stops: a
    // picture shows all of it, or the next one is judged.
    juce::String missing;
    const auto showsTheMonoSignal = [&missing] (const juce::Image& image)
    {
        missing = {};

        if (! isPhaseFill (image, phaseRightX) || ! isPhaseBackground (image, phaseLeftX))
            missing = " the phase meter's right half alone filled";

        // The goniometer: the upright sector reaches up from the origin; the sides stay dark.
        const auto sector = XciPanoWranglerGoniometer::sectorColour;

        if (! coloursMatch (pixelAt (image, 142, 166), sector, 3) && ! coloursMatch (pixelAt (image, 143, 166), sector, 3))
            missing << " the goniometer's upright sector";

        if (coloursMatch (pixelAt (image, 90, 216), sector, 3) || coloursMatch (pixelAt (image, 200, 216), sector, 3))
            missing << " the goniometer's sides dark";

        // The input meter lights exactly the segments at or below -6.5 dB.
        for (int i = 0; i < 68; ++i)
            if (coloursMatch (pixelAt (image, inputBarX, inputBarTop + 3 * i), segmentColour (i), 3) != (i >= 7))
                missing << " input meter segment " << i << (i >= 7 ? " lit" : " dark");

        return missing.isEmpty();
    };

    ASSERT_TRUE (playUntil (*instance, *editor, square, square, showsTheMonoSignal))
        << "a mono signal never showed so; the last picture lacked" << missing;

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

/** The editor's layout at its width, read back: the display's gradient at its top-left corner,
    the bottom bar's gradient below its top line and a knob's white pointer, all scaled from
    their places at the design size. */
bool showsLayoutScaled (const juce::Image& shown, int width)
{
    const auto scale = (float) width / 285.0f;
    const auto at = [&] (int x, int y)
    { return pixelAt (shown, juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale)); };

    return shown.isValid() && coloursMatch (at (5, backgroundTop + 5), XciPanoWranglerDisplay::gradientStart, 3)
           && coloursMatch (at (10, bottomBarTop + 3), XmlBottomBar::gradientTop, 3)
           && at (190 + 45, knobTop + 37) == juce::Colours::white;
}

// A person sizes the editor's window through the window manager, and other clients may ask it
// for any size: the editor answers each request with a size inside its limits at its aspect,
// which the X server's window takes too, and shows its layout scaled to it.
TEST_F (EditorUnderWindowManager, sizesAskedThroughTheWindowManagerKeepTheLimitsAndTheAspect)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (editor->getPeer(), nullptr);
    const auto window = (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();

    // Each answer differs from the one before, so that the wait below sees this request's answer.
    const struct
    {
        int requestWidth, requestHeight, expectedWidth;
    } rows[] = {
        { 1, 1, 213 },       // below the limits: raised, aspect kept
        { 5000, 5000, 427 }, // far beyond the screen: cut to 427, aspect kept
        { 285, 522, 285 },
        { 500, 916, 427 },  // beyond the top at the aspect: 427 x 782, not a row more
        { 100, 2000, 213 }, // too narrow, too tall
        { 285, 522, 285 },
        { 2000, 100, 213 }, // too wide, too low: the height's limit wins
        { 285, 522, 285 },  // back at the design size
    };

    for (const auto& row : rows)
    {
        ASSERT_TRUE (qvf::test::requestWindowSize (window, row.requestWidth, row.requestHeight));

        // The window manager answers the request, the editor its answer, the manager the editor's.
        juce::Rectangle<int> geometry;
        const auto settled = qvf::test::pumpUntil ([&]
                                                   {
            qvf::test::pumpMessages (10);
            geometry = qvf::test::windowGeometry (window);
            return geometry == editor->getScreenBounds() && std::abs (geometry.getWidth() - row.expectedWidth) <= 1
                   && showsLayoutScaled (qvf::test::readScreenArea (geometry), geometry.getWidth()); },
                                                   slowMachineTimeoutMs);

        const auto requested = juce::String (row.requestWidth) + " x " + juce::String (row.requestHeight);
        ASSERT_TRUE (settled) << requested << ": the window shows " << geometry.toString() << ", the editor "
                              << editor->getScreenBounds().toString();
        EXPECT_NEAR (editor->getWidth(), row.expectedWidth, 1) << requested;
        EXPECT_NEAR ((double) editor->getWidth() / (double) editor->getHeight(), 285.0 / 522.0, 0.01) << requested;
        EXPECT_GE (editor->getHeight(), 391) << requested;
        EXPECT_EQ (geometry.getWidth(), editor->getWidth()) << requested;
        EXPECT_EQ (geometry.getHeight(), editor->getHeight()) << requested;

        if (row.expectedWidth == PanowranglerAudioProcessorEditor::maximumWidth)
        {
            EXPECT_EQ (editor->getWidth(), 427) << requested;
            EXPECT_EQ (editor->getHeight(), 782) << requested;
        }
    }
}

/** How many pixels of the top bar's save item show in the colour of an item under the pointer, at
    the design size. */
int litSavePixels (const juce::Image& shown)
{
    int lit = 0;

    for (int y = 4; y < 42; ++y)
        for (int x = saveItemCentre.x - 19; x < saveItemCentre.x + 19; ++x)
            lit += coloursMatch (pixelAt (shown, x, y), TbItem::highlightedColour, 12) ? 1 : 0;

    return lit;
}

// Only the item under the pointer shows lit: with the pointer on the save item, the editor shrinks
// through the window manager until the pointer lies outside it; the pointer goes elsewhere and the
// editor takes its size back: the save item, again where the pointer was, shows unlit.
TEST_F (EditorUnderWindowManager, afterAResizeOnlyTheItemUnderThePointerShowsLit)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (editor->getPeer(), nullptr);
    const auto window = (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();

    // The smallest size the editor takes is 213 wide, give or take a unit of rounding.
    const auto takeSize = [&] (int width, int height)
    {
        return qvf::test::requestWindowSize (window, width, height)
               && qvf::test::pumpUntil ([&]
                                        {
                   qvf::test::pumpMessages (10);
                   return std::abs (editor->getWidth() - width) <= 1 && qvf::test::windowGeometry (window) == editor->getScreenBounds()
                          && showsLayoutScaled (readBack (*editor), editor->getWidth()); },
                                        slowMachineTimeoutMs);
    };

    ASSERT_TRUE (qvf::test::moveScreenPointerTo (editor->getScreenPosition() + saveItemCentre));
    ASSERT_TRUE (pumpUntilShown (*editor, [] (const juce::Image& shown)
                                 { return litSavePixels (shown) > 20; }))
        << "the save item under the pointer shows lit";

    ASSERT_TRUE (takeSize (213, 391)) << "the editor never took the smallest size";
    ASSERT_FALSE (editor->getScreenBounds().contains (editor->getScreenPosition() + saveItemCentre));
    ASSERT_TRUE (qvf::test::moveScreenPointerTo ({ 100, 900 }));
    qvf::test::pumpMessages (50);

    ASSERT_TRUE (takeSize (285, 522)) << "the editor never took its size back";
    EXPECT_TRUE (pumpUntilShown (*editor, [] (const juce::Image& shown)
                                 { return litSavePixels (shown) == 0; }))
        << "the save item shows lit with the pointer away";
}

/** The save dialog, opened from the top bar, shows its field; Escape then cancels it. True when
    both happen: the click reached the editor, so no pop-up menu was open to take it. */
bool saveDialogOpensAndCancels (juce::Component& editor)
{
    const auto shown = [&]
    { return showsNameField (qvf::test::readScreenArea (editor.getScreenBounds())); };

    return clickEditorAt (editor, saveItemCentre) && qvf::test::pumpUntil (shown)
           && qvf::test::pressKey (XK_Escape) && qvf::test::pumpUntil ([&]
                                                                       { return ! shown(); });
}

// Return after a dialog closed reaches no button of the editor: the top bar's items answer Return,
// and the main menu's once took the focus as the dialog went. The save dialog that follows
// shows that the menu did not open (its click would only have closed the menu).
bool returnReachesNoButton (juce::Component& editor)
{
    return qvf::test::pressKey (XK_Return) && saveDialogOpensAndCancels (editor);
}

// A notice (here the refusal of a name of spaces only) holds the keys as the other dialogs do:
// Return answers it as Ok does and Escape closes it; nothing behind it hears either.
TEST_F (EditorUnderWindowManager, aNoticeHoldsTheKeysAndAClosedDialogLeavesNoButtonAnsweringReturn)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (saveFirstPreset (*editor).existsAsFile());
    EXPECT_TRUE (returnReachesNoButton (*editor)) << "after the save dialog closed";

    const unsigned long closingKeys[] = { XK_Return, XK_Escape };

    for (const auto closingKey : closingKeys)
    {
        ASSERT_TRUE (clickEditorAt (*editor, saveItemCentre));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            const auto shown = readBack (*editor);
            return showsNameField (shown) && countInField (shown, isSelectionGround) > 20; }));
        ASSERT_TRUE (qvf::test::typeText ("   "));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return countInField (readBack (*editor), isSelectionGround) == 0; }));
        ASSERT_TRUE (qvf::test::pressKey (XK_Return));

        // The notice: a dialog button without the name dialog's field.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            const auto shown = readBack (*editor);
            return ! showsNameField (shown) && findDialogButton (shown).has_value(); },
                                           slowMachineTimeoutMs))
            << "the notice shows";

        ASSERT_TRUE (qvf::test::pressKey (closingKey));
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return ! findDialogButton (readBack (*editor)).has_value(); },
                                           slowMachineTimeoutMs))
            << "the notice stays after key " << closingKey;

        // Clears a notice the key left, so that the next round starts as this one did.
        if (const auto left = findDialogButton (readBack (*editor)))
        {
            qvf::test::pressKey (XK_Escape);
            clickEditorAt (*editor, *left);
            qvf::test::pumpUntil ([&]
                                  { return ! findDialogButton (readBack (*editor)).has_value(); });
        }

        EXPECT_TRUE (returnReachesNoButton (*editor)) << "after the notice closed with key " << closingKey;
    }

    EXPECT_EQ (home.userPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing saved under spaces";
}

/** The host's parameters as it reads them. */
std::vector<float> hostParameterValues (juce::AudioPluginInstance& instance)
{
    std::vector<float> values;

    for (auto* parameter : instance.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

/** The plug-in's live state in what the host saves, as text. */
juce::String savedLiveState (juce::AudioPluginInstance& instance)
{
    return HostedPlugin::readPluginState (HostedPlugin::saveState (instance)).toXmlString();
}

// A person who clicks a part of the editor that takes no keys and then presses keys changes
// nothing the editor does not show: whatever number of Tabs or Shift+Tabs follows the click,
// neither Return nor Space then changes a stored setting or a parameter. The input-routing panel,
// built and bound but given no width, once took the focus on such a click, and Return toggled its
// switches (channels, phases, routing modes) unseen.
TEST_F (EditorUnderWindowManager, keysAfterAClickChangeNothingThatTheEditorDoesNotShow)
{
    const struct
    {
        const char* name;
        juce::Point<int> point;
    } spots[] = {
        { "the stereo-adjust panel's ground", { 142, 340 } },
        { "the phase meter", { 142, 285 } },
        { "the wordmark", { 142, 499 } },
    };

    // The resize corner takes no keys itself, so a click on it hands them to the editor, as a new
    // editor holds them: each sequence starts there.
    const juce::Point<int> resizeCorner { 282, 519 };

    for (const auto& spot : spots)
    {
        const auto placed = openManaged();
        auto* editor = placed.editor;
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (editor->getWidth(), 285);

        ASSERT_TRUE (savedLiveState (*placed.instance).contains ("channel_l_on"));

        for (const auto backwards : { false, true })
            for (int tabs = backwards ? 1 : 0; tabs <= 8; ++tabs)
            {
                const auto sequence = juce::String (spot.name) + ", " + juce::String (tabs) + (backwards ? " Shift+Tab" : " Tab");
                SCOPED_TRACE (sequence);
                const auto state = savedLiveState (*placed.instance);
                const auto parameters = hostParameterValues (*placed.instance);

                ASSERT_TRUE (clickEditorAt (*editor, resizeCorner));
                ASSERT_TRUE (clickEditorAt (*editor, spot.point));

                for (int i = 0; i < tabs; ++i)
                    ASSERT_TRUE (qvf::test::pressKey (XK_Tab, backwards));

                ASSERT_TRUE (qvf::test::pressKey (XK_Return));
                ASSERT_TRUE (qvf::test::pressKey (XK_space));

                // The save dialog opening from the top bar shows that the keys were taken before
                // its click, and that none of them opened a menu (the click would only close it).
                EXPECT_TRUE (saveDialogOpensAndCancels (*editor)) << "a key opened something";
                EXPECT_EQ (savedLiveState (*placed.instance), state);
                EXPECT_EQ (hostParameterValues (*placed.instance), parameters);
            }

        destroy (placed.instance);
    }
}

/** The layout designer's overlay outlines each widget in white: how much brighter the top edge of
    the three knobs' boxes (90 square at x 5, 97, 190, as in the layout above) shows than in the
    editor without overlays, the least of the three. */
float overlayLift (const juce::Image& shown, const juce::Image& plain)
{
    auto least = 1.0f;

    for (const auto knobX : { 5, 97, 190 })
    {
        auto lift = 0.0f;

        for (int x = knobX + 10; x < knobX + 80; ++x)
            lift += pixelAt (shown, x, knobTop).getBrightness() - pixelAt (plain, x, knobTop).getBrightness();

        least = juce::jmin (least, lift / 70.0f);
    }

    return least;
}

bool showsOverlays (const juce::Image& shown, const juce::Image& plain)
{
    return overlayLift (shown, plain) > 0.05f;
}

bool showsNoOverlays (const juce::Image& shown, const juce::Image& plain)
{
    return std::abs (overlayLift (shown, plain)) < 0.005f;
}

void EditorUnderWindowManager::expectShiftEscapeSwitchesTheDesigner (juce::Component& editor, const juce::Image& plain)
{
    EXPECT_TRUE (pressUntilShown (editor, XK_Escape, true, [&] (const juce::Image& shown)
                                  { return showsOverlays (shown, plain); }))
        << "Shift+Escape on the editor shows the overlays";
    EXPECT_TRUE (pressUntilShown (editor, XK_Escape, true, [&] (const juce::Image& shown)
                                  { return showsNoOverlays (shown, plain); }))
        << "and leaves them again";
}

/** The window read back once it has stopped changing (what was drawn has reached the server). */
juce::Image settledImage (juce::Component& editor)
{
    auto last = qvf::test::readScreenArea (editor.getScreenBounds());
    juce::Image now;
    qvf::test::pumpUntil ([&]
                          {
        qvf::test::pumpMessages (50);
        now = qvf::test::readScreenArea (editor.getScreenBounds());
        const bool same = sameImage (now, last);
        last = now;
        return same; });
    return now;
}

// The layout designer as a person uses it in a host: Shift+Escape shows the overlays, a click on a
// widget opens the "Properties" window, which takes the keys, and Shift+Escape leaves the designer
// from that window as from the editor, closing that window either way (pressed in the editor, it
// left it on the desktop). However that window closes (Shift+Escape, its close button, the window
// manager), the keys come back to the plug-in's window without another click; once the designer
// is left, a drag turns a knob rather than moving it.
TEST_F (EditorUnderWindowManager, shiftEscapeLeavesTheDesignerFromEitherWindowClosingThePropertiesWindowOrAfterItCloses)
{
    const auto placed = openManaged();
    auto* editor = placed.editor;
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getWidth(), 285);

    const juce::Point<int> widthKnob { 97 + 45, knobTop + 45 };
    const juce::Point<int> belowTheKnobs { 140, knobTop + 95 };
    const juce::Point<int> offTheWindows { 100, 900 }; // no overlay shows the pointer over it there

    // The plug-in draws into a window of its own inside the host's. The host keeps the keys in a
    // window of its own until a click in the plug-in's window gives them to the plug-in.
    const auto pluginWindow = qvf::test::windowAt (editor->getScreenPosition() + widthKnob);
    ASSERT_NE (pluginWindow, (unsigned long) editor->getPeer()->getNativeHandle());
    const auto pluginHoldsTheKeys = [&]
    { return qvf::test::focusedWindow() == pluginWindow; };
    ASSERT_TRUE (clickEditorAt (*editor, belowTheKnobs));
    ASSERT_TRUE (qvf::test::pumpUntil (pluginHoldsTheKeys, slowMachineTimeoutMs)) << "the click gives the plug-in the keys";
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    const auto plain = settledImage (*editor);

    enum class Closing
    {
        shiftEscape,
        shiftEscapeInTheEditor,
        closeButton,
        throughTheWindowManager
    };

    const struct
    {
        const char* way;
        Closing closing;
    } rounds[] = {
        { "the Properties window's close button", Closing::closeButton },
        { "the window manager", Closing::throughTheWindowManager },
        { "Shift+Escape in the Properties window", Closing::shiftEscape },
        { "Shift+Escape in the editor", Closing::shiftEscapeInTheEditor },
    };

    // No overlay covers the editor's resize corner: a click there gives the plug-in the keys
    // while the designer is on.
    const juce::Point<int> resizeCorner { editor->getWidth() - 4, editor->getHeight() - 4 };

    for (const auto& round : rounds)
    {
        SCOPED_TRACE (round.way);
        ASSERT_TRUE (qvf::test::pumpUntil (pluginHoldsTheKeys, slowMachineTimeoutMs)) << "the plug-in holds the keys";
        ASSERT_TRUE (qvf::test::pressKey (XK_Escape, true));
        ASSERT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                     { return showsOverlays (shown, plain); }))
            << "Shift+Escape shows the overlays";

        ASSERT_TRUE (clickEditorAt (*editor, widthKnob));
        unsigned long properties = 0;
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            properties = qvf::test::findWindowTitled ("Properties");
            return properties != 0 && qvf::test::isWindowInside (qvf::test::focusedWindow(), properties); },
                                           slowMachineTimeoutMs))
            << "a click on the knob opens the Properties window, which takes the keys";

        if (round.closing == Closing::shiftEscape)
            ASSERT_TRUE (qvf::test::pressKey (XK_Escape, true));
        else if (round.closing == Closing::shiftEscapeInTheEditor)
        {
            ASSERT_TRUE (clickEditorAt (*editor, resizeCorner));
            ASSERT_TRUE (qvf::test::pumpUntil (pluginHoldsTheKeys, slowMachineTimeoutMs)) << "the click gives the plug-in the keys";
            ASSERT_TRUE (qvf::test::pressKey (XK_Escape, true));
        }
        else if (round.closing == Closing::closeButton)
            ASSERT_TRUE (clickThePropertiesWindowsCloseButton (properties));
        else
            ASSERT_TRUE (qvf::test::askWindowManagerToClose (properties));

        ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
        ASSERT_TRUE (qvf::test::pumpUntil ([]
                                           { return qvf::test::findWindowTitled ("Properties") == 0; },
                                           slowMachineTimeoutMs))
            << "the Properties window closes";
        ASSERT_TRUE (qvf::test::pumpUntil (pluginHoldsTheKeys, slowMachineTimeoutMs)) << "the keys come back to the plug-in";

        if (round.closing == Closing::closeButton || round.closing == Closing::throughTheWindowManager)
        {
            EXPECT_TRUE (showsOverlays (settledImage (*editor), plain)) << "closing the window alone leaves the designer on";
            ASSERT_TRUE (qvf::test::pressKey (XK_Escape, true));
        }

        ASSERT_TRUE (pumpUntilShown (*editor, [&] (const juce::Image& shown)
                                     { return showsNoOverlays (shown, plain); }))
            << "Shift+Escape leaves the designer";
    }

    // WIDTH (parameter 0) turns when dragged 30 upwards: the value grows and the pointer leaves
    // its upright place, while the cap stays where it was. (A press this soon after the designer's
    // clicks on the knob, moving less than JUCE's drag threshold, would count as a double-click
    // and reset the knob.)
    auto* width = placed.instance->getParameters()[0];
    const auto valueBefore = width->getValue();
    const bool dragged = dragUpwardsUntil (editor->getScreenPosition() + widthKnob, 30, [&] (int rise)
                                           { return rise == 30 && width->getValue() > valueBefore; });
    qvf::test::setMouseButtonDown (false);
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    EXPECT_TRUE (dragged) << "the drag reaches the host as a new value";

    const auto after = settledImage (*editor);
    EXPECT_GT (width->getValue(), valueBefore) << "the knob keeps its new value";
    const juce::Point<int> pointer { 97 + 45, knobTop + 35 }, cap { 97 + 40, knobTop + 45 };
    EXPECT_EQ (pixelAt (plain, pointer.x, pointer.y), juce::Colours::white);
    EXPECT_NE (pixelAt (after, pointer.x, pointer.y), juce::Colours::white) << "the knob turns";
    EXPECT_TRUE (coloursMatch (pixelAt (after, cap.x, cap.y), pixelAt (plain, cap.x, cap.y), 3)) << "the knob stays in place";
    EXPECT_TRUE (showsNoOverlays (after, plain));
}

// The "Properties" window closed by its close button or through the window manager leaves the
// keys with the plug-in's window every time: the X focus never falls to the screen's root for the
// manager to pass on. Closed again and again, either way in turn, as a person opens and closes it
// while laying out the editor. The press on the button asks the manager to activate the window;
// a busy manager does so late, after the plug-in's window has asked for the keys back, and here
// it answers at that worst moment every time (LateActivation). A closing where the machine ran
// the plug-in on before that answer could look is said and made again.
TEST_F (EditorUnderWindowManager, thePropertiesWindowClosedByItsButtonOrTheWindowManagerLeavesTheKeysWithThePluginEveryTime)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    const juce::Point<int> widthKnob { 97 + 45, knobTop + 45 };
    const juce::Point<int> offTheWindows { 100, 900 };
    const auto pluginWindow = qvf::test::windowAt (editor->getScreenPosition() + widthKnob);
    const auto pluginHoldsTheKeys = [&]
    { return qvf::test::focusedWindow() == pluginWindow; };
    ASSERT_TRUE (clickEditorAt (*editor, { 140, knobTop + 95 }));
    ASSERT_TRUE (qvf::test::pumpUntil (pluginHoldsTheKeys, slowMachineTimeoutMs)) << "the click gives the plug-in the keys";
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    const auto plain = settledImage (*editor);
    ASSERT_TRUE (pressUntilShown (*editor, XK_Escape, true, [&] (const juce::Image& shown)
                                  { return showsOverlays (shown, plain); }))
        << "Shift+Escape shows the overlays";

    constexpr int closingsEachWay = 10, closingsAtMost = 4 * closingsEachWay;
    int byTheButton = 0, throughTheManager = 0;

    for (int closing = 1; byTheButton < closingsEachWay || throughTheManager < closingsEachWay; ++closing)
    {
        ASSERT_LE (closing, closingsAtMost) << "the late answer looked in time at " << byTheButton << " closings by the button only";
        const bool withTheButton = byTheButton <= throughTheManager;
        SCOPED_TRACE ("closing " + juce::String (closing) + (withTheButton ? " by the button" : " through the window manager"));
        unsigned long properties = 0;
        const auto propertiesHoldsTheKeys = [&]
        {
            properties = qvf::test::findWindowTitled ("Properties");
            return properties != 0 && qvf::test::isWindowInside (qvf::test::focusedWindow(), properties);
        };

        // The overlays come a moment after Shift+Escape: WIDTH is clicked until the window opens.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return clickEditorAt (*editor, widthKnob) && qvf::test::pumpUntil (propertiesHoldsTheKeys, 2000); },
                                           slowMachineTimeoutMs))
            << "a click on WIDTH opens the Properties window, which takes the keys";
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));

        qvf::test::RootFocusWatch fall;
        std::optional<qvf::test::LateActivation> lateManager;

        if (withTheButton)
        {
            lateManager.emplace (properties, pluginWindow);
            ASSERT_TRUE (clickThePropertiesWindowsCloseButton (properties));
        }
        else
        {
            ASSERT_TRUE (qvf::test::askWindowManagerToClose (properties));
        }

        ASSERT_TRUE (qvf::test::pumpUntil ([]
                                           { return qvf::test::findWindowTitled ("Properties") == 0; },
                                           slowMachineTimeoutMs))
            << "the Properties window closes";
        EXPECT_TRUE (qvf::test::pumpUntil (pluginHoldsTheKeys, slowMachineTimeoutMs)) << "the keys stay out of the plug-in's window";

        using Answer = qvf::test::LateActivation::Answer;
        ASSERT_TRUE (! withTheButton || qvf::test::pumpUntil ([&]
                                                              { return lateManager->answer() != Answer::none; },
                                                              slowMachineTimeoutMs))
            << "the late answer was never given";
        EXPECT_TRUE (fall.sawNoFall()) << "the keys fell to the screen's root, for the window manager to pass on";

        if (! withTheButton)
            ++throughTheManager;
        else if (lateManager->answer() == Answer::couldNotLookInTime)
            std::printf ("Closing %d: the Properties window was gone before the late answer could look; closing it again.\n", closing);
        else
        {
            ASSERT_NE (lateManager->answer(), Answer::noRequest) << "the press on the close button asked the window manager for nothing";
            ++byTheButton;
        }
    }

    EXPECT_TRUE (pressUntilShown (*editor, XK_Escape, true, [&] (const juce::Image& shown)
                                  { return showsNoOverlays (shown, plain); }))
        << "Shift+Escape leaves the designer";
}

// The designer's "Properties" window comes to the front, with the keys, each time a click on a
// widget shows that widget in it, though the click brought the editor's window to the front.
TEST_F (EditorUnderWindowManager, thePropertiesWindowComesToTheFrontForEachWidgetItShows)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    const juce::Point<int> widthKnob { 97 + 45, knobTop + 45 }, rotationKnob { 190 + 45, knobTop + 45 };
    const auto pluginWindow = qvf::test::windowAt (editor->getScreenPosition() + widthKnob);
    ASSERT_TRUE (clickEditorAt (*editor, { 140, knobTop + 95 }));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return qvf::test::focusedWindow() == pluginWindow; },
                                       slowMachineTimeoutMs))
        << "the click gives the plug-in the keys";
    ASSERT_TRUE (qvf::test::moveScreenPointerTo ({ 100, 900 }));
    const auto plain = settledImage (*editor);
    ASSERT_TRUE (pressUntilShown (*editor, XK_Escape, true, [&] (const juce::Image& shown)
                                  { return showsOverlays (shown, plain); }))
        << "Shift+Escape shows the overlays";

    // The window stands above the editor's in the screen's stacking order, and holds the keys.
    // Its place is the window manager's: on a loaded machine the manager may place it anywhere,
    // clear of the editor too, so what is in front is read from the stacking order, not from the
    // pixels where the two overlap.
    unsigned long properties = 0;
    const auto propertiesInFront = [&]
    {
        properties = qvf::test::findWindowTitled ("Properties");
        return properties != 0 && qvf::test::isWindowAbove (properties, pluginWindow)
               && qvf::test::isWindowInside (qvf::test::focusedWindow(), properties);
    };

    const auto whatPropertiesMisses = [&]() -> juce::String
    {
        if (properties == 0)
            return "no window";

        if (! qvf::test::isWindowInside (qvf::test::focusedWindow(), properties))
            return "the keys are elsewhere";

        return "it stands below the plug-in's window, at " + qvf::test::windowGeometry (properties).toString();
    };

    // A click on WIDTH makes the window: it was taken once the window shows. One the machine has
    // not taken within ten times what a loaded machine needs is said and made again; a click taken
    // is judged by the window in front with the keys, which it may take the generous bound to
    // show.
    constexpr int clickTakenWithinMs = 2000, clicksAtMost = 5;

    for (int click = 1; properties == 0; ++click)
    {
        ASSERT_LE (click, clicksAtMost) << "no click on WIDTH opened the Properties window";
        ASSERT_TRUE (clickEditorAt (*editor, widthKnob));

        if (! qvf::test::pumpUntil ([&]
                                    { return (properties = qvf::test::findWindowTitled ("Properties")) != 0; },
                                    clickTakenWithinMs))
            std::printf ("The click on WIDTH opened no Properties window within %d ms: clicking again.\n", clickTakenWithinMs);
    }

    ASSERT_TRUE (qvf::test::pumpUntil (propertiesInFront, slowMachineTimeoutMs))
        << "a click on WIDTH opens the Properties window in front, with the keys: " << whatPropertiesMisses();

    // ROTATION lies clear of the window.
    ASSERT_FALSE (qvf::test::windowGeometry (properties).contains (editor->getScreenPosition() + rotationKnob));
    ASSERT_TRUE (clickEditorAt (*editor, rotationKnob));
    EXPECT_TRUE (qvf::test::pumpUntil (propertiesInFront, slowMachineTimeoutMs))
        << "a click on ROTATION brings the Properties window to the front, with the keys: " << whatPropertiesMisses();

    // Shift+Escape there leaves the designer and closes the window.
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape, true));
    EXPECT_TRUE (qvf::test::pumpUntil ([]
                                       { return qvf::test::findWindowTitled ("Properties") == 0; },
                                       slowMachineTimeoutMs));
}

// A notice holds the mouse as it holds the keys. At the widest size it is 400 square in the
// middle, clear of the top bar and of the knobs below it: while it shows, the main-menu item, the
// save item and the WIDTH knob answer nothing; its Ok closes it, and then each answers again.
TEST_F (EditorUnderWindowManager, aNoticeHoldsTheMouseAroundItAtTheWidestSize)
{
    const auto placed = openManaged();
    auto* editor = placed.editor;
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (editor->getPeer(), nullptr);
    const auto window = (unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();

    ASSERT_TRUE (qvf::test::requestWindowSize (window, 427, 782));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        qvf::test::pumpMessages (10);
        return editor->getWidth() == 427 && qvf::test::windowGeometry (window) == editor->getScreenBounds()
               && showsLayoutScaled (readBack (*editor), 427); },
                                       slowMachineTimeoutMs))
        << "the editor never took the widest size";

    // The top bar's items and the WIDTH knob's lower half, from their places at the design size.
    const auto scaled = [&] (juce::Point<int> p)
    { return (p.toFloat() * ((float) editor->getWidth() / 285.0f)).roundToInt(); };
    const auto menuItem = scaled ({ 1 + 23, 23 });
    const auto saveItem = scaled (saveItemCentre);
    const auto widthKnob = scaled ({ 97 + 45, knobTop + 70 });
    const auto buttonsAbove = juce::roundToInt ((float) bottomBarTop * (float) editor->getWidth() / 285.0f);
    const auto dialogButton = [&]
    { return findDialogButton (readBack (*editor), buttonsAbove); };
    ASSERT_FALSE (dialogButton().has_value()) << "nothing in the layout looks like a dialog button";

    // The name dialog's field, 20 high, ends 5 above its buttons (whose middle is found 5 below
    // their top); it starts with the current name selected.
    const auto selectedInFieldAbove = [&] (juce::Point<int> button)
    {
        const auto shown = readBack (*editor);
        int selected = 0;

        for (int y = button.y - 27; y < button.y - 13; ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                selected += isSelectionGround (pixelAt (shown, x, y)) ? 1 : 0;

        return selected;
    };

    std::optional<juce::Point<int>> nameButton;
    ASSERT_TRUE (clickEditorAt (*editor, saveItem));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return (nameButton = dialogButton()).has_value() && selectedInFieldAbove (*nameButton) > 20; }))
        << "the name dialog shows its field with the name selected";
    ASSERT_TRUE (qvf::test::typeText ("   "));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return selectedInFieldAbove (*nameButton) == 0; }));
    ASSERT_TRUE (qvf::test::pressKey (XK_Return));

    std::optional<juce::Point<int>> okButton;
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return (okButton = dialogButton()).has_value() && okButton != nameButton; },
                                       slowMachineTimeoutMs))
        << "the notice shows";
    ASSERT_LT (okButton->y + 30, widthKnob.y) << "the knob lies clear of the notice";

    auto& widthParameter = *placed.instance->getParameters()[0];
    const auto widthBefore = widthParameter.getValue();
    const auto belowMenuItem = scaled ({ 1 + 23, 46 + 10 });
    const auto beforeMenu = pixelAt (readBack (*editor), belowMenuItem.x, belowMenuItem.y);

    // The menu item last: a menu it opened would take the next click for itself.
    ASSERT_TRUE (dragUpAndLetGo (*editor, widthKnob));
    ASSERT_TRUE (clickEditorAt (*editor, saveItem));
    ASSERT_TRUE (clickEditorAt (*editor, menuItem));

    // Ok, clicked after all of them, closes the notice; nothing they might have opened is left.
    ASSERT_TRUE (clickEditorAt (*editor, *okButton));
    const auto closed = qvf::test::pumpUntil ([&]
                                              { return ! dialogButton().has_value(); },
                                              slowMachineTimeoutMs);
    const auto afterwards = readBack (*editor);
    EXPECT_TRUE (closed) << "the notice or a dialog opened under it stays";
    EXPECT_EQ (pixelAt (afterwards, belowMenuItem.x, belowMenuItem.y), beforeMenu) << "the main menu opened";
    EXPECT_EQ (widthParameter.getValue(), widthBefore) << "the knob turned";
    EXPECT_TRUE (showsLayoutScaled (afterwards, 427));

    if (! closed)
    {
        qvf::test::pressKey (XK_Escape);
        qvf::test::pressKey (XK_Escape);
    }

    // Now each answers: the knob turns, the save item asks for a name, the menu item opens the menu.
    ASSERT_TRUE (dragUpAndLetGo (*editor, widthKnob));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return widthParameter.getValue() != widthBefore; }))
        << "the knob does not turn";

    ASSERT_TRUE (clickEditorAt (*editor, saveItem));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return dialogButton().has_value(); }))
        << "the save item asks for no name";
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! dialogButton().has_value(); }));

    ASSERT_TRUE (clickEditorAt (*editor, menuItem));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return pixelAt (readBack (*editor), belowMenuItem.x, belowMenuItem.y) != beforeMenu; }))
        << "the main menu does not open";

    // Escape closes the menu once its window holds the keys, which comes a little after it shows.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        qvf::test::pressKey (XK_Escape);
        qvf::test::pumpMessages (20);
        return pixelAt (readBack (*editor), belowMenuItem.x, belowMenuItem.y) == beforeMenu; }))
        << "the main menu stays";
    EXPECT_EQ (home.userPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 0) << "nothing saved under spaces";
}

// A notice that follows a choice from the manager's context menu (a rename to a name of spaces only)
// holds the keys and the mouse as any notice does, though the menu's window held the system's
// focus last: the manager's close button, clear of the notice, answers no click; Return or Escape
// closes the notice, and the next Return reaches no button (the manager's close button would close
// it), so the next rename from the context menu takes the name typed.
TEST_F (EditorUnderWindowManager, aNoticeAfterAContextMenuChoiceHoldsTheKeysAndTheMouseAndGivesTheFocusBack)
{
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    const auto preset = saveFirstPreset (*editor);
    ASSERT_TRUE (preset.existsAsFile());
    ASSERT_TRUE (openTheManager (*editor));

    // Nor does a Return just after the manager opened, before the user moved the focus anywhere:
    // the rename that follows finds the manager still open.
    ASSERT_TRUE (qvf::test::pressKey (XK_Return));

    // Rename, spaces, Return: the notice; its Ok button once it shows.
    const auto raiseNotice = [&]() -> std::optional<juce::Point<int>>
    {
        if (! chooseFromContextMenu (*editor, managerRow (0), 0)
            || ! qvf::test::pumpUntil ([&]
                                       {
                const auto shown = readBack (*editor);
                return showsNameField (shown) && countInField (shown, isSelectionGround) > 20; })
            || ! qvf::test::typeText ("   ")
            || ! qvf::test::pumpUntil ([&]
                                       { return countInField (readBack (*editor), isSelectionGround) == 0; })
            || ! qvf::test::pressKey (XK_Return))
            return std::nullopt;

        std::optional<juce::Point<int>> okButton;
        qvf::test::pumpUntil ([&]
                              {
            const auto shown = readBack (*editor);
            return ! showsNameField (shown) && (okButton = findDialogButton (shown)).has_value(); },
                              slowMachineTimeoutMs);
        return okButton;
    };

    const auto noticeCloses = [&]
    {
        return qvf::test::pumpUntil ([&]
                                     { return ! findDialogButton (readBack (*editor)).has_value(); },
                                     slowMachineTimeoutMs);
    };

    // The close button at the left of the manager's title bar lies above the notice. Ok is
    // clicked after it: the window manager may hold a click back for a moment while a key goes
    // straight through, so a key would not tell which came first.
    const juce::Point<int> closeManager { managerTitleBar.getX() + managerTitleBar.getHeight() / 2, managerTitleBar.getCentreY() };
    auto okButton = raiseNotice();
    ASSERT_TRUE (okButton.has_value()) << "the notice shows";
    ASSERT_TRUE (clickEditorAt (*editor, closeManager));
    ASSERT_TRUE (clickEditorAt (*editor, *okButton));
    EXPECT_TRUE (noticeCloses()) << "Ok leaves the notice showing";

    const unsigned long closingKeys[] = { XK_Return, XK_Escape };

    for (const auto closingKey : closingKeys)
    {
        SCOPED_TRACE ("closed with key " + juce::String ((int) closingKey));
        okButton = raiseNotice();
        ASSERT_TRUE (okButton.has_value()) << "the notice shows after a rename chosen in the manager still open";
        ASSERT_TRUE (qvf::test::pressKey (closingKey));
        EXPECT_TRUE (noticeCloses());

        if (findDialogButton (readBack (*editor)).has_value())
        {
            clickEditorAt (*editor, *okButton);
            noticeCloses();
        }

        ASSERT_TRUE (qvf::test::pressKey (XK_Return));
    }

    EXPECT_TRUE (preset.existsAsFile()) << "nothing renamed to spaces";

    // The Return after the last notice reached nothing: the manager still shows the preset, and
    // its context menu renames it to the name typed.
    ASSERT_TRUE (chooseFromContextMenu (*editor, managerRow (0), 0)) << "Rename";
    ASSERT_TRUE (typeIntoTheNameDialog (*editor, "Cold Pad"));
    const auto renamed = preset.getSiblingFile (juce::String ("Cold Pad.") + PanowranglerAudioProcessor::presetExtension);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return renamed.existsAsFile() && ! preset.exists(); }))
        << "the typed name renamed the preset";
}

/** Whether the manager's tree shows the row with the index selected (the tree's rows end at 98,
    under the ring the tree draws there while it holds the keys). */
bool showsTreeRowSelected (const juce::Image& shown, int row)
{
    return isSelectionGround (pixelAt (shown, 94, managerContentTop + row * managerRowHeight + 2));
}

// The arrow keys move the selection in the manager's list and tree, and keep doing so after any
// dialog or notice over the manager closes, however it closes: the keys go back to the view that
// held them, and a click on a row gives that view the keys again.
TEST_F (EditorUnderWindowManager, theManagersArrowKeysMoveItsSelectionAfterEveryDialogAndNotice)
{
    auto* editor = openTheManagerOverThreePresets();
    ASSERT_NE (editor, nullptr);

    const auto listShows = [&] (int row)
    { return listShowsSelected (*editor, row); };
    const auto treeShows = [&] (int row)
    {
        return qvf::test::pumpUntil ([&]
                                     {
            const auto shown = readBack (*editor);
            return showsTreeRowSelected (shown, row) && ! showsTreeRowSelected (shown, 1 - row); },
                                     slowMachineTimeoutMs);
    };

    // A click on a row, then Down.
    ASSERT_TRUE (clickEditorAt (*editor, managerRow (0)));
    ASSERT_TRUE (listShows (0));
    ASSERT_TRUE (qvf::test::pressKey (XK_Down));
    ASSERT_TRUE (listShows (1)) << "Down moves the list's selection";

    // Rename on the selected row, each way of closing its dialog, and a notice (a name of spaces).
    const auto answerWithANotice = [&]
    {
        return qvf::test::typeText ("   ")
               && qvf::test::pumpUntil ([&]
                                        { return countInField (readBack (*editor), isSelectionGround) == 0; })
               && qvf::test::pressKey (XK_Return)
               && qvf::test::pumpUntil ([&]
                                        {
                   const auto shown = readBack (*editor);
                   return ! showsNameField (shown) && findDialogButton (shown).has_value(); },
                                        slowMachineTimeoutMs)
               && qvf::test::pressKey (XK_Return);
    };

    const std::pair<const char*, std::function<bool()>> closings[] = {
        { "Rename cancelled with Escape", []
          { return qvf::test::pressKey (XK_Escape); } },
        { "Rename cancelled with its button", [&]
          { return clickEditorAt (*editor, secondDialogButton); } },
        { "the notice after a rename to spaces, closed with Return", answerWithANotice },
    };

    for (const auto& [way, closeTheDialog] : closings)
    {
        SCOPED_TRACE (way);
        ASSERT_TRUE (chooseFromContextMenu (*editor, managerRow (1), 0)) << "Rename";
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            const auto shown = readBack (*editor);
            return showsNameField (shown) && countInField (shown, isSelectionGround) > 20; }));
        ASSERT_TRUE (closeTheDialog());

        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            const auto shown = readBack (*editor);
            return ! showsNameField (shown) && ! findDialogButton (shown).has_value(); },
                                           slowMachineTimeoutMs))
            << "the dialog closes";
        ASSERT_TRUE (listShows (1));

        // The keys are back in the list without a click.
        ASSERT_TRUE (qvf::test::pressKey (XK_Down));
        EXPECT_TRUE (listShows (2)) << "Down after the dialog closed";

        // A click on a row gives the list the keys.
        ASSERT_TRUE (clickEditorAt (*editor, managerRow (0)));
        ASSERT_TRUE (listShows (0));
        ASSERT_TRUE (qvf::test::pressKey (XK_Down));
        ASSERT_TRUE (listShows (1)) << "Down after a click on a row";
    }

    // The tree the same: "User Presets" holds the keys when the dialog of its context menu opens.
    const juce::Point<int> userRoot { 40, managerContentTop + 8 };
    ASSERT_TRUE (clickEditorAt (*editor, userRoot));
    ASSERT_TRUE (treeShows (0));
    ASSERT_TRUE (chooseFromContextMenu (*editor, userRoot, 1)) << "New Folder";
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return showsNameField (readBack (*editor)); }));
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! showsNameField (readBack (*editor)); }));
    ASSERT_TRUE (qvf::test::pressKey (XK_Down));
    EXPECT_TRUE (treeShows (1)) << "Down moves the tree's selection after the dialog closed";

    ASSERT_TRUE (clickEditorAt (*editor, userRoot));
    ASSERT_TRUE (treeShows (0));
    ASSERT_TRUE (qvf::test::pressKey (XK_Down));
    EXPECT_TRUE (treeShows (1)) << "Down after a click on the tree";
    EXPECT_FALSE (home.userPresetsFolder().getChildFile ("New Folder").exists());
}

/** Whether the in-editor dialog's button with the centre shows that it holds the keys: the ring
    its look draws round its face lights the column left of the face, dark otherwise. */
bool showsFocusRing (const juce::Image& shown, juce::Point<int> buttonCentre)
{
    return pixelAt (shown, buttonCentre.x - 30, buttonCentre.y).getBrightness() > 0.6f;
}

// The overwrite question is answered from the keyboard alone: Tab and Shift+Tab reach its
// buttons, which show the focus, and Space or Return presses the one holding it. "Yes" has no key
// of its own, so Return alone (the Return that confirmed the name may still be held) overwrites
// nothing; Escape is "No".
TEST_F (EditorUnderWindowManager, theOverwriteQuestionIsAnsweredFromTheKeyboardAlone)
{
    const auto placed = openManaged();
    auto* editor = placed.editor;
    ASSERT_NE (editor, nullptr);
    const auto preset = saveFirstPreset (*editor);
    ASSERT_TRUE (preset.existsAsFile());

    constexpr int noButton = -1;
    const struct
    {
        const char* keys;
        std::vector<std::pair<unsigned long, bool>> moves; // key, with Shift
        unsigned long answer;
        int focusedButton; // 0 "Yes", 1 "No"
        bool overwrites;
    } rows[] = {
        { "Return alone, then Escape", { { XK_Return, false } }, XK_Escape, noButton, false },
        { "Escape", {}, XK_Escape, noButton, false },
        { "Tab, Space", { { XK_Tab, false } }, XK_space, 0, true },
        { "Tab, Return", { { XK_Tab, false } }, XK_Return, 0, true },
        { "Tab, Tab, Space", { { XK_Tab, false }, { XK_Tab, false } }, XK_space, 1, false },
        { "Shift+Tab twice, Return", { { XK_Tab, true }, { XK_Tab, true } }, XK_Return, 0, true },
    };
    const juce::Point<int> buttons[] = { firstDialogButton, secondDialogButton };

    float width = 0.1f;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.keys);

        // The live state moves away from the file, so that a rewrite shows in it.
        const auto state = HostedPlugin::saveState (*placed.instance);
        placed.instance->getParameters()[0]->setValue (width += 0.1f);
        HostedPlugin::processSilence (*placed.instance);
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return HostedPlugin::saveState (*placed.instance) != state; }));
        const auto before = preset.loadFileAsString();

        // The field offers the file's name; Return takes it and the question follows.
        ASSERT_TRUE (clickEditorAt (*editor, saveItemCentre));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return showsNameField (readBack (*editor)); }));
        ASSERT_TRUE (qvf::test::pressKey (XK_Return));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            const auto shown = readBack (*editor);
            return ! showsNameField (shown) && showsDialogButtons (shown); }));

        for (const auto& [key, shift] : row.moves)
            ASSERT_TRUE (qvf::test::pressKey (key, shift));

        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            const auto shown = readBack (*editor);
            return showsDialogButtons (shown) && showsFocusRing (shown, buttons[0]) == (row.focusedButton == 0)
                   && showsFocusRing (shown, buttons[1]) == (row.focusedButton == 1); }))
            << "the button holding the keys shows it, and only that one";

        ASSERT_TRUE (qvf::test::pressKey (row.answer));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            const auto shown = readBack (*editor);
            return ! showsNameField (shown) && ! showsDialogButtons (shown); }))
            << "the question closes";

        if (row.overwrites)
            EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                               { return preset.loadFileAsString() != before; }))
                << "the file is rewritten";
        else
            EXPECT_EQ (preset.loadFileAsString(), before) << "the file is untouched";
    }

    EXPECT_EQ (home.userPresetsFolder().getNumberOfChildFiles (juce::File::findFiles), 1);
}

// The About window and the preset manager close with Escape, as with their close buttons: each
// holds the keys once it shows.
TEST_F (EditorUnderWindowManager, escapeClosesTheAboutWindowAndTheManager)
{
    ASSERT_TRUE (qvf::test::writeEmptyState (home.userPresetsFolder().getChildFile (juce::String ("Alpha.") + PanowranglerAudioProcessor::presetExtension)));
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);

    const auto managerShows = [&]
    { return coloursMatch (pixelAt (readBack (*editor), managerListLeft + 8, managerRow (0).y), brightText, 2); };
    ASSERT_TRUE (openTheManager (*editor));
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! managerShows(); }))
        << "Escape closes the manager";

    ASSERT_FALSE (showsAbout (*editor));
    ASSERT_TRUE (openAbout (*editor));
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! showsAbout (*editor); }))
        << "Escape closes the About window";
}

// The manager's panes at the design size: the tree (25, 45, 73, 452), the list (108, 45, 152,
// 452), and the two with the divider between them; its close button (18, 18, 16, 16) on the
// title bar.
const juce::Rectangle<int> managerTree { 25, managerContentTop, 73, 452 };
const juce::Rectangle<int> managerList { managerListLeft, managerContentTop, 152, 452 };
const auto managerPanes = managerTree.getUnion (managerList);
const juce::Rectangle<int> managerCloseButton { 18, 18, 16, 16 };
// About's close button, on its title bar at the design size.
const juce::Rectangle<int> aboutCloseButton { 18, 158, 16, 16 };

/** Whether the window read back shows the manager's panes as the earlier image of them does: each
    pixel alike, but for the step or two by which an edge drawn in a part of a pane alone comes
    out. */
bool showsPanesAsIn (const juce::Image& shown, const juce::Image& panes)
{
    const auto shownPanes = shown.getClippedImage (managerPanes);

    for (int y = 0; y < panes.getHeight(); ++y)
        for (int x = 0; x < panes.getWidth(); ++x)
            if (! coloursMatch (shownPanes.getPixelAt (x, y), panes.getPixelAt (x, y), 6))
                return false;

    return true;
}

/** Whether an in-editor window's close button shows that it holds the keys: a dark ring along its
    left edge, where its faint outline otherwise shows the button's face through. */
bool showsCloseButtonRing (const juce::Image& shown, juce::Rectangle<int> closeButton)
{
    return pixelAt (shown, closeButton.getX() + 1, closeButton.getCentreY()).getBrightness() < 0.3f;
}

/** Which of the manager's tree, list and close button shows the ring of the keys, by name ("" for
    none): a pane its ring in the bright text colour at the middle of its left and bottom edges,
    where no row reaches; the close button its own (showsCloseButtonRing). */
juce::String showsRingOn (const juce::Image& shown)
{
    juce::StringArray ringed;

    for (const auto& [name, pane] : { std::pair { "tree", managerTree }, std::pair { "list", managerList } })
        if (coloursMatch (pixelAt (shown, pane.getX(), pane.getCentreY()), brightText, 6)
            && coloursMatch (pixelAt (shown, pane.getCentreX(), pane.getBottom() - 1), brightText, 6))
            ringed.add (name);

    if (showsCloseButtonRing (shown, managerCloseButton))
        ringed.add ("close");

    return ringed.joinIntoString (" ");
}

// Shift+Escape switches the layout designer only while the editor's layout holds the keys. With
// the preset manager or About open it switches nothing: a drag in the manager's empty list or on
// its title bar moves nothing and opens no "Properties" window, and once the window closes the
// editor shows no overlays (a knob turns when dragged). On the editor itself it still shows them.
TEST_F (EditorUnderWindowManager, shiftEscapeOverTheManagerOrAboutLeavesTheDesignerOff)
{
    ASSERT_TRUE (qvf::test::writeEmptyState (home.userPresetsFolder().getChildFile (juce::String ("Alpha.") + PanowranglerAudioProcessor::presetExtension)));
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    const juce::Point<int> offTheWindows { 100, 900 };
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    const auto plain = settledImage (*editor);
    ASSERT_TRUE (openTheManager (*editor));

    const auto managerShowsInPlace = [&]
    {
        const auto shown = readBack (*editor);
        return coloursMatch (pixelAt (shown, managerTitleBar.getCentreX(), managerTitleBar.getY() + 1), brightText, 6)
               && coloursMatch (pixelAt (shown, managerListLeft + 8, managerRow (0).y), brightText, 2);
    };

    ASSERT_TRUE (managerShowsInPlace());
    ASSERT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the keys come back from the menu";
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return showsRingOn (readBack (*editor)) == "tree"; },
                                       slowMachineTimeoutMs))
        << "the manager's tree holds the keys";
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape, true));
    ASSERT_TRUE (dragUpAndLetGo (*editor, { managerList.getCentreX(), 400 })) << "in the list's empty area";
    ASSERT_TRUE (dragUpAndLetGo (*editor, managerTitleBar.getCentre())) << "on the title bar";
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    EXPECT_TRUE (managerShowsInPlace()) << "the manager stays where it was";
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! managerShowsInPlace(); }))
        << "Escape closes the manager";
    EXPECT_EQ (qvf::test::findWindowTitled ("Properties"), 0UL) << "the drags opened the Properties window";

    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    EXPECT_TRUE (showsNoOverlays (settledImage (*editor), plain)) << "Shift+Escape over the manager";

    ASSERT_TRUE (openAbout (*editor));
    ASSERT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the keys come back from the menu";
    ASSERT_TRUE (pressUntilShown (*editor, XK_Tab, false, [] (const juce::Image& shown)
                                  { return showsCloseButtonRing (shown, aboutCloseButton); }))
        << "Tab gives About's close button the keys";
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape, true));
    ASSERT_TRUE (qvf::test::pressKey (XK_Escape));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! showsAbout (*editor); }))
        << "Escape closes the About window";
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    EXPECT_TRUE (showsNoOverlays (settledImage (*editor), plain)) << "Shift+Escape over About";

    // The editor's own keys: a click below the knobs gives them to the plug-in's window, inside
    // the host's, once the window manager has moved them there.
    ASSERT_TRUE (clickEditorAt (*editor, { 140, knobTop + 95 }));
    ASSERT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the click gives the plug-in the keys";
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    expectShiftEscapeSwitchesTheDesigner (*editor, plain);
}

// The manager shows which of its panes holds the keys, and Tab reaches its close button: Tab goes
// from the tree to the list to the close button and round, each showing a ring while it holds the
// keys and no other; Shift+Tab goes back, and Space on the close button closes the window.
TEST_F (EditorUnderWindowManager, tabMovesAShownRingAmongTheManagersTreeListAndCloseButtonWhichSpaceCloses)
{
    auto* editor = openTheManagerOverThreePresets();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the keys come back from the menu";
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (editor->getScreenPosition() + juce::Point<int> (600, 480)));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return showsRingOn (readBack (*editor)) == "tree"; },
                                       slowMachineTimeoutMs))
        << "the tree holds the keys, and shows it alone";

    const struct
    {
        unsigned long key;
        bool shift;
        const char* ringed;
    } steps[] = {
        { XK_Tab, false, "list" },
        { XK_Tab, false, "close" },
        { XK_Tab, false, "tree" },
        { XK_Tab, true, "close" },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.ringed);
        ASSERT_TRUE (qvf::test::pressKey (step.key, step.shift));

        juce::String ringed;
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return (ringed = showsRingOn (readBack (*editor))) == step.ringed; }))
            << "the ring shows on \"" << ringed << "\"";
    }

    ASSERT_TRUE (qvf::test::pressKey (XK_space));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! coloursMatch (pixelAt (readBack (*editor), managerListLeft + 8, managerRow (0).y), brightText, 2); }))
        << "Space on the close button closes the manager";
}

// The manager opened by a choice in the preset menu holds the keys in its tree, the first of its
// controls: the first Down moves the tree's selection, with no Tab before it.
TEST_F (EditorUnderWindowManager, theManagerOpenedFromThePresetMenuTakesTheArrowsInItsTree)
{
    auto* editor = openTheManagerOverThreePresets();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (showsTreeRowSelected (readBack (*editor), 0));

    ASSERT_TRUE (qvf::test::pressKey (XK_Down));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        const auto shown = readBack (*editor);
        return showsTreeRowSelected (shown, 1) && ! showsTreeRowSelected (shown, 0); }))
        << "Down moves the tree's selection";
}

/** Whether a pop-up menu shows its highlighted item around the point of the editor: the accent
    ground over much of a band across the item's middle. */
bool showsMenuHighlightAround (const juce::Image& shown, juce::Point<int> item)
{
    int count = 0;

    for (int y = item.y - 3; y <= item.y + 3; ++y)
        for (int x = item.x - 20; x < item.x + 20; ++x)
            count += isSelectionGround (pixelAt (shown, x, y)) ? 1 : 0;

    return count > 150;
}

// The manager's file operations from the keyboard alone: the arrows select a preset, Shift+F10
// opens its context menu below its row (the pointer lies far away), Down and Return choose
// Rename, and the name typed with Return renames the file, which stays selected with the keys
// back in the list. From the tree the same, New Folder on "User Presets" (Rename, disabled for a
// root, is passed over).
TEST_F (EditorUnderWindowManager, theManagersContextMenuOpensFromTheKeyboardAtTheSelectedItem)
{
    auto* editor = openTheManagerOverThreePresets();
    ASSERT_NE (editor, nullptr);
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (editor->getScreenPosition() + juce::Point<int> (600, 480)));

    const auto listShows = [&] (int row)
    { return listShowsSelected (*editor, row); };

    /** Opens the context menu with Shift+F10 and chooses the item with Down (pressed the times
        given) and Return, checking that the menu shows it highlighted at the place given. */
    const auto chooseWithTheKeys = [&] (juce::Point<int> item, int downs)
    {
        const auto before = readBack (*editor);

        if (! qvf::test::pressKey (XK_F10, true)
            || ! qvf::test::pumpUntil ([&]
                                       { return ! sameImage (readBack (*editor).getClippedImage ({ item.x - 20, item.y - 8, 40, 16 }),
                                                             before.getClippedImage ({ item.x - 20, item.y - 8, 40, 16 })); }))
        {
            ADD_FAILURE() << "Shift+F10 opens no menu at " << item.toString();
            return false;
        }

        for (int i = 0; i < downs; ++i)
            if (! qvf::test::pressKey (XK_Down))
                return false;

        if (! qvf::test::pumpUntil ([&]
                                    { return showsMenuHighlightAround (readBack (*editor), item); }))
        {
            ADD_FAILURE() << "the menu shows no highlighted item at " << item.toString();
            return false;
        }

        return qvf::test::pressKey (XK_Return);
    };

    // Tab gives the list the keys from the tree, which holds them as the manager opens; Down
    // selects the first row, then the second.
    ASSERT_TRUE (qvf::test::pressKey (XK_Tab));
    ASSERT_TRUE (qvf::test::pressKey (XK_Down));
    ASSERT_TRUE (listShows (0));
    ASSERT_TRUE (qvf::test::pressKey (XK_Down));
    ASSERT_TRUE (listShows (1));

    // The menu's top-left corner lies at the bottom-left of the row, its rows 16 high.
    const auto listRowMenu = juce::Point<int> (managerListLeft, managerContentTop + 2 * managerRowHeight);
    ASSERT_TRUE (chooseWithTheKeys (listRowMenu + juce::Point<int> (25, 9), 1)) << "Rename";
    ASSERT_TRUE (typeIntoTheNameDialog (*editor, "Zeta"));
    const auto beta = home.userPresetsFolder().getChildFile (juce::String ("Beta.") + PanowranglerAudioProcessor::presetExtension);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return beta.getSiblingFile (juce::String ("Zeta.") + PanowranglerAudioProcessor::presetExtension).existsAsFile()
                                                && ! beta.exists(); }))
        << "the typed name renamed the preset";
    EXPECT_TRUE (listShows (2)) << "the renamed preset, listed last, is the one selected";
    ASSERT_TRUE (qvf::test::pressKey (XK_Up));
    EXPECT_TRUE (listShows (1)) << "the keys are back in the list";

    // Shift+Tab gives the tree the keys, with "User Presets" (its first row, indented 10) selected.
    ASSERT_TRUE (qvf::test::pressKey (XK_Tab, true));
    const auto treeRowMenu = juce::Point<int> (25 + 10, managerContentTop + managerRowHeight);
    ASSERT_TRUE (chooseWithTheKeys (treeRowMenu + juce::Point<int> (25, 9 + 16), 1)) << "New Folder";
    ASSERT_TRUE (typeIntoTheNameDialog (*editor, "Pads"));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return home.userPresetsFolder().getChildFile ("Pads").isDirectory(); }))
        << "the typed name named the new folder";
}

/** The tree's row with the index, at the design size, left of any ring. */
juce::Point<int> managerTreeRow (int index)
{
    return { 50, managerContentTop + index * managerRowHeight + 8 };
}

/** Whether the tree shows a row with the index: text ink across its middle. */
bool showsTreeRow (const juce::Image& shown, int row)
{
    int ink = 0;

    for (int x = managerTree.getX() + 12; x < managerTree.getRight() - 4; ++x)
        for (int y = managerContentTop + row * managerRowHeight + 4; y < managerContentTop + (row + 1) * managerRowHeight - 4; ++y)
            ink += isTextInk (pixelAt (shown, x, y)) ? 1 : 0;

    return ink > 10;
}

// Wherever the plug-in closes a menu or ends a drag in the manager, the keys come back to the
// list that held them, without a click: a drag of a row onto another row, onto a folder that
// takes no drop ("Factory Presets") or onto one that does ("Pads", which the preset moves into),
// and a click in a row's context menu on Refresh, on a separator then Escape, or on Move to
// Trash. After each, the plug-in's window holds the system's keyboard, the list shows the ring,
// Tab moves it to the close button and Escape closes the manager.
TEST_F (EditorUnderWindowManager, theManagersKeysComeBackToTheListAfterEveryDragAndEveryClickInItsContextMenu)
{
    ASSERT_TRUE (home.userPresetsFolder().getChildFile ("Pads").createDirectory());
    auto* editor = openTheManagerOverThreePresets();
    ASSERT_NE (editor, nullptr);
    const juce::Point<int> offTheWindows { 100, 900 };
    const auto presetFile = [&] (const char* name, const char* folder = nullptr)
    {
        const auto inside = folder != nullptr ? home.userPresetsFolder().getChildFile (folder) : home.userPresetsFolder();
        return inside.getChildFile (juce::String (name) + "." + PanowranglerAudioProcessor::presetExtension);
    };

    /** Clicks a point of a row's context menu, its top-left corner at the row's point, rows 16
        high and separators 10: "Rename", "New Folder", a separator, "Move to Trash", a separator,
        "Show in Finder", "Refresh". A menu ignores a release in its first quarter second: a click
        that should close it is made again until it closes. */
    const auto clickInContextMenu = [&] (juce::Point<int> row, int itemTop, bool closes)
    {
        const auto item = row + juce::Point<int> (25, itemTop);
        const auto before = pixelAt (readBack (*editor), item.x + 30, item.y);

        if (! qvf::test::clickScreenAt (editor->getScreenPosition() + row, true)
            || ! qvf::test::pumpUntil ([&]
                                       { return pixelAt (readBack (*editor), item.x + 30, item.y) != before; }))
        {
            ADD_FAILURE() << "the context menu does not show";
            return false;
        }

        if (! closes)
            return clickEditorAt (*editor, item);

        return qvf::test::moveScreenPointerTo (editor->getScreenPosition() + item)
               && qvf::test::pumpUntil ([&]
                                        { return clickEditorAt (*editor, item)
                                                 && qvf::test::pumpUntil ([&]
                                                                          { return pixelAt (readBack (*editor), item.x + 30, item.y) == before; },
                                                                          500); },
                                        slowMachineTimeoutMs);
    };
    /** A separator of a row's context menu clicked, then Escape, pressed again only long after it
        should have closed the menu: an Escape more would close the manager. */
    const auto clickASeparatorThenEscape = [&] (juce::Point<int> row)
    {
        constexpr int separatorTop = 16 * 2 + 5;
        const auto inMenu = row + juce::Point<int> (55, separatorTop);
        const auto before = pixelAt (readBack (*editor), inMenu.x, inMenu.y);
        return clickInContextMenu (row, separatorTop, false)
               && pressUntilShown (*editor, XK_Escape, false, [&] (const juce::Image& shown)
                                   { return pixelAt (shown, inMenu.x, inMenu.y) == before; });
    };

    const struct
    {
        const char* action;
        std::function<bool()> act;
        std::function<bool()> done;
    } rows[] = {
        { "Beta dragged onto Alpha", [&]
          { return dragInEditor (*editor, { managerRow (1), managerRow (0) }); },
          [&]
          { return presetFile ("Beta").existsAsFile(); } },
        { "Alpha dragged onto Factory Presets", [&]
          { return dragInEditor (*editor, { managerRow (0), managerTreeRow (2) }); },
          [&]
          { return presetFile ("Alpha").existsAsFile(); } },
        { "Beta dragged onto Pads", [&]
          { return dragInEditor (*editor, { managerRow (1), managerTreeRow (1) }); },
          [&]
          { return presetFile ("Beta", "Pads").existsAsFile() && ! presetFile ("Beta").exists(); } },
        { "Refresh clicked in the context menu", [&]
          { return clickInContextMenu (managerRow (0), 8 + 16 * 4 + 10 * 2, true); },
          []
          { return true; } },
        { "a separator clicked in the context menu, then Escape", [&]
          { return clickASeparatorThenEscape (managerRow (0)); },
          []
          { return true; } },
        { "Move to Trash clicked in the context menu", [&]
          { return clickInContextMenu (managerRow (1), 8 + 16 * 2 + 10, true); },
          [&]
          { return ! presetFile ("Gamma").exists(); } },
    };

    bool firstOpening = true;

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);

        if (! std::exchange (firstOpening, false))
        {
            ASSERT_TRUE (openTheManager (*editor));
        }

        ASSERT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the keys come back from the preset menu";
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return showsRingOn (readBack (*editor)) == "tree"; },
                                           slowMachineTimeoutMs))
            << "the tree holds the keys as the manager opens";

        // "Pads" shows below "User Presets" once that is open.
        if (! showsTreeRow (readBack (*editor), 2))
        {
            ASSERT_TRUE (pressUntilShown (*editor, XK_Right, false, [] (const juce::Image& shown)
                                          { return showsTreeRow (shown, 2); }));
        }

        ASSERT_TRUE (pressUntilShown (*editor, XK_Tab, false, [] (const juce::Image& shown)
                                      { return showsRingOn (shown) == "list"; }));

        qvf::test::RootFocusWatch fall;
        ASSERT_TRUE (row.act());
        EXPECT_TRUE (qvf::test::pumpUntil (row.done, slowMachineTimeoutMs)) << "the files are not as the action leaves them";

        EXPECT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the keys fell out of the plug-in's window";
        EXPECT_TRUE (fall.sawNoFall()) << "the keys fell to the screen's root, for the window manager or the host to pass on";
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
        juce::String ringed;
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return (ringed = showsRingOn (readBack (*editor))) == "list"; },
                                           slowMachineTimeoutMs))
            << "the ring shows on \"" << ringed << "\", not on the list";

        ASSERT_TRUE (qvf::test::pressKey (XK_Tab));
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return (ringed = showsRingOn (readBack (*editor))) == "close"; },
                                           slowMachineTimeoutMs))
            << "after Tab the ring shows on \"" << ringed << "\"";

        ASSERT_TRUE (qvf::test::pressKey (XK_Escape));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return ! coloursMatch (pixelAt (readBack (*editor), managerListLeft + 8, managerRow (0).y), brightText, 2); },
                                           slowMachineTimeoutMs))
            << "Escape closes the manager";
    }
}

// A drag in the manager given up does nothing: a folder or a row dropped back onto itself, onto
// the folder it lies in, into its own sub-folder, or where nothing takes it, moves no file and
// shows no notice, and the keys stay where they were: the plug-in's window holds the system's
// keyboard, the ring shows on the pane the drag started from, and Tab moves it on at once. Once
// the drag's image has gone, the panes show what they showed before the drag, without a key or a
// move of the pointer to draw them again.
TEST_F (EditorUnderWindowManager, aDragGivenUpInTheManagerDoesNothingAndLeavesTheKeysWhereTheyWere)
{
    const auto presets = home.userPresetsFolder();
    ASSERT_TRUE (presets.getChildFile ("Pads/Warm").createDirectory());
    ASSERT_TRUE (qvf::test::writeEmptyState (presets.getChildFile (juce::String ("Pads/Soft.") + PanowranglerAudioProcessor::presetExtension)));
    auto* editor = openTheManagerOverThreePresets();
    ASSERT_NE (editor, nullptr);
    const juce::Point<int> offTheWindows { 100, 900 };
    const auto filesBefore = presets.findChildFiles (juce::File::findFilesAndDirectories, true);
    const auto filesStayed = [&]
    { return presets.findChildFiles (juce::File::findFilesAndDirectories, true) == filesBefore; };

    /** Where the ring shows once it shows on the pane, or, when it never does, where it shows. */
    const auto ringOnceOn = [&] (const juce::String& pane)
    {
        juce::String ringed;
        qvf::test::pumpUntil ([&]
                              { return (ringed = showsRingOn (readBack (*editor))) == pane; },
                              slowMachineTimeoutMs);
        return ringed;
    };

    // The tree with "User Presets" open, and in it "Pads" open: "User Presets", "Pads", "Warm",
    // "Factory Presets"; "User Presets" selected, its presets in the list.
    ASSERT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor));
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    ASSERT_EQ (ringOnceOn ("tree"), "tree");

    const struct
    {
        unsigned long key;
        std::function<bool (const juce::Image&)> shows;
    } steps[] = {
        { XK_Right, [] (const juce::Image& shown)
          { return showsTreeRow (shown, 2); } },
        { XK_Down, [] (const juce::Image& shown)
          { return showsTreeRowSelected (shown, 1); } },
        { XK_Right, [] (const juce::Image& shown)
          { return showsTreeRow (shown, 3); } },
        { XK_Up, [] (const juce::Image& shown)
          { return showsTreeRowSelected (shown, 0); } },
    };

    for (const auto& step : steps)
        ASSERT_TRUE (pressUntilShown (*editor, step.key, false, step.shows)) << "the tree shows Pads open below User Presets, selected";

    // On a row's name, clear of the box that opens a folder; below the last row, a pixel down;
    // right of the tree, on the divider.
    const auto treeRow = [] (int index)
    { return managerTreeRow (index).withX (62); };
    const auto pads = treeRow (1), warm = treeRow (2), factory = treeRow (3), userRoot = treeRow (0);
    const auto belowTheTreesRows = treeRow (4).withY (managerContentTop + 4 * managerRowHeight + 1);
    const auto rightOfTheTree = pads.withX (managerTree.getRight() + 2);
    const auto awayInTheList = managerRow (10);

    const struct
    {
        const char* action;
        const char* pane;
        std::vector<juce::Point<int>> path;
    } rows[] = {
        { "Alpha dragged away and back onto its row", "list", { managerRow (0), awayInTheList, managerRow (0) } },
        { "Alpha dropped onto User Presets, where it lies", "list", { managerRow (0), userRoot } },
        { "Pads dragged away and back onto itself", "tree", { pads, awayInTheList, pads } },
        { "Pads dropped onto User Presets, where it lies", "tree", { pads, userRoot } },
        { "Pads dropped into its own sub-folder", "tree", { pads, awayInTheList, warm } },
        { "Pads dropped onto Factory Presets, which takes no drop", "tree", { pads, awayInTheList, factory } },
        { "Pads dropped below the tree's rows", "tree", { pads, awayInTheList, belowTheTreesRows } },
        { "Pads dropped just right of the tree", "tree", { pads, awayInTheList, rightOfTheTree } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        const juce::String pane (row.pane);

        // The pane the drag starts from holds the keys, as the press on its row gives them.
        ASSERT_TRUE (clickEditorAt (*editor, row.path.front()));
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
        ASSERT_EQ (ringOnceOn (pane), pane);
        const auto panesBefore = settledImage (*editor).getClippedImage (managerPanes);
        ASSERT_FALSE (findDialogButton (readBack (*editor)).has_value()) << "a notice shows";

        qvf::test::RootFocusWatch fall;
        ASSERT_TRUE (dragInEditor (*editor, row.path));
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));

        // The drag's image fades where it was let go, or slides back to where it came from, for a
        // moment, in a window no window manager frames that lets a click through to the screen's
        // root: a person sees it go before the next click.
        ASSERT_TRUE (qvf::test::pumpUntil ([]
                                           { return ! qvf::test::showsAnUnframedWindow(); },
                                           slowMachineTimeoutMs))
            << "the drag's image stays on the screen";

        // The panes are drawn again where the image uncovered them, with no key pressed and the
        // pointer still: on a desktop without a compositor, a part of a window that is not drawn
        // again keeps the copies of the image that passed over it.
        EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                           { return showsPanesAsIn (readBack (*editor), panesBefore); },
                                           slowMachineTimeoutMs))
            << "the panes show copies of the drag's image where it passed";

        EXPECT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the keys fell out of the plug-in's window";
        EXPECT_TRUE (fall.sawNoFall()) << "the keys fell to the screen's root, for the window manager or the host to pass on";
        EXPECT_EQ (ringOnceOn (pane), pane);
        EXPECT_TRUE (filesStayed()) << "a file moved";

        const juce::String next = pane == "tree" ? "list" : "close";
        ASSERT_TRUE (qvf::test::pressKey (XK_Tab));
        EXPECT_EQ (ringOnceOn (next), next) << "after one Tab";
    }

    EXPECT_FALSE (findDialogButton (settledImage (*editor)).has_value()) << "a notice shows";
}

// A click in a pop-up menu of the editor's surface that closes it without opening a window, or
// that leaves it open for an Escape or a Shift+Escape, leaves the keys with the layout:
// Shift+Escape, pressed with the pointer away from the plug-in, shows the designer's overlays and
// leaves them. The pointer goes to the row as a person's does, over the rows on its way, so that a
// folder's row it rests on has opened its sub-menu before the press; the press lasts until JUCE
// has given the menu pressed the system's focus, as a person's lasts a moment.
TEST_F (EditorUnderWindowManager, theLayoutKeepsTheKeysAfterEveryClickInAMenuThatOpensNoWindow)
{
    // "Bass", a folder with a preset in it, is the first row of the user presets' sub-menu.
    ASSERT_TRUE (qvf::test::writeEmptyState (home.userPresetsFolder().getChildFile (juce::String ("Bass/Deep.") + PanowranglerAudioProcessor::presetExtension)));
    auto* editor = openManaged().editor;
    ASSERT_NE (editor, nullptr);
    const juce::Point<int> offTheWindows { 100, 900 };
    const juce::Point<int> belowTheKnobs { 140, knobTop + 95 };
    const auto pluginWindow = qvf::test::windowAt (editor->getScreenPosition() + belowTheKnobs);
    ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
    const auto plain = settledImage (*editor);

    // The preset menu's rows below the name, 16 high, a separator of 10 after "Refresh"; the menu
    // is 100 wide. A sub-menu opens at its row's right end, its first row level with it: the user
    // presets', holding "Bass" alone, is 56 wide. The main menu's rows below its icon, the
    // separator after "About", "Tour" and "Manual".
    const juce::Point<int> presetMenuRefresh { 48 + 20, 46 + 25 }, presetMenuSeparator { 48 + 20, 46 + 39 },
        userPresets { 48 + 20, 46 + 51 }, factoryPresets { 48 + 20, 46 + 67 };
    const auto bass = userPresets.withX (48 + 100 + 28), deep = userPresets.withX (48 + 100 + 56 + 10);
    const juce::Point<int> mainMenuSeparator { 1 + 23, 46 + 54 };

    enum class Closing
    {
        byTheClick,
        escape,
        shiftEscape
    };

    const struct
    {
        const char* action;
        juce::Point<int> menu;
        std::vector<juce::Point<int>> path;
        std::optional<juce::Point<int>> subMenuRow;
        Closing closing;
    } rows[] = {
        { "Refresh clicked in the preset menu", nameItemCentre, { presetMenuRefresh }, {}, Closing::byTheClick },
        { "User Presets clicked in the preset menu, then Escape", nameItemCentre, { userPresets }, bass, Closing::escape },
        { "User Presets clicked in the preset menu, then Shift+Escape", nameItemCentre, { userPresets }, bass, Closing::shiftEscape },
        { "Bass clicked in the user presets' sub-menu, then Escape", nameItemCentre, { userPresets, bass }, deep, Closing::escape },
        { "Factory Presets, disabled, clicked in the preset menu, then Escape", nameItemCentre, { factoryPresets }, {}, Closing::escape },
        { "a separator clicked in the preset menu, then Escape", nameItemCentre, { presetMenuSeparator }, {}, Closing::escape },
        { "a separator clicked in the main menu, then Escape", { 1 + 23, 23 }, { mainMenuSeparator }, {}, Closing::escape },
    };

    /** What the screen shows 20 right of a point of the editor, on a menu's row there: a menu may
        reach past the editor's edge. */
    const auto besideRow = [&] (juce::Point<int> point)
    {
        const auto at = editor->getScreenPosition() + point + juce::Point<int> (20, 0);
        return pixelAt (qvf::test::readScreenArea ({ at.x, at.y, 1, 1 }), 0, 0);
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.action);
        ASSERT_TRUE (clickEditorAt (*editor, belowTheKnobs));
        ASSERT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the click gives the plug-in the keys";

        settledImage (*editor);
        const auto item = row.path.back();
        const auto beforeMenu = besideRow (item), beforeFirstRow = besideRow (row.path.front());
        const auto beforeSubMenu = row.subMenuRow ? besideRow (*row.subMenuRow) : juce::Colour();
        const auto menuShows = [&]
        { return besideRow (item) != beforeMenu; };
        qvf::test::RootFocusWatch fall;
        ASSERT_TRUE (clickEditorAt (*editor, row.menu));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return besideRow (row.path.front()) != beforeFirstRow; },
                                           slowMachineTimeoutMs))
            << "the menu does not show";

        auto from = row.menu;

        for (const auto point : row.path)
        {
            ASSERT_TRUE (glideScreenPointer (editor->getScreenPosition() + from, editor->getScreenPosition() + point));
            from = point;
        }

        // The pointer rests on a folder's row, moving a pixel to and fro as a person's hand does,
        // until the row has opened its sub-menu.
        if (row.subMenuRow)
        {
            int nudge = 0;
            ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                               {
                qvf::test::moveScreenPointerTo (editor->getScreenPosition() + item + juce::Point<int> (nudge ^= 1, 0));
                qvf::test::pumpMessages (20);
                return besideRow (*row.subMenuRow) != beforeSubMenu; },
                                               slowMachineTimeoutMs))
                << "the row the pointer rests on does not open its sub-menu";
        }

        // A menu ignores a release in its first quarter second: a click that should close it is
        // made again until it does.
        const auto pressed = [&]
        {
            return qvf::test::setMouseButtonDown (true)
                   && qvf::test::pumpUntil ([&]
                                            { return qvf::test::focusedWindow() != pluginWindow; },
                                            slowMachineTimeoutMs)
                   && qvf::test::setMouseButtonDown (false);
        };
        const auto closedBy = [&] (bool shift)
        {
            return pressed()
                   && pressUntilShown (*editor, XK_Escape, shift, [&] (const juce::Image&)
                                       { return ! menuShows(); });
        };
        const auto closed = row.closing == Closing::byTheClick
                                ? qvf::test::pumpUntil ([&]
                                                        { return pressed() && qvf::test::pumpUntil ([&]
                                                                                                    { return ! menuShows(); },
                                                                                                    500); },
                                                        slowMachineTimeoutMs)
                                : closedBy (row.closing == Closing::shiftEscape);
        ASSERT_TRUE (closed) << "the menu does not close";

        EXPECT_TRUE (pumpUntilThePluginHoldsTheKeys (*editor)) << "the keys fell out of the plug-in's window";
        EXPECT_TRUE (fall.sawNoFall()) << "the keys fell to the screen's root, for the window manager or the host to pass on";
        ASSERT_TRUE (qvf::test::moveScreenPointerTo (offTheWindows));
        expectShiftEscapeSwitchesTheDesigner (*editor, plain);
    }
}

// Hosts ask for sizes past the top; their wrapper fits the window around the exact height at 427
// wide, 782.08: the editor lands on 427 x 782, keeps it in the settings file and opens at it again,
// also from a file that an earlier version left at 783.
TEST_F (EditorHosting, sizesAskedPastTheTopLandOnTheAspectAndAreSavedAndRestoredSo)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);

    const struct
    {
        int requestWidth, requestHeight;
    } rows[] = { { 500, 916 }, { 285, 522 }, { 427, 783 }, { 285, 522 }, { 5000, 5000 }, { 285, 522 }, { 427, 900 } };

    for (const auto& row : rows)
    {
        editor->setSize (row.requestWidth, row.requestHeight);
        qvf::test::pumpMessages (50);
        const auto requested = juce::String (row.requestWidth) + " x " + juce::String (row.requestHeight);

        if (row.requestWidth == 285)
            continue;

        EXPECT_EQ (editor->getWidth(), 427) << requested;
        EXPECT_EQ (editor->getHeight(), 782) << requested;
    }

    close (*instance);
    destroy (instance);

    const auto saved = [this] (const char* key)
    {
        const auto settings = juce::parseXML (settingsFile());
        return settings != nullptr ? settings->getIntAttribute (key) : 0;
    };

    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return saved ("height_v2") == 782; },
                                       slowMachineTimeoutMs))
        << "the settings file holds " << saved ("width_v2") << " x " << saved ("height_v2");
    EXPECT_EQ (saved ("width_v2"), 427);

    auto* again = instantiate();
    ASSERT_NE (again, nullptr);
    auto* reopened = open (*again);
    ASSERT_NE (reopened, nullptr);
    EXPECT_EQ (reopened->getWidth(), 427);
    EXPECT_EQ (reopened->getHeight(), 782);
    destroy (again);

    auto settings = juce::parseXML (settingsFile());
    ASSERT_NE (settings, nullptr);
    settings->setAttribute (qvf::VeltranePluginEditor::heightSetting, 783);
    ASSERT_TRUE (settings->writeTo (settingsFile()));

    auto* third = instantiate();
    ASSERT_NE (third, nullptr);
    auto* fromOldFile = open (*third);
    ASSERT_NE (fromOldFile, nullptr);
    EXPECT_EQ (fromOldFile->getWidth(), 427);
    EXPECT_EQ (fromOldFile->getHeight(), 782);
}

/** The goniometer's pixels in the window read back (scale 1) that show its sector colour. */
int goniometerSectorPixels (const juce::Image& image)
{
    int count = 0;

    for (int y = 126; y < 224; ++y)
        for (int x = 50; x < 236; ++x)
            count += coloursMatch (pixelAt (image, x, y), XciPanoWranglerGoniometer::sectorColour, 3) ? 1 : 0;

    return count;
}

/** Whether the input meter lights a segment at or below -20 dB. */
bool inputMeterLit (const juce::Image& image)
{
    for (int i = 20; i < 68; ++i)
        if (coloursMatch (pixelAt (image, inputBarX, inputBarTop + 3 * i), segmentColour (i), 3))
            return true;

    return false;
}

// The anti-phase signal at -6 dB, then the host bypasses the plug-in and plays on, or stops
// processing altogether: the bypassed blocks reach no display, so either way the meters fall and
// the goniometer clears, as for silence, instead of holding the last picture.
TEST_F (EditorHosting, displaysFallAsForSilenceWhenTheHostBypassesOrStopsProcessing)
{
    for (const bool bypass : { true, false })
    {
        SCOPED_TRACE (bypass ? "bypassed" : "processing stopped");
        auto* instance = instantiate();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (48000.0, 512);
        auto* editor = open (*instance);
        ASSERT_NE (editor, nullptr);

        const auto level = juce::Decibels::decibelsToGain (-6.0f);
        const auto tone = [level] (int i)
        { return level * std::sin ((float) i * 0.05f); };
        const auto inverted = [tone] (int i)
        { return -tone (i); };

        ASSERT_TRUE (playUntil (*instance, *editor, tone, inverted, [] (const juce::Image& image)
                                { return inputMeterLit (image) && goniometerSectorPixels (image) > 50; }))
            << "the displays never showed the signal";

        const auto fallen = [] (const juce::Image& image)
        { return ! inputMeterLit (image) && goniometerSectorPixels (image) == 0; };

        if (bypass)
        {
            auto* bypassParameter = instance->getBypassParameter();
            ASSERT_NE (bypassParameter, nullptr);
            bypassParameter->setValueNotifyingHost (1.0f);
            EXPECT_TRUE (playUntil (*instance, *editor, tone, inverted, fallen)) << "the displays held their picture";
        }
        else
        {
            EXPECT_TRUE (pumpUntilShown (*editor, fallen)) << "the displays held their picture";
        }

        destroy (instance);
    }
}

/** The runs of segment colour in one row of the image between x0 and x1: (start, length). */
std::vector<std::pair<int, int>> litRuns (const juce::Image& image, int y, int x0, int x1)
{
    std::vector<std::pair<int, int>> rowRuns;

    for (int x = x0; x < x1; ++x)
    {
        const auto c = pixelAt (image, x, y);
        const auto lit = coloursMatch (c, FlexibleMeter::upperSegmentColour, 3) || coloursMatch (c, FlexibleMeter::lowerSegmentColour, 3)
                         || coloursMatch (c, FlexibleMeter::topSegmentColour, 3);

        if (! lit)
            continue;

        if (! rowRuns.empty() && rowRuns.back().first + rowRuns.back().second == x)
            ++rowRuns.back().second;
        else
            rowRuns.emplace_back (x, 1);
    }

    return rowRuns;
}

/** How one meter draws in the image: the width of its two columns and the gap between them, and
    the segments' height and pitch; empty when the columns or segments are uneven or smeared. */
std::optional<juce::String> meterShape (const juce::Image& image, juce::Rectangle<int> area)
{
    std::vector<std::pair<int, int>> segments; // runs of lit rows: (first row, rows)
    std::vector<std::pair<int, int>> columns;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto rowRuns = litRuns (image, y, area.getX(), area.getRight());

        if (rowRuns.empty())
            continue;

        if (rowRuns.size() != 2 || (! columns.empty() && rowRuns != columns))
            return std::nullopt;

        columns = rowRuns;

        if (! segments.empty() && segments.back().first + segments.back().second == y)
            ++segments.back().second;
        else
            segments.emplace_back (y, 1);
    }

    if (columns.size() != 2 || segments.size() < 20 || columns[0].second != columns[1].second)
        return std::nullopt;

    const auto gap = columns[1].first - columns[0].first - columns[0].second;
    const auto height = segments.front().second;
    const auto pitch = segments[1].first - segments[0].first;

    for (size_t i = 1; i < segments.size(); ++i)
        if (segments[i].second != height || segments[i].first - segments[i - 1].first != pitch)
            return std::nullopt;

    if (gap < 1 || height >= pitch)
        return std::nullopt;

    return "columns " + juce::String (columns[0].second) + " gap " + juce::String (gap) + " segments " + juce::String (height)
           + " of " + juce::String (pitch) + " x " + juce::String ((int) segments.size());
}

// A signal near full scale lights every segment but the top one in both meters: at every size
// both meters show two columns with a gap and evenly spaced segments, and look alike.
TEST_F (EditorHosting, metersKeepTwoEvenColumnsAtEverySizeAndLookAlike)
{
    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);

    const auto loud = [] (int i)
    { return 0.95f * std::sin ((float) i * 0.05f); };

    for (const auto width : { 213, 285, 286, 340, 427 })
    {
        editor->setSize (width, juce::roundToInt (width * 522.0 / 285.0));
        qvf::test::pumpMessages (50);
        ASSERT_NEAR (editor->getWidth(), width, 1);
        const auto scale = (float) editor->getWidth() / 285.0f;
        const auto scaled = [scale] (int x, int y, int w, int h)
        {
            return juce::Rectangle<int> (juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale),
                                         juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale));
        };

        // The meters' bars at scale 1: input at (21, 86), output at (246, 86), each 19 x 205.
        const auto inputArea = scaled (19, 86, 23, 205), outputArea = scaled (244, 86, 23, 205);
        std::optional<juce::String> input, output;

        const auto shown = playUntil (*instance, *editor, loud, loud, [&] (const juce::Image& image)
                                      {
            input = meterShape (image, inputArea);
            output = meterShape (image, outputArea);
            return input.has_value() && output.has_value() && *input == *output; });

        EXPECT_TRUE (shown) << width << " wide: input " << input.value_or ("uneven") << ", output " << output.value_or ("uneven");
    }

    close (*instance);
}
} // namespace

namespace
{
/** A host's audio thread playing the anti-phase pair at -6.5 dB (a 997 Hz tone on the left, its
    inverse on the right) in blocks of one length at the pace of the sample rate, or as fast as it
    can when the machine is slower, until it goes. It notes where it paused: where, between two
    blocks, it played nothing for longer than a block lasts and pauseMs more, the displays may
    fall for want of audio as they would if the host really stopped. */
class AntiPhasePlayer
{
public:
    /** Longer than a delivery tick leaves without audio at any rate and block length that keeps
        pace; a machine merely busy pauses a thread for a few milliseconds. */
    static constexpr double pauseMs = 20.0;

    AntiPhasePlayer (juce::AudioPluginInstance& instance, double rate, int blockLength)
        : blockMs (1000.0 * blockLength / rate),
          thread ([this, &instance, rate, blockLength]
                  { play (instance, rate, blockLength); })
    {
    }

    ~AntiPhasePlayer()
    {
        stopping = true;
        thread.join();
    }

    juce::int64 getSamplesPlayed() const noexcept { return played.load(); }

    /** A time in which the player played nothing, from the end of one block to the end of the
        next, in milliseconds; both minus infinity when there was none. */
    struct Pause
    {
        double start, end;
    };

    /** The player's latest pause at the time given: the one going on (ending then), before any
        block was played too, or the latest that ended. */
    Pause getLatestPause (double now) const noexcept
    {
        const auto last = lastBlockMs.load();

        if (last < 0.0 || now - last > blockMs + pauseMs)
            return { last < 0.0 ? startMs : last, now };

        return { latestPauseStartMs.load(), latestPauseEndMs.load() };
    }

private:
    void play (juce::AudioPluginInstance& instance, double rate, int blockLength)
    {
        juce::AudioBuffer<float> buffer (2, blockLength);
        juce::MidiBuffer midi;
        const auto level = juce::Decibels::decibelsToGain (-6.5f);
        const auto start = juce::Time::getMillisecondCounterHiRes();

        while (! stopping.load())
        {
            const auto first = played.load();

            // Ahead of the clock: wait as an audio device would, asleep rather than spinning, which
            // would leave the scheduler less willing to wake this thread on time.
            const auto dueMs = start + 1000.0 * (double) first / rate;
            const auto nowMs = juce::Time::getMillisecondCounterHiRes();

            if (dueMs > nowMs)
            {
                std::this_thread::sleep_for (std::chrono::microseconds (juce::jlimit (50, 1000, (int) ((dueMs - nowMs) * 1000.0))));
                continue;
            }

            for (int i = 0; i < blockLength; ++i)
            {
                const auto phase = juce::MathConstants<double>::twoPi * 997.0 * (double) (first + i) / rate;
                const auto s = level * (float) std::sin (std::fmod (phase, juce::MathConstants<double>::twoPi));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, -s);
            }

            instance.processBlock (buffer, midi);
            played += blockLength;
            notePause (juce::Time::getMillisecondCounterHiRes());
        }
    }

    void notePause (double blockEndMs) noexcept
    {
        const auto last = lastBlockMs.exchange (blockEndMs);

        if (last >= 0.0 && blockEndMs - last > blockMs + pauseMs)
        {
            latestPauseStartMs = last;
            latestPauseEndMs = blockEndMs;
        }
    }

    const double blockMs;
    const double startMs = juce::Time::getMillisecondCounterHiRes();
    std::atomic<bool> stopping { false };
    std::atomic<juce::int64> played { 0 };
    std::atomic<double> lastBlockMs { -1.0 };
    std::atomic<double> latestPauseStartMs { -std::numeric_limits<double>::infinity() };
    std::atomic<double> latestPauseEndMs { -std::numeric_limits<double>::infinity() };
    std::thread thread;
};

/** What the window read back misses of the anti-phase pair at -6.5 dB, empty when it shows it:
    the input meter lights exactly the segments at or below -7 dB, the phase meter fills its left
    half only, and the goniometer shows its sectors. */
juce::String whatTheAntiPhasePairMisses (const juce::Image& image)
{
    juce::String missing;

    for (int i = 0; i < 30; ++i)
        if (coloursMatch (pixelAt (image, inputBarX, inputBarTop + 3 * i), segmentColour (i), 3) != (i >= 7))
            missing << "input meter segment " << i << (i >= 7 ? " dark; " : " lit; ");

    if (! isPhaseFill (image, phaseLeftX) || ! isPhaseBackground (image, phaseRightX))
        missing << "phase meter not on the left; ";

    if (goniometerSectorPixels (image) <= 50)
        missing << "goniometer empty; ";

    return missing;
}

bool showsTheAntiPhasePair (const juce::Image& image)
{
    return whatTheAntiPhasePairMisses (image).isEmpty();
}

/** Whether the input meter and the goniometer show silence. */
bool showsSilence (const juce::Image& image)
{
    return ! inputMeterLit (image) && goniometerSectorPixels (image) == 0;
}

/** Reads the editor's window back again and again while the player plays three of its blocks or
    half a second, whichever is longer, and until at least minimumPictures pictures were judged
    (within a bound for a stalled machine): empty when every judged picture showed the anti-phase
    pair, else how many missed it and what the first one missed. A picture is judged only once the
    message loop has run settleMs since the player last paused: until then the displays may show
    the pause, as they would a host that stopped, and such a picture that misses is said and taken
    again rather than failed. */
juce::String missesWhilePlaying (juce::Component& editor, const AntiPhasePlayer& player, double rate, int blockLength)
{
    // Three delivery ticks, and a block: time for a block played after a pause to reach a paint.
    const auto settleMs = 150.0 + 1000.0 * blockLength / rate;
    constexpr int minimumPictures = 8;
    const auto until = player.getSamplesPlayed() + juce::jmax ((juce::int64) 3 * blockLength, (juce::int64) (rate / 2));
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + 60000.0;
    auto pumpedSincePause = settleMs;
    auto pauseSaid = -std::numeric_limits<double>::infinity();
    int pictures = 0, wrong = 0;
    juce::String first;

    while ((player.getSamplesPlayed() < until || pictures < minimumPictures) && juce::Time::getMillisecondCounterHiRes() < giveUpAt)
    {
        const auto pumpStart = juce::Time::getMillisecondCounterHiRes();
        qvf::test::pumpMessages (10);
        pumpedSincePause += juce::Time::getMillisecondCounterHiRes() - pumpStart;
        const auto missing = whatTheAntiPhasePairMisses (qvf::test::readScreenArea (editor.getScreenBounds()));
        const auto pause = player.getLatestPause (juce::Time::getMillisecondCounterHiRes());

        if (pause.end >= pumpStart)
            pumpedSincePause = 0.0;

        if (pumpedSincePause < settleMs)
        {
            if (missing.isNotEmpty() && pause.start > pauseSaid)
            {
                qvf::test::sayTheMachineFellBehind ("the host's audio thread played nothing for " + juce::String (juce::roundToInt (pause.end - pause.start))
                                                    + " ms, and a picture after it missed: " + missing.trimCharactersAtEnd ("; "));
                pauseSaid = pause.start;
            }

            continue;
        }

        ++pictures;

        if (missing.isNotEmpty())
        {
            first = first.isEmpty() ? missing : first;
            ++wrong;
        }
    }

    if (pictures < minimumPictures)
        return "only " + juce::String (pictures) + " pictures came while the host's audio thread kept pace";

    return wrong == 0 ? juce::String() : juce::String (wrong) + " of " + juce::String (pictures) + " pictures, the first: " + first;
}

/** The host's announced block length: at least 512. JUCE's VST3 client copies each block into
    room for the announced length before the plug-in sees it, so no host may send more. */
int announcedFor (int blockLength)
{
    return juce::jmax (512, blockLength);
}
} // namespace

// A host's audio thread plays the anti-phase pair at its own pace in blocks from a single sample
// to far more than a stream record holds, at the usual rates: every display settles on the signal
// and stays on it, never falling between two long blocks nor judging a stream of short ones
// stopped; once the host stops, they fall.
TEST_F (EditorHosting, displaysFollowTheSignalAtEveryBlockLengthAndRate)
{
    struct Case
    {
        double rate;
        int blockLength;
    };

    const Case cases[] = { { 44100.0, 1 }, { 48000.0, 1 }, { 96000.0, 1 }, { 192000.0, 1 }, { 48000.0, 7 }, { 192000.0, 7 }, { 44100.0, 8192 }, { 192000.0, 8192 }, { 44100.0, 32768 } };

    auto* instance = instantiate();
    ASSERT_NE (instance, nullptr);
    auto* editor = open (*instance);
    ASSERT_NE (editor, nullptr);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.blockLength) + " samples at " + juce::String (c.rate) + " Hz");
        instance->releaseResources();
        instance->prepareToPlay (c.rate, announcedFor (c.blockLength));

        {
            AntiPhasePlayer player (*instance, c.rate, c.blockLength);
            EXPECT_TRUE (pumpUntilShown (*editor, showsTheAntiPhasePair)) << "the displays never settled on the signal";
            EXPECT_EQ (missesWhilePlaying (*editor, player, c.rate, c.blockLength), juce::String());
        }

        // The host stops between two cases: the next starts from a fallen picture.
        EXPECT_TRUE (pumpUntilShown (*editor, showsSilence)) << "the displays held their picture once the host stopped";
    }

    close (*instance);
    instance->releaseResources();
}

// The host bypasses the plug-in while the anti-phase pair plays, stops its audio, and starts it
// again still bypassed, then takes the bypass off: while bypassed the displays get nothing and
// fall as for silence, playing or not, and follow the signal again as soon as the bypass is off.
TEST_F (EditorHosting, displaysFallWhileTheHostBypassesAndFollowTheSignalOnceItStops)
{
    struct Case
    {
        double rate;
        int blockLength;
    };

    for (const auto& c : { Case { 48000.0, 1 }, Case { 44100.0, 8192 } })
    {
        SCOPED_TRACE (juce::String (c.blockLength) + " samples at " + juce::String (c.rate) + " Hz");
        auto* instance = instantiate();
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (c.rate, announcedFor (c.blockLength));
        auto* editor = open (*instance);
        ASSERT_NE (editor, nullptr);
        auto* bypass = instance->getBypassParameter();
        ASSERT_NE (bypass, nullptr);

        {
            AntiPhasePlayer player (*instance, c.rate, c.blockLength);
            ASSERT_TRUE (pumpUntilShown (*editor, showsTheAntiPhasePair)) << "playing";
            bypass->setValueNotifyingHost (1.0f);
            EXPECT_TRUE (pumpUntilShown (*editor, showsSilence)) << "bypassed";
        }

        EXPECT_TRUE (pumpUntilShown (*editor, showsSilence)) << "stopped while bypassed";

        {
            AntiPhasePlayer player (*instance, c.rate, c.blockLength);
            EXPECT_TRUE (pumpUntilShown (*editor, showsSilence)) << "resumed while bypassed";
            bypass->setValueNotifyingHost (0.0f);
            EXPECT_TRUE (pumpUntilShown (*editor, showsTheAntiPhasePair)) << "bypass taken off";
            EXPECT_EQ (missesWhilePlaying (*editor, player, c.rate, c.blockLength), juce::String()) << "bypass taken off";
        }

        destroy (instance);
    }
}

namespace
{
/** The "note" attribute of the "other" element in the plug-in's state that the host saves. */
juce::String storedNote (juce::AudioPluginInstance& instance)
{
    return HostedPlugin::readPluginState (HostedPlugin::saveState (instance)).getChildWithName ("other")["note"].toString();
}
} // namespace

// A preset whose attribute values would, once saved, hold more references than a document may is
// refused from the preset menu with the reason, in one notice, and the live state stays as it
// was: the host's next save, and a preset saved from it, would otherwise be refused when read
// again. One just inside is taken, the host's save of it restores into a fresh instance, and Save
// Preset with it loaded writes a file that the preset menu loads again.
TEST_F (EditorUnderWindowManager, thePresetMenuTakesOnlyPresetsWhoseSavesItReadsAgain)
{
    // The plug-in keeps its own copy of the framework: what it logs is read from its error log.
    const auto errorLog = home.getHome().getChildFile (qvf::SystemErrorBuffer::errorLogFileName);
    ASSERT_TRUE (errorLog.create());

    const auto placed = openManaged();
    auto* instance = placed.instance;
    auto* editor = placed.editor;
    ASSERT_NE (editor, nullptr);
    const auto base = saveFirstPreset (*editor);
    ASSERT_TRUE (base.existsAsFile());

    // Each '"' is written back as "&quot;": 8,000 of them stay inside the references a document
    // may hold once saved, 8,200 do not.
    const auto writeWithNote = [&] (const char* name, int quotes)
    {
        auto text = base.loadFileAsString();
        const auto other = text.indexOf ("<other");
        const auto file = home.userPresetsFolder().getChildFile (juce::String (name) + "." + PanowranglerAudioProcessor::presetExtension);
        return other >= 0
               && file.replaceWithText (text.replaceSection (other + 6, 0, " note='" + juce::String::repeatedString ("\"", quotes) + "'"));
    };
    ASSERT_TRUE (writeWithNote ("A Too Many Quotes", 8200)) << "the saved preset holds an \"other\" element";
    ASSERT_TRUE (writeWithNote ("B Many Quotes", 8000));
    const auto justInside = juce::String::repeatedString ("\"", 8000);

    // The preset menu under the name: "Manage...", "Refresh", a separator, then the user root,
    // whose sub-menu opens beside the 100-wide menu with its first preset level with the root's row.
    const juce::Point<int> refreshItem { 48 + 20, 46 + 30 }, userRoot { 48 + 20, 46 + 52 };
    const auto firstPreset = userRoot + juce::Point<int> (110, 0);

    // Chooses the user preset with the index in the sub-menu as a person may: Right opens it, the
    // pointer rests on the preset's row (16 high) until it shows lit, and Return picks it. A Right
    // pressed while the menu's window is still being mapped is lost; the pointer then leaves the
    // menu with no sub-menu open, and the menu lets go of the root's row. So each try starts with
    // the pointer back on the root until it shows lit, then Right again (Right on a preset does
    // nothing). True once the menu has closed on the choice.
    const auto chooseFromTheMenu = [&] (int index)
    {
        const auto preset = firstPreset + juce::Point<int> (0, 16 * index);

        if (! clickEditorAt (*editor, nameItemCentre)
            || ! qvf::test::pumpUntil ([&]
                                       { return highlightsRowAt (*editor, userRoot); },
                                       slowMachineTimeoutMs))
        {
            ADD_FAILURE() << "the preset menu does not show the user presets";
            return false;
        }

        if (! qvf::test::pumpUntil ([&]
                                    { return highlightsRowAt (*editor, userRoot)
                                             && qvf::test::pressKey (XK_Right)
                                             && qvf::test::pumpUntil ([&]
                                                                      { return highlightsRowAt (*editor, preset); },
                                                                      1000); },
                                    slowMachineTimeoutMs))
        {
            ADD_FAILURE() << "the sub-menu does not show the preset " << index;
            return false;
        }

        return qvf::test::pressKey (XK_Return)
               && qvf::test::pumpUntil ([&]
                                        { return ! highlightsRowAt (*editor, preset); },
                                        slowMachineTimeoutMs);
    };

    // Closes each notice over the editor with Return, as a person reads them away; how many it
    // closed once one has shown and none shows any more, else 0.
    const auto closeTheNotices = [&]
    {
        if (! qvf::test::pumpUntil ([&]
                                    { return findDialogButton (readBack (*editor)).has_value(); },
                                    slowMachineTimeoutMs))
            return 0;

        int shown = 0;

        for (std::optional<juce::Point<int>> button; shown < 8 && (button = findDialogButton (readBack (*editor))).has_value(); ++shown)
        {
            // The next notice may take the same place: wait for this one's text to go first. Return
            // shows the button pressed for a moment before the notice goes, a moment a loaded
            // machine may read back, so only what stands above the button tells.
            const auto aboveTheButton = [&button] (const juce::Image& image)
            { return image.getClippedImage ({ 0, 0, image.getWidth(), button->y - 12 }); };
            const auto before = aboveTheButton (readBack (*editor));
            qvf::test::pressKey (XK_Return);
            qvf::test::pumpUntil ([&]
                                  { return ! sameImage (aboveTheButton (readBack (*editor)), before); },
                                  slowMachineTimeoutMs);
            qvf::test::pumpUntil ([&]
                                  { return findDialogButton (readBack (*editor)).has_value(); },
                                  1000);
        }

        return findDialogButton (readBack (*editor)).has_value() ? 0 : shown;
    };

    // "Refresh" lists the files written meanwhile: "A Too Many Quotes", "B Many Quotes", then
    // "Warm Pad 2".
    ASSERT_TRUE (clickEditorAt (*editor, nameItemCentre));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return highlightsRowAt (*editor, refreshItem); },
                                       slowMachineTimeoutMs));
    ASSERT_TRUE (qvf::test::pressKey (XK_Return));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! highlightsRowAt (*editor, refreshItem); },
                                       slowMachineTimeoutMs));

    const auto before = savedLiveState (*instance);
    ASSERT_TRUE (chooseFromTheMenu (0));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return errorLog.loadFileAsString().contains ("too many references"); },
                                       slowMachineTimeoutMs))
        << "the refusal is logged with its reason:\n"
        << errorLog.loadFileAsString();
    // Told once: the reader's refusal is the menu's failure, not a notice of its own besides.
    EXPECT_EQ (closeTheNotices(), 1) << "one notice shows the refusal and closes";
    const auto errorLines = [&]
    {
        juce::StringArray lines;

        for (const auto& line : juce::StringArray::fromLines (errorLog.loadFileAsString()))
            if (line.contains (" - ERROR - "))
                lines.add (line);

        return lines;
    };
    const auto refusal = errorLines();
    ASSERT_EQ (refusal.size(), 1) << errorLog.loadFileAsString();
    EXPECT_TRUE (refusal[0].contains ("too many references")) << refusal[0];
    EXPECT_EQ (savedLiveState (*instance), before) << "the refused preset changed the live state";

    ASSERT_TRUE (chooseFromTheMenu (1));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedNote (*instance) == justInside; },
                                       slowMachineTimeoutMs))
        << "the preset just inside is taken";

    const auto hostSave = HostedPlugin::saveState (*instance);
    auto* fresh = instantiate();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (hostSave.getData(), (int) hostSave.getSize());
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedNote (*fresh) == justInside; },
                                       slowMachineTimeoutMs))
        << "the host's save restores into a fresh instance";

    // Save Preset under a new name, which the menu then lists third; back to a preset without the
    // note, then the written file from the menu.
    ASSERT_TRUE (saveThroughTheDialog (*editor, "C Resaved"));
    const auto resaved = home.userPresetsFolder().getChildFile (juce::String ("C Resaved.") + PanowranglerAudioProcessor::presetExtension);
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return resaved.existsAsFile() && ! showsNameField (readBack (*editor)); },
                                       slowMachineTimeoutMs));
    ASSERT_TRUE (chooseFromTheMenu (3));
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedNote (*instance).isEmpty(); },
                                       slowMachineTimeoutMs));
    ASSERT_TRUE (chooseFromTheMenu (2));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedNote (*instance) == justInside; },
                                       slowMachineTimeoutMs))
        << "the preset Save Preset wrote loads again";

    EXPECT_EQ (errorLines(), refusal) << "only the first preset is refused:\n"
                                      << errorLog.loadFileAsString();
}
