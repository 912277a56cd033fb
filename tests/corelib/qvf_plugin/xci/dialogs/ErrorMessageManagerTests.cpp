/*
 * Tests for the error display: how a message becomes a bold, bright title and a plain body, how
 * queued notices and logged errors take turns in one dialog over the editor on each timer tick,
 * how that dialog is sized and blocks the pointer, and when shown entries are posted as anonymised
 * reports. Each fixture stores its settings, points the report endpoint at a loopback HTTP server
 * and opens the editor. Every test then drives `timerCallback()` by hand, so nothing shows until a
 * tick. Teardown drains the error buffer and resets the accepted report count so that no state
 * reaches the next test.
 */
#include "qvf_plugin/xci/dialogs/ErrorMessageManager.h"

#include "qvf_core/CrashSubmitter.h"
#include "qvf_core/LogMessage.h"
#include "qvf_core/ReportAnonymiser.h"
#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include "corelib/qvf_core/LoopbackHttpServer.h"
#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace ErrorMessageManagerTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
/** An editor whose consent is stored (or not) before it opens, and its error display driven
    tick by tick. */
class ErrorMessageManagerTest : public ::testing::Test
{
protected:
    // With `std::nullopt` the consent setting is left unstored, which is not the same as storing
    // false. All settings are written before `open()` so the editor opens with them. The endpoint
    // is the loopback server, so any report sent lands in `server.getRequests()`.
    explicit ErrorMessageManagerTest (std::optional<bool> consent = false)
    {
        CrashSubmitter::resetAcceptedReportCount();
        fixture.settings().setProperty (PluginTour::finishedToursSetting, 2, nullptr);

        if (consent.has_value())
            fixture.settings().setProperty (VeltranePluginEditor::sendCrashReportsSetting, *consent, nullptr);

        fixture.settings().setProperty (CrashSubmitter::endpointSettingName, server.getAddress(), nullptr);
        fixture.open();
    }

    ~ErrorMessageManagerTest() override
    {
        // The editor is closed before the buffer is drained, so entries it logs while closing are
        // taken too and cannot show in the next test.
        fixture.close();
        takePendingErrors();
        CrashSubmitter::resetAcceptedReportCount();
    }

    ErrorMessageManager& manager() { return editor().getErrorMessageManager(); }
    TestEditor& editor() { return *fixture.editor; }

    // A posted text goes into the manager's notice queue, unlike `logMessage`, which fills the
    // error buffer.
    void post (const juce::String& text) { fixture.send (ErrorMessageManager::errorMessageName, text); }

    juce::String shownText()
    {
        auto* dialog = manager().getDialog();
        // Returns an empty string both when there is no dialog and when it is hidden, so a
        // `startsWith` check fails in either case.
        return dialog != nullptr && dialog->isVisible() ? dialog->getTextComponent().getText().getText() : juce::String();
    }

    EditorFixture fixture;
    LoopbackHttpServer server;
};

// The text of one attribute run. For the first row below, run 0 is "Preset not saved\n\n".
juce::String runText (const juce::AttributedString& text, int index)
{
    const auto& attribute = text.getAttribute (index);
    return text.getText().substring (attribute.range.getStart(), attribute.range.getEnd());
}
} // namespace

TEST (ErrorMessageManagerText, aTitleIsWhatComesBeforeTheFirstDoubleStar)
{
    struct Row
    {
        const char* message;
        const char* title;
        const char* body;
    };

    // The title run always ends with two newlines and the body with one. Without "**" the level
    // name is the title. Only the first "**" splits, so "A**B**C" keeps "B**C" as body. A leading
    // "**" still gives a title run, holding just "\n\n".
    const Row rows[] = {
        { "Preset not saved**The folder is read-only.", "Preset not saved\n\n", "The folder is read-only.\n" },
        { "Something failed", "NOTICE\n\n", "Something failed\n" },
        { "A**B**C", "A\n\n", "B**C\n" },
        { "**body only", "\n\n", "body only\n" },
    };

    for (const auto& row : rows)
    {
        ErrorEntry entry;
        entry.message = row.message;
        entry.levelName = "NOTICE";
        entry.level = 2;

        // A static call on a bare entry, so no editor is needed for this test.
        const auto text = ErrorMessageManager::makeDialogText (entry);
        ASSERT_EQ (text.getNumAttributes(), 2) << row.message;
        EXPECT_EQ (runText (text, 0), row.title);
        EXPECT_EQ (runText (text, 1), row.body);
        EXPECT_TRUE (text.getAttribute (0).font.isBold());
        EXPECT_FALSE (text.getAttribute (1).font.isBold());
        EXPECT_EQ (text.getAttribute (0).colour, schemeTextBright);
        EXPECT_EQ (text.getAttribute (1).colour, schemeText);
    }
}

