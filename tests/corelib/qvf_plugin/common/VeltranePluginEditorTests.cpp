/*
 * Tests the plugin editor opened through an EditorFixture: the crash-report consent question, the
 * saved window size checked against the editor's limits, the shared look and tooltip window, the
 * Shift+Escape toggle, the tour count, and closing while dialogs and designers are open. Each test
 * opens an editor, checks it together with the fixture's settings tree, and closes it before the
 * next opening. Settings written during one opening are seen by the next opening from the same
 * fixture, and the repeated-opening tests depend on that.
 */
#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace VeltranePluginEditorTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
// Each TEST_F gets a fresh fixture as a member. Tests that need clean settings for every row build
// a local EditorFixture instead.
class VeltranePluginEditorTest : public ::testing::Test
{
protected:
    EditorFixture fixture;
};

// Void prints as "<void>" instead of its toString. A missing setting therefore shows up clearly in
// failure messages and never matches a stored value's text.
juce::String describe (const juce::var& value)
{
    return value.isVoid() ? juce::String ("<void>") : value.toString();
}
} // namespace

//==============================================================================
TEST_F (VeltranePluginEditorTest, anUnansweredConsentQuestionIsAskedOnEveryOpeningAndWritesAndScansNothing)
{
    // Closing without answering stores nothing, so the second opening must ask again.
    for (int opening = 0; opening < 2; ++opening)
    {
        auto& editor = fixture.open();
        auto* dialog = editor.getConsentDialog();

        ASSERT_NE (dialog, nullptr) << "opening " << opening;
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_EQ (dialog->getParentComponent(), &editor);
        // The dialog covers the whole editor.
        EXPECT_EQ (dialog->getBounds(), editor.getLocalBounds());
        EXPECT_EQ (dialog->getNumButtons(), 2);
        EXPECT_EQ (dialog->getButton (0)->getButtonText(), "Yes");
        EXPECT_EQ (dialog->getButton (1)->getButtonText(), "No");

        EXPECT_FALSE (fixture.settings().hasProperty (VeltranePluginEditor::sendCrashReportsSetting));
        EXPECT_FALSE (editor.getErrorMessageManager().getSendCrashReports());
        // The scan stamp exists only once an opening has looked for crash logs, which it must not
        // do before consent.
        EXPECT_FALSE (fixture.scanStamp().exists());

        fixture.close();
    }
}

// Uses a plain TEST with a fixture per row, because the second row needs settings that start with
// no answer.
TEST (VeltranePluginEditorConsentTest, theAnswerIsStoredAndDecidesScanningAndReporting)
{
    struct Row
    {
        int buttonIndex;
        bool consent;
    };

    // Button 0 is "Yes" and gives consent; button 1 is "No" and gives none.
    for (const auto& row : { Row { 0, true }, Row { 1, false } })
    {
        EditorFixture local;
        auto& editor = local.open();
        editor.getConsentDialog()->getButton (row.buttonIndex)->triggerClick();
        // The dialog hides after the click is handled, so messages are pumped until it is gone
        // before anything is checked.
        pumpUntil ([&]
                   { return ! editor.getConsentDialog()->isVisible(); });

        // Compared as text through describe, so an answer that was never stored fails as "<void>"
        // instead of passing.
        EXPECT_EQ (describe (local.settings()[VeltranePluginEditor::sendCrashReportsSetting]),
                   juce::var (row.consent).toString());
        EXPECT_EQ (editor.getErrorMessageManager().getSendCrashReports(), row.consent);
        EXPECT_EQ (EditorFixture::scanStamp().exists(), row.consent);

        // The stamp is deleted before reopening, so the check after reopening sees only what the
        // second opening did.
        EditorFixture::scanStamp().deleteFile();
        local.close();

        auto& reopened = local.open();
        // A stored answer of either kind stops the question from being asked again.
        EXPECT_EQ (reopened.getConsentDialog(), nullptr);
        EXPECT_EQ (reopened.getErrorMessageManager().getSendCrashReports(), row.consent);
        EXPECT_EQ (EditorFixture::scanStamp().exists(), row.consent) << "a consenting opening looks for crash logs";
    }
}

TEST_F (VeltranePluginEditorTest, onlyAStoredTrueIsConsent)
{
    struct Row
    {
        juce::var stored;
        bool asked;
        bool consent;
    };

    // A void value counts as unanswered, so the question is shown. True and "1" count as consent.
    // False and "0" are stored refusals: the question is not asked and there is no consent.
    const Row rows[] = {
        { juce::var(), true, false },
        { juce::var (true), false, true },
        { juce::var ("1"), false, true }, // a bool as the settings file gives it back
        { juce::var (false), false, false },
        { juce::var ("0"), false, false },
    };

    for (const auto& row : rows)
    {
        fixture.settings().setProperty (VeltranePluginEditor::sendCrashReportsSetting, row.stored, nullptr);
        auto& editor = fixture.open();

        EXPECT_EQ (editor.getConsentDialog() != nullptr, row.asked) << describe (row.stored);
        EXPECT_EQ (editor.getErrorMessageManager().getSendCrashReports(), row.consent) << describe (row.stored);
        fixture.close();
    }
}

