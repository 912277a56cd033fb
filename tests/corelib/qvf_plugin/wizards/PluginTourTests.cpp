/*
 * Tests findComponentById and PluginTour, an overlay that steps through tour steps read from a
 * node of type PluginTour::tourNodeType in the configuration tree. Each test builds an editor
 * holding a full-size panel with three targets, A, B and C, writes step specs into that node and
 * constructs the tour over the editor. It then drives the tour through startTour, key presses,
 * mouse clicks, timer ticks, the end button and router messages. The checks cover the current
 * step, highlight frame, bubble area and text, fade, the visibility changes made by reveal and
 * hide steps, started and ended messages, and the finished-tours count kept in settings.
 */
#include "qvf_plugin/wizards/FindComponentById.h"
#include "qvf_plugin/wizards/PluginTour.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace PluginTourTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
// heading and text default to empty, so a spec can give just an action and a target.
struct StepSpec
{
    const char* action;
    const char* componentId;
    const char* heading = "";
    const char* text = "";
};

/** An "editor" with three targets A, B, C and a tour of the given steps over it. */
class PluginTourTest : public ::testing::Test
{
protected:
    PluginTourTest()
    {
        // The editor is 285 by 522, and the panel fills it so that target bounds are also editor
        // coordinates.
        editor.setSize (285, 522);
        panel.setBounds (0, 0, 285, 522);
        editor.addAndMakeVisible (panel);

        // A sits in the lower half, B near the top and C is tall; the bubble-placement rows rely
        // on these positions.
        for (auto [component, id, bounds] : { std::tuple { &a, "A", juce::Rectangle<int> (20, 400, 50, 30) },
                                              std::tuple { &b, "B", juce::Rectangle<int> (100, 50, 40, 20) },
                                              std::tuple { &c, "C", juce::Rectangle<int> (10, 150, 100, 250) } })
        {
            component->setComponentID (id);
            component->setBounds (bounds);
            panel.addAndMakeVisible (*component);
        }

        // Errors logged while setting up are drained here, so that each test sees only its own.
        takePendingErrors();
    }

    ~PluginTourTest() override
    {
        // Resetting the tour before draining errors means anything it logs while being destroyed
        // is also taken inside the fixture.
        tour.reset();
        takePendingErrors();
    }

    PluginTour& makeTour (std::initializer_list<StepSpec> specs)
    {
        // getOrCreateChildWithName reuses an existing tour node, so calling this again would
        // append to the old steps; the placement test removes the node first for that reason.
        auto node = context.harness.root().getOrCreateChildWithName (PluginTour::tourNodeType, nullptr);

        for (const auto& spec : specs)
        {
            juce::ValueTree step ("step");
            step.setProperty (PluginTour::actionProperty, spec.action, nullptr);
            step.setProperty (PluginTour::componentIdProperty, spec.componentId, nullptr);
            step.setProperty (PluginTour::headingProperty, spec.heading, nullptr);
            step.setProperty (PluginTour::textProperty, spec.text, nullptr);
            node.appendChild (step, nullptr);
        }

        // The steps are appended before construction because the tour has already read them when
        // it is built; the error test inspects getSteps and the log right after makeTour.
        tour = std::make_unique<PluginTour> (context.config, editor);
        // addChildComponent adds the tour hidden; it is visibility after startTour that the tests
        // check.
        editor.addChildComponent (*tour);
        return *tour;
    }

    juce::Rectangle<int> frameOf (juce::Component& target) const
    {
        // This is the expected highlight: the target's bounds in editor coordinates grown by 2 on
        // each side, so A at (20,400,50,30) gives (18,398,54,34).
        return editor.getLocalArea (&target, target.getLocalBounds()).expanded (2);
    }

    int finishedTours() { return context.settings()[PluginTour::finishedToursSetting]; }

    // The return value tells whether the tour handled the key.
    bool press (int keyCode) { return tour->keyPressed (juce::KeyPress (keyCode)); }

    WidgetContext context;
    juce::Component editor, panel, a, b, c;
    std::unique_ptr<PluginTour> tour;
};
} // namespace