TEST_F (ErrorMessageManagerTest, aLoggedErrorShowsItsTitleAndBodyButNeverItsSourceFileAndLine)
{
    // The file and line given here must stay out of the dialog, yet the report text built from the
    // same entry must carry them.
    logMessage (LogLevel::serious, "123", "C:\\work\\src/Widget.cpp", "It broke: %s", "badly");
    manager().timerCallback();

    auto* dialog = manager().getDialog();
    ASSERT_NE (dialog, nullptr);
    const auto& text = dialog->getTextComponent().getText();
    ASSERT_EQ (text.getNumAttributes(), 2);
    EXPECT_EQ (runText (text, 0), "SERIOUS ERROR\n\n");
    EXPECT_TRUE (runText (text, 1).startsWith ("It broke: badly"));

    for (const auto* location : { "Widget.cpp", "123", "src" })
        EXPECT_FALSE (text.getText().contains (location)) << text.getText();

    // The maker still learns where it was reported: the report carries it.
    EXPECT_TRUE (ErrorMessageManager::makeReportText (manager().getShownEntry()).contains ("Widget.cpp/123"));
}

TEST_F (ErrorMessageManagerTest, theDialogIsTheEditorLess20CappedAt400AndCentred)
{
    post ("Sized");
    manager().timerCallback();

    auto* dialog = manager().getDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getParentComponent(), &editor());
    // The expected box fits an editor 285 by 522. The width is 285 - 20 = 265, the height is
    // capped at 400, and it is centred: x = (285 - 265) / 2 = 10, y = (522 - 400) / 2 = 61.
    EXPECT_EQ (dialog->getBounds(), juce::Rectangle<int> (10, 61, 265, 400));
    EXPECT_TRUE (dialog->isAlwaysOnTop());
    EXPECT_EQ (dialog->getNumButtons(), 1);
    EXPECT_EQ (dialog->getButton (0)->getButtonText(), "Ok");
}

namespace
{
/** The points of the editor where something other than the notice would take the pointer: the
    editor itself, its widget tree or its resize corner. Tried every 7 units and along all four
    edges. */
juce::Array<juce::Point<int>> pointsAnsweredBehind (TestEditor& editor)
{
    juce::Array<juce::Point<int>> found;
    auto& widgets = editor.getHoldingComponent();
    // Every 7 units misses thin strips, so the two edge loops below also try each point of the
    // border.
    const int w = editor.getWidth(), h = editor.getHeight();

    const auto tryPoint = [&] (int x, int y)
    {
        auto* hit = editor.getComponentAt (x, y);

        // A null hit counts as a leak too, as do the editor, its holding component, anything
        // inside it and the resize corner. Only the notice or something above them passes.
        if (hit == nullptr || hit == &editor || hit == &widgets || widgets.isParentOf (hit) || hit == editor.getResizeCorner())
            found.add ({ x, y });
    };

    for (int y = 0; y < h; y += 7)
        for (int x = 0; x < w; x += 7)
            tryPoint (x, y);

    for (int x = 0; x < w; ++x)
        for (const int y : { 0, h - 1 })
            tryPoint (x, y);

    for (int y = 0; y < h; ++y)
        for (const int x : { 0, w - 1 })
            tryPoint (x, y);

    return found;
}

juce::Point<int> editorSizeForWidth (int width)
{
    // The height follows the design aspect ratio, rounded. The test asserts that the width
    // survives `setSize`.
    return { width, juce::roundToInt (width * (double) TestEditor::designHeight / TestEditor::designWidth) };
}
} // namespace