//==============================================================================
TEST_F (VeltranePluginEditorTest, theRememberedSizeIsUsedWhenUsualAndWithinTheEditorsLimits)
{
    struct Row
    {
        // nullopt means no size was saved.
        std::optional<std::pair<int, int>> stored;
        TestEditor::Limits limits;
        int expectedWidth, expectedHeight;
        bool errorLogged;
    };

    // The product default is 285 by 522. A rejected saved size falls back to that default and logs
    // one error. At 570 the width is over the product maximum, so it drops to 427 and the height
    // follows the default aspect: 427 * 522 / 285 is about 782. Without a constrainer, or with
    // unlimited limits, the stored size is kept.
    const Row rows[] = {
        { std::nullopt, TestEditor::Limits::product, 285, 522, false },
        { std::make_pair (200, 300), TestEditor::Limits::product, 285, 522, true }, // aspect off by about 0.121
        { std::make_pair (39, 71), TestEditor::Limits::product, 285, 522, true },   // below 40 wide
        { std::make_pair (570, 1044), TestEditor::Limits::noConstrainer, 570, 1044, false },
        { std::make_pair (570, 1044), TestEditor::Limits::unlimited, 570, 1044, false },
        { std::make_pair (570, 1044), TestEditor::Limits::product, 427, 782, false }, // the maximum width wins
        { std::make_pair (342, 626), TestEditor::Limits::product, 342, 626, false },
    };

    for (const auto& row : rows)
    {
        // Edits through this handle reach the tree the editor reads on opening, and the editor's
        // own writes come back through it as well.
        auto settings = fixture.settings();
        // Both properties are removed first, so one row's saved size never carries over to the
        // next row.
        settings.removeProperty (VeltranePluginEditor::widthSetting, nullptr);
        settings.removeProperty (VeltranePluginEditor::heightSetting, nullptr);

        if (row.stored.has_value())
        {
            settings.setProperty (VeltranePluginEditor::widthSetting, row.stored->first, nullptr);
            settings.setProperty (VeltranePluginEditor::heightSetting, row.stored->second, nullptr);
        }

        // Drains errors left by earlier rows, so only this opening's errors are counted.
        takePendingErrors();
        auto& editor = fixture.open (row.limits);
        const auto errors = takePendingErrors();

        EXPECT_EQ (editor.getWidth(), row.expectedWidth);
        EXPECT_EQ (editor.getHeight(), row.expectedHeight);
        // Even the fallback default is written back, because resizing saves the size.
        EXPECT_EQ ((int) settings[VeltranePluginEditor::widthSetting], row.expectedWidth) << "saved from resized";
        EXPECT_EQ ((int) settings[VeltranePluginEditor::heightSetting], row.expectedHeight);
        ASSERT_EQ (errors.size(), row.errorLogged ? 1u : 0u) << (errors.empty() ? juce::String() : errors[0].message);

        if (row.errorLogged)
        {
            EXPECT_EQ (errors[0].level, LogLevel::error);
            EXPECT_EQ (errors[0].message, "Ignoring unusual saved window values. Possibly corrupt configuration file.");
        }

        fixture.close();
    }
}

TEST_F (VeltranePluginEditorTest, anEditorWithoutConstrainerHasNoResizeCorner)
{
    EXPECT_EQ (fixture.open (TestEditor::Limits::noConstrainer).getResizeCorner(), nullptr);

    auto& withLimits = fixture.open();
    ASSERT_NE (withLimits.getResizeCorner(), nullptr);
    // The corner is 16 by 16 and sits in the bottom-right of the default 285 by 522 bounds.
    EXPECT_EQ (withLimits.getResizeCorner()->getBounds(), juce::Rectangle<int> (285 - 16, 522 - 16, 16, 16));
}

TEST_F (VeltranePluginEditorTest, theEditorIsMainAndBuildsItsWidgetsUnderTheHoldingComponent)
{
    auto& editor = fixture.open();

    EXPECT_EQ (editor.getComponentID(), "main");
    ASSERT_EQ (editor.getUiBuilder().getComponents().size(), 1);

    auto* box = editor.getUiBuilder().getComponents()[0]->getComponent();
    EXPECT_EQ (box->getParentComponent(), &editor.getHoldingComponent());
    // The typefaces are compared, not the look objects, so any look giving the default look's
    // typeface passes.
    EXPECT_EQ (editor.getHoldingComponent().getLookAndFeel().getTypefaceForFont ({}),
               LookAndFeelQV::getDefaultLookAndFeel().getTypefaceForFont ({}));
}