// The root's own id "x" is not counted, and "second" beats "nested" even though "nested" comes
// earlier in a depth-first walk, because direct children are checked first.
TEST (FindComponentById, looksAtDirectChildrenFirstThenDepthFirstAndNeverAtTheRoot)
{
    juce::Component root, first, second, nested, deeper;
    root.setComponentID ("x");
    first.setComponentID ("first");
    second.setComponentID ("x");
    nested.setComponentID ("x");
    deeper.setComponentID ("deep");
    root.addAndMakeVisible (first);
    root.addAndMakeVisible (second);
    first.addAndMakeVisible (nested);
    nested.addAndMakeVisible (deeper);

    EXPECT_EQ (findComponentById ("x", root), &second) << "a direct child wins over a nested one";
    EXPECT_EQ (findComponentById ("deep", root), &deeper);
    EXPECT_EQ (findComponentById ("X", root), nullptr) << "case-sensitive";
    EXPECT_EQ (findComponentById ("none", root), nullptr);
}

TEST_F (PluginTourTest, aTourWithoutStepsStartsAndEndsAtOnce)
{
    WidgetContext::Counter started (context.router, PluginTour::tourStartedMessage);
    WidgetContext::Counter ended (context.router, PluginTour::tourEndedMessage);
    auto& t = makeTour ({});

    // Before it starts, the tour reports step 0; after the empty tour ends, it reports -1.
    EXPECT_EQ (t.getCurrentStep(), 0);
    t.startTour();

    EXPECT_EQ (started.count, 1);
    EXPECT_EQ (ended.count, 1);
    EXPECT_FALSE (t.isVisible());
    EXPECT_EQ (t.getCurrentStep(), -1);
    EXPECT_EQ (finishedTours(), 1);
}

TEST_F (PluginTourTest, stepsWithoutTargetOrWithAnUnknownActionAreLeftOutAndTheUnknownOneIsLogged)
{
    // "missing" and "nowhere" name no component, so those steps are dropped without a log entry.
    // "dance" and "Describe" are unknown actions (action names are case-sensitive) and are dropped
    // and logged. full_screen_text needs no target.
    auto& t = makeTour ({ { "describe", "A" }, { "describe", "missing" }, { "dance", "A" }, { "hide", "nowhere" }, { "full_screen_text", "" }, { "Describe", "A" } });
    const auto errors = takePendingErrors();

    ASSERT_EQ (t.getSteps().size(), 2);
    EXPECT_EQ (t.getSteps()[0].action, PluginTour::describe);
    EXPECT_EQ (t.getSteps()[1].action, PluginTour::fullScreenText);

    ASSERT_EQ (errors.size(), 2u);
    EXPECT_EQ (errors[0].message, "Tour configuration error: unknown action: dance");
    EXPECT_EQ (errors[1].message, "Tour configuration error: unknown action: Describe");
}

TEST_F (PluginTourTest, revealAndHideStepsApplyOnTheWayAndAreUndoneWhenGoingBack)
{
    b.setVisible (false);
    a.setVisible (true);
    // One right press goes from step 0 to step 3: the reveal and hide steps are applied on the way
    // but never shown. Going back undoes both of them.
    auto& t = makeTour ({ { "describe", "A" }, { "reveal", "B" }, { "hide", "A" }, { "describe", "C" } });
    t.startTour();

    EXPECT_EQ (t.getCurrentStep(), 0);
    EXPECT_EQ (t.getHighlightArea(), frameOf (a));

    EXPECT_TRUE (press (juce::KeyPress::rightKey));
    EXPECT_EQ (t.getCurrentStep(), 3);
    EXPECT_EQ (t.getHighlightArea(), frameOf (c));
    EXPECT_TRUE (b.isVisible());
    EXPECT_FALSE (a.isVisible());

    EXPECT_TRUE (press (juce::KeyPress::leftKey));
    EXPECT_EQ (t.getCurrentStep(), 0) << "back on the previous shown step, not on the one it came from";
    EXPECT_EQ (t.getHighlightArea(), frameOf (a));
    EXPECT_FALSE (b.isVisible());
    EXPECT_TRUE (a.isVisible());
    // Stepping back sets the fade to 0.5, and moving forward with a click resets it to 0.
    EXPECT_FLOAT_EQ (t.getFade(), 0.5f);

    // This builds a single-click mouse event at the origin, with the tour as both the event
    // component and the originator.
    t.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &t, &t, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (t.getCurrentStep(), 3) << "a click moves forward";
    EXPECT_FLOAT_EQ (t.getFade(), 0.0f);
}