// The notice is at most 400 square over an editor up to 427 by 782, and starts below the top bar
// at the design size: what lies around it answers nothing while it shows, whatever the size it
// came at or the size the editor takes meanwhile.
TEST_F (ErrorMessageManagerTest, whileANoticeShowsNothingElseInTheEditorTakesThePointerAtAnySize)
{
    editor().setVisible (true);

    // The test definition's box, at (40, 300, 100, 60) in the design size.
    const auto boxCentre = [&]
    { return (juce::Point<float> (90.0f, 330.0f) * ((float) editor().getWidth() / TestEditor::designWidth)).roundToInt(); };

    // The notice is first shown at one of these widths, then checked while the editor is resized
    // through every second width from 213 to 427.
    for (const int width : { 213, 285, 340, 427 })
    {
        SCOPED_TRACE ("shown at " + juce::String (width));
        const auto size = editorSizeForWidth (width);
        editor().setSize (size.x, size.y);
        ASSERT_EQ (editor().getWidth(), width);

        post ("Shown at " + juce::String (width));
        manager().timerCallback();
        auto* dialog = manager().getDialog();
        ASSERT_TRUE (dialog != nullptr && dialog->isVisible());

        const auto behind = pointsAnsweredBehind (editor());
        EXPECT_TRUE (behind.isEmpty()) << behind.size() << " points, the first " << behind.getFirst().toString();

        juce::StringArray leaky;

        for (int other = 213; other <= 427; other += 2)
        {
            const auto otherSize = editorSizeForWidth (other);
            editor().setSize (otherSize.x, otherSize.y);

            if (const auto behindResized = pointsAnsweredBehind (editor()); ! behindResized.isEmpty())
                leaky.add (juce::String (other) + " (" + behindResized.getFirst().toString() + ")");
        }

        EXPECT_TRUE (leaky.isEmpty()) << "resized to widths " << leaky.joinIntoString (", ");

        // The size the notice came at is restored before it is dismissed, so each pass ends from
        // the same state.
        editor().setSize (size.x, size.y);
        // Ok may delete the box: watch it through a pointer that learns of that.
        const juce::Component::SafePointer<GenericDialog> shown (dialog);
        dialog->getButton (0)->triggerClick();
        // The click may hide or delete the dialog after it returns, so the test waits on the
        // `SafePointer` rather than the raw pointer.
        ASSERT_TRUE (pumpUntil ([&]
                                { return shown == nullptr || ! shown->isVisible(); }));
        // With the notice closed, the design box's centre must reach the box widget again, which
        // shows the backdrop has gone.
        EXPECT_NE (dynamic_cast<TestBoxWidget*> (editor().getComponentAt (boxCentre())), nullptr)
            << "the closed notice holds nothing back";
        // A tick with nothing pending lets the manager drop the hidden dialog before the next
        // width posts its notice.
        manager().timerCallback();
    }
}

TEST_F (ErrorMessageManagerTest, aBufferEntryPreemptsANoticeWhichComesBackOnceTheBufferIsEmpty)
{
    post ("Notice**first");
    manager().timerCallback();
    ASSERT_TRUE (shownText().startsWith ("Notice"));

    // A logged error goes to the buffer and takes the dialog at the next tick. The notice it
    // replaces is kept in the queue, not lost.
    QVF_LOG_MESSAGE (LogLevel::error, "Logged problem", {});
    manager().timerCallback();
    EXPECT_TRUE (shownText().startsWith ("ERROR")) << shownText();
    EXPECT_EQ (manager().getMessageQueue().size(), 1) << "the notice stays queued";

    manager().getDialog()->getButton (0)->triggerClick();
    pumpUntil ([&]
               { return ! manager().getDialog()->isVisible(); });
    // An empty buffer after the click shows that dismissing took the error out, so it cannot show
    // again.
    EXPECT_TRUE (takePendingErrors().empty()) << "dismissing removed it from the buffer";

    manager().timerCallback();
    EXPECT_TRUE (shownText().startsWith ("Notice")) << shownText();
}

TEST_F (ErrorMessageManagerTest, anEqualEntryOpensNoSecondDialogAndADismissedOneCanComeAgain)
{
    post ("Same");
    manager().timerCallback();
    auto* first = manager().getDialog();
    // A second tick with the same entry pending keeps the same dialog object.
    manager().timerCallback();
    EXPECT_EQ (manager().getDialog(), first);

    first->getButton (0)->triggerClick();
    pumpUntil ([&]
               { return ! first->isVisible(); });
    // A level of -1 marks that no entry is shown, and the queue is empty after the dismissal.
    EXPECT_EQ (manager().getShownEntry().level, -1);
    EXPECT_EQ (manager().getMessageQueue().size(), 0);

    manager().timerCallback();
    EXPECT_EQ (manager().getDialog(), nullptr) << "nothing pending: the hidden dialog goes";

    // The same text posted after dismissal is shown afresh, so equality only blocks a second
    // dialog while the first shows.
    post ("Same");
    manager().timerCallback();
    EXPECT_TRUE (shownText().startsWith ("NOTICE\n\nSame"));
}