TEST_F (VeltranePluginEditorTest, theFirstEditorMakesTheSharedLookJuceDefaultAndOpensTheTooltipWindow)
{
    const juce::SharedResourcePointer<LookAndFeelQV> look;
    // The SharedResourcePointer made inside the lambda holds a reference of its own, so one is
    // taken off the count.
    const auto tooltipHolders = []
    { return juce::SharedResourcePointer<juce::TooltipWindow>().getReferenceCount() - 1; };

    // Before any editor opens, JUCE's default look is something else and no tooltip window is
    // held.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &look.get()) << "before any editor";
    EXPECT_EQ (tooltipHolders(), 0) << "before any editor";

    // A widget built with the editor sees the look as the default at once.
    auto& editor = fixture.open();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look.get());
    EXPECT_EQ (&editor.getHoldingComponent().getLookAndFeel(), &look.get());
    EXPECT_EQ (tooltipHolders(), 1);

    // Both stay for the next editor; a second opening takes nothing more.
    fixture.close();
    // A second opening after closing must neither add a tooltip holder nor change the default
    // look.
    fixture.open();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &look.get());
    EXPECT_EQ (tooltipHolders(), 1);
}

//==============================================================================
TEST_F (VeltranePluginEditorTest, shiftEscapeAloneTogglesTheLayoutDesigners)
{
    auto& editor = fixture.open();
    // Counts the toggle messages that pass through the processor's router.
    WidgetContext::Counter toggles (fixture.processor->router, VeltranePluginEditor::toggleEditGuiMessage);

    struct Row
    {
        juce::ModifierKeys modifiers;
        bool consumed;
    };

    // Only Shift on its own counts. No modifier, or Shift with Ctrl or Alt added, leaves the key
    // to others and sends no message.
    const Row rows[] = {
        { juce::ModifierKeys::shiftModifier, true },
        { {}, false },
        { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier, false },
        { juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier, false },
    };

    for (const auto& row : rows)
    {
        const int before = toggles.count;
        EXPECT_EQ (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, row.modifiers, 0)), row.consumed);
        EXPECT_EQ (toggles.count - before, row.consumed ? 1 : 0);
    }

    // Shift with a key other than Escape is not consumed.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::shiftModifier, 'A')));
}

//==============================================================================
TEST_F (VeltranePluginEditorTest, theTourRunsAtOpeningUntilTwoToursHaveEnded)
{
    // Ending the tour raises the stored count each time. At openings 0 and 1 the tour runs; at
    // opening 2 the count has reached 2 and the tour stays idle.
    for (int opening = 0; opening < 3; ++opening)
    {
        auto& editor = fixture.open();
        auto* tour = editor.getTour();
        ASSERT_NE (tour, nullptr);

        EXPECT_EQ (tour->isRunning(), opening < 2) << "opening " << opening;
        // The count is read before this opening's tour ends, so it holds the number of earlier
        // openings, capped at 2.
        EXPECT_EQ ((int) fixture.settings()[PluginTour::finishedToursSetting], juce::jmin (opening, 2));

        if (tour->isRunning())
        {
            EXPECT_EQ (tour->getBounds(), editor.getLocalBounds());
            // The tour is ended through its button, and messages are pumped until it reports that
            // it has stopped.
            tour->getEndTourButton().triggerClick();
            pumpUntil ([&]
                       { return ! tour->isRunning(); });
        }

        fixture.close();
    }
}

TEST_F (VeltranePluginEditorTest, playTourStartsTheTourAgain)
{
    // The count is set to 2 so that the tour does not start by itself at opening.
    fixture.settings().setProperty (PluginTour::finishedToursSetting, 2, nullptr);
    auto& editor = fixture.open();
    ASSERT_FALSE (editor.getTour()->isRunning());

    // The message restarts the tour even though the count is already at its limit.
    fixture.send (PluginTour::playTourMessage);
    EXPECT_TRUE (editor.getTour()->isRunning());
}

//==============================================================================
TEST (VeltranePluginEditorTeardownTest, closingWhileEverythingIsBusyLeavesNothingBehind)
{
    EditorFixture busy (true);
    auto& editor = busy.open();

    // Shift+Escape turns on the layout designers, which gives the widget the designer checked
    // below.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));

    auto* widget = editor.getUiBuilder().getComponents()[0];
    ASSERT_NE (widget->getDesigner(), nullptr);
    // The properties window must close on its own when its widget goes away with the editor.
    ComponentPropertiesWindow::getInstance()->showWidget (*widget);

    ASSERT_TRUE (editor.getTour()->isRunning());
    busy.send ("notify/show_about");
    busy.send (ErrorMessageManager::errorMessageName, "Busy**closing");
    // The timer callback is called directly, so the queued error opens its dialog without waiting
    // for the timer.
    editor.getErrorMessageManager().timerCallback();
    ASSERT_NE (editor.getErrorMessageManager().getDialog(), nullptr);
    ASSERT_TRUE (editor.getErrorMessageManager().getDialog()->isVisible());

    busy.close();
    // Pumps messages so that anything deferred from closing runs before the checks.
    pumpMessages (50);

    EXPECT_EQ (ComponentPropertiesWindow::getInstanceWithoutCreating(), nullptr) << "closes with its widget";
    // These messages have no expectations of their own: with no editor open, handling them must
    // not fail.
    busy.send ("notify/play_tour");
    busy.send ("notify/show_about");
    busy.send (ErrorMessageManager::errorMessageName, "after");
    busy.send (VeltranePluginEditor::toggleEditGuiMessage);
}
} // namespace VeltranePluginEditorTests