TEST_F (PluginTourTest, leftArrowOnTheFirstShownStepShowsItAgainHalfFaded)
{
    b.setVisible (false);
    // Because the first step is a reveal, startTour applies it and shows step 1.
    auto& t = makeTour ({ { "reveal", "B" }, { "describe", "A" } });
    t.startTour();
    ASSERT_EQ (t.getCurrentStep(), 1);
    ASSERT_TRUE (b.isVisible());

    EXPECT_TRUE (press (juce::KeyPress::leftKey));
    EXPECT_EQ (t.getCurrentStep(), 1);
    EXPECT_TRUE (b.isVisible()) << "nothing before it to go back to: the reveal stays";
    EXPECT_FLOAT_EQ (t.getFade(), 0.5f);
    // The up key is not handled by the tour.
    EXPECT_FALSE (press (juce::KeyPress::upKey));
}

TEST_F (PluginTourTest, theBubbleGoesAboveBelowOrBesideItsTargetAndStaysInside)
{
    struct Row
    {
        juce::Rectangle<int> target;
        juce::Point<int> editorSize;
        juce::Rectangle<float> bubble;
    };

    // Each bubble is 240 by 170 unless it is shrunk. Row 1: the frame top is 398, so y = 398 - 20
    // - 170 = 208. Row 2: the frame bottom is 72, so y = 82, and x = 283 - 240 = 43. Row 3: there
    // is no room above or below C's frame (148 to 402), so the bubble takes the frame's top and is
    // clamped to x = 43. Row 4: x = 398 - 20 - 240 = 138.
    const Row rows[] = {
        // lower half, room above: the bubble ends 20 above the frame
        { { 20, 400, 50, 30 }, { 285, 522 }, { 18, 208, 240, 170 } },
        // upper half, room below: 10 below the frame, shifted left to end 2 from the right edge
        { { 100, 50, 40, 20 }, { 285, 522 }, { 43, 82, 240, 170 } },
        // no room above or below: beside it, to the right, clamped to the editor
        { { 10, 150, 100, 250 }, { 285, 522 }, { 43, 148, 240, 170 } },
        // beside it, on the left
        { { 400, 150, 80, 250 }, { 600, 522 }, { 138, 148, 240, 170 } },
        // an editor smaller than the bubble: the bubble shrinks to it less 2 on each side
        { { 10, 10, 20, 20 }, { 200, 150 }, { 2, 2, 196, 146 } },
    };

    for (const auto& row : rows)
    {
        editor.setSize (row.editorSize.x, row.editorSize.y);
        panel.setBounds (editor.getLocalBounds());
        a.setBounds (row.target);
        // Each row drops the previous tour and its step node, so makeTour starts again from one
        // step.
        tour.reset();
        context.harness.root().removeChild (context.harness.root().getChildWithName (PluginTour::tourNodeType), nullptr);
        auto& t = makeTour ({ { "describe", "A", "Heading", "one/two" } });
        t.startTour();

        EXPECT_EQ (t.getBubbleArea(), row.bubble) << row.target.toString();
        EXPECT_EQ (t.getHighlightArea(), row.target.expanded (2));
    }
}