TEST_F (ErrorMessageManagerTest, atMostFiveNoticesWait)
{
    // Seven posts leave five queued. Which two are dropped is not checked here.
    for (int i = 0; i < 7; ++i)
        post ("notice " + juce::String (i));

    EXPECT_EQ (manager().getMessageQueue().size(), 5);
}

TEST_F (ErrorMessageManagerTest, withoutConsentNothingIsPosted)
{
    // Both an unset setting and a stored false must post nothing. The editor is reopened for each
    // so it reads the stored value.
    for (auto stored : { juce::var(), juce::var (false) })
    {
        fixture.settings().setProperty (VeltranePluginEditor::sendCrashReportsSetting, stored, nullptr);
        fixture.open();
        post ("Private path /home/someone/file");
        QVF_LOG_MESSAGE (LogLevel::error, "Logged", {});
        manager().timerCallback();
        ASSERT_NE (manager().getDialog(), nullptr);

        const juce::SharedResourcePointer<CrashSubmitter> submitter;
        // The test waits up to 10 s for the submitter's thread to stop, so a late request would be
        // caught before the count is checked.
        pumpUntil ([&]
                   { return ! submitter->isThreadRunning(); },
                   10000);
        EXPECT_EQ (server.getRequests().size(), 0u);
        fixture.close();
        takePendingErrors();
    }
}

namespace
{
class ErrorMessageManagerConsentTest : public ErrorMessageManagerTest
{
protected:
    // Consent is stored as true before the editor opens.
    ErrorMessageManagerConsentTest() : ErrorMessageManagerTest (true) {}
};
} // namespace

TEST_F (ErrorMessageManagerConsentTest, withConsentEachErrorOnShowIsPostedAsAReport)
{
    // The logged error shows first, then the notice after the click and a tick. The requests
    // arrive in that order. A logged entry is reported as "LEVEL [file/line] message", and a
    // notice as its raw text, "**" included.
    logMessage (LogLevel::error, "77", "src/Thing.cpp", "Thing failed", {});
    manager().timerCallback();
    post ("Title**Body");

    manager().getDialog()->getButton (0)->triggerClick();
    pumpUntil ([&]
               { return ! manager().getDialog()->isVisible(); });
    manager().timerCallback();

    ASSERT_TRUE (pumpUntil ([&]
                            { return server.getRequests().size() >= 2; },
                            10000));
    const auto requests = server.getRequests();
    EXPECT_EQ (requests[0].getFields()[CrashSubmitter::reportField], "ERROR [src/Thing.cpp/77] Thing failed");
    EXPECT_EQ (requests[1].getFields()[CrashSubmitter::reportField], "Title**Body");
}

TEST_F (ErrorMessageManagerConsentTest, theReportOfARefusedPresetNamesNeitherTheHomeFolderNorTheUsersFolderOrPreset)
{
    // Files with this extension are named in reports. In the expected text the home folder becomes
    // "~" and the two folder and file names under the product folder become "<name>".
    ReportAnonymiser::addReadableExtension ("preset");
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto preset = home + "/.local/share/TestMaker/Framework Test Product/My Secret Client Project/Mix for ACME Corp.preset";

    QVF_LOG_MESSAGE (LogLevel::error, ConfigurationTarget::loadErrorMessage,
                     "This preset file could not be read: the preset file " + preset + ": not XML");
    manager().timerCallback();

    ASSERT_TRUE (pumpUntil ([&]
                            { return server.getRequests().size() >= 1; },
                            10000));
    const auto report = server.getRequests()[0].getFields()[CrashSubmitter::reportField];
    EXPECT_TRUE (report.endsWith ("] Error loading (This preset file could not be read: the preset file "
                                  "~/.local/share/TestMaker/Framework Test Product/<name>/<name>.preset: not XML)."))
        << report;
    // The macro logs its call site, so the report begins with this source file's path.
    EXPECT_TRUE (report.startsWith ("ERROR [" + juce::String (__FILE__) + "/")) << report;

    for (const auto* secret : { "ACME", "Secret", "Mix for" })
        EXPECT_FALSE (report.contains (secret)) << report;

    // Only the path followed by a slash is checked, so the home folder cannot appear as a path
    // prefix.
    EXPECT_FALSE (report.contains (home + "/")) << report;
}
} // namespace ErrorMessageManagerTests