TEST_F (PluginTourTest, theBubbleTextHasTheHeadingThenTheTextWithSlashesAsLineBreaks)
{
    auto& t = makeTour ({ { "describe", "A", "Knob", "Turn it/to change" }, { "full_screen_text", "", "Welcome", "Read/this" } });
    t.startTour();

    // The heading comes first, then an empty line, then the text with each "/" turned into a line
    // break.
    EXPECT_EQ (t.getBubbleText().getText(), "Knob\n\nTurn it\nto change");
    EXPECT_TRUE (t.hasHighlightFrame());

    press (juce::KeyPress::rightKey);
    // A full-screen step begins with two line breaks and a bold heading, draws no frame, uses fade
    // 0.95 and fills the editor inset by 10: 285 - 20 = 265 and 522 - 20 = 502.
    EXPECT_EQ (t.getBubbleText().getText(), "\n\nWelcome\n\nRead\nthis");
    EXPECT_TRUE (t.getBubbleText().getAttribute (0).font.isBold());
    EXPECT_FALSE (t.hasHighlightFrame());
    EXPECT_FLOAT_EQ (t.getFade(), 0.95f);
    EXPECT_EQ (t.getBubbleArea(), juce::Rectangle<float> (10, 10, 265, 502));

    editor.setSize (300, 400);
    // Setting the bounds recomputes the bubble: 300 - 20 = 280 and 400 - 20 = 380.
    t.setBounds (editor.getLocalBounds());
    EXPECT_EQ (t.getBubbleArea(), juce::Rectangle<float> (10, 10, 280, 380)) << "resized recomputes it";
}

TEST_F (PluginTourTest, theFrameFadesInOverEightTicksAndTheBubbleShowsFrom07)
{
    auto& t = makeTour ({ { "describe", "A", "Heading", "Text" } });
    t.startTour();
    // Each tick adds 0.12 up to 0.84 after seven ticks; the eighth caps the fade at 1.0, where it
    // stays.
    const float expected[] = { 0.12f, 0.24f, 0.36f, 0.48f, 0.6f, 0.72f, 0.84f, 1.0f, 1.0f };

    for (auto value : expected)
    {
        t.timerCallback();
        EXPECT_NEAR (t.getFade(), value, 1.0e-5f);
    }

    const auto image = renderComponent (t);
    const auto frame = t.getHighlightArea();
    // The pixel one inside the frame's left edge at mid height must be yellow within a tolerance
    // of 8, and a pixel near the bubble's bottom-right corner must match translucent black within
    // 3.
    EXPECT_TRUE (coloursMatch (pixelAt (image, frame.getX() + 1, frame.getCentreY()), juce::Colours::yellow, 8));
    const auto bubble = t.getBubbleArea().toNearestInt();
    EXPECT_TRUE (coloursMatch (pixelAt (image, bubble.getRight() - 2, bubble.getBottom() - 2), juce::Colour (0xcc000000), 3));
}

TEST_F (PluginTourTest, theEndButtonAndTheLastStepEndTheTourAndCountIt)
{
    WidgetContext::Counter ended (context.router, PluginTour::tourEndedMessage);
    auto& t = makeTour ({ { "describe", "A" }, { "describe", "C" } });

    t.startTour();
    EXPECT_EQ (t.getEndTourButton().getButtonText(), "END TOUR");
    // The button sits at the bottom-left; its top at 507 plus its height of 18 puts its bottom 3
    // past the editor's edge at 522.
    EXPECT_EQ (t.getEndTourButton().getBounds(), juce::Rectangle<int> (0, 522 - 15, 60, 18));
    EXPECT_TRUE (t.isRunning());
    t.getEndTourButton().triggerClick();
    // The click is handled asynchronously, so messages are pumped until the tour stops running.
    pumpUntil ([&]
               { return ! t.isRunning(); });
    EXPECT_EQ (finishedTours(), 1);
    EXPECT_EQ (ended.count, 1);

    // playTourMessage restarts a finished tour from its first step.
    context.send (PluginTour::playTourMessage);
    EXPECT_TRUE (t.isRunning());
    EXPECT_EQ (t.getCurrentStep(), 0) << "starts from the first step";
    press (juce::KeyPress::rightKey);
    // In a two-step tour, the first press moves to step 1 and the second goes past the last step,
    // which ends the tour and increments the finished count.
    press (juce::KeyPress::rightKey);
    EXPECT_FALSE (t.isRunning());
    EXPECT_EQ (finishedTours(), 2);
    EXPECT_EQ (ended.count, 2);
}
} // namespace PluginTourTests
