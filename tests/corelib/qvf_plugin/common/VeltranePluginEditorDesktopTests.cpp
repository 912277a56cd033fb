#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/widgets/XmlDialogBox.h"
#include "qvf_plugin/xci/windows/XciAboutWindow.h"

#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

using ::qvf::qvf::XciAboutWindow;
using ::qvf::qvf::XmlDialogBox;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace VeltranePluginEditorDesktopTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
/** The test editor as a host shows it: a window on the desktop, with empty settings. */
struct EditorOnDesktop
{
    explicit EditorOnDesktop (EditorFixture& fixtureToUse) : fixture (fixtureToUse)
    {
        auto& editor = fixture.open();
        editor.setTopLeftPosition (50, 50);
        editor.addToDesktop (juce::ComponentPeer::windowIsResizable);
        editor.setVisible (true);
    }

    ~EditorOnDesktop()
    {
        if (fixture.editor != nullptr)
            fixture.editor->removeFromDesktop();

        fixture.close();
    }

    TestEditor& editor() { return *fixture.editor; }

    EditorFixture& fixture;
};

/** The editor's first widget of the class, or nothing. */
template <typename Widget>
Widget* findWidget (TestEditor& editor)
{
    for (auto* widget : editor.getUiBuilder().getComponents())
        if (auto* found = dynamic_cast<Widget*> (widget))
            return found;

    return nullptr;
}

/** Gives the component the keys, and waits until it holds them. */
bool giveTheKeys (juce::Component& component)
{
    return pumpUntil ([&]
                      {
        component.grabKeyboardFocus();
        return component.hasKeyboardFocus (false); });
}

/** Presses Shift+Escape in the editor's window: whether it posted the designers' switch. */
bool shiftEscapeSwitches (TestEditor& editor, const WidgetContext::Counter& toggles)
{
    const int before = toggles.count;
    editor.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0));
    return toggles.count != before;
}
} // namespace

TEST (VeltranePluginEditorOnDesktop, aFirstOpeningAsksThenToursShowsErrorsAndAboutAndASecondRemembersAndAsksNothing)
{
    const PinnedColourScheme scheme;
    EditorFixture fixture (true);

    {
        EditorOnDesktop window (fixture);
        auto& editor = window.editor();
        ASSERT_EQ (editor.getBounds().getWidth(), 285);

        // The consent question covers the whole editor, its frame 5 in from the edge.
        auto* consent = editor.getConsentDialog();
        ASSERT_NE (consent, nullptr);
        auto snapshot = renderComponent (editor);
        EXPECT_EQ (consent->getBounds(), editor.getLocalBounds());
        EXPECT_TRUE (coloursMatch (pixelAt (snapshot, 5, 261), schemeTextBright, 40));
        EXPECT_TRUE (coloursMatch (pixelAt (snapshot, 279, 261), schemeTextBright, 40));

        // "Yes": the tour frames its target.
        consent->getButton (0)->triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! consent->isVisible(); }));
        auto* tour = editor.getTour();
        ASSERT_TRUE (tour->isRunning());
        ASSERT_TRUE (pumpUntil ([&]
                                { return tour->getFade() == 1.0f; }));
        snapshot = renderComponent (editor);
        EXPECT_EQ (tour->getHighlightArea(), juce::Rectangle<int> (38, 298, 104, 64));
        EXPECT_TRUE (coloursMatch (pixelAt (snapshot, 39, 330), juce::Colours::yellow, 8));
        tour->getEndTourButton().triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return ! tour->isRunning(); }));

        // A posted error: a dialog of the editor less 20, capped at 400 high, centred.
        fixture.send (ErrorMessageManager::errorMessageName, "Something went wrong**Details here.");
        auto& errors = editor.getErrorMessageManager();
        ASSERT_TRUE (pumpUntil ([&]
                                { return errors.getDialog() != nullptr && errors.getDialog()->isVisible(); }));
        EXPECT_EQ (errors.getDialog()->getBounds(), juce::Rectangle<int> (10, 61, 265, 400));
        snapshot = renderComponent (editor);
        EXPECT_TRUE (coloursMatch (pixelAt (snapshot, 15, 261), schemeTextBright, 40));
        errors.getDialog()->getButton (0)->triggerClick();
        ASSERT_TRUE (pumpUntil ([&]
                                { return errors.getDialog() == nullptr; }));

        // "notify/show_about" opens the About window over the editor.
        auto* about = findWidget<XciAboutWindow> (editor);
        ASSERT_NE (about, nullptr);
        ASSERT_FALSE (about->getHolder().isVisible());
        fixture.send (MessageNames::showAbout);
        ASSERT_TRUE (pumpUntil ([&]
                                { return about->getHolder().isVisible() && about->getHolder().getAlpha() == 1.0f; }));
        EXPECT_EQ (about->getHolder().getTitleArea(), juce::Rectangle<int> (16, 156, 253, 20));
        snapshot = renderComponent (editor);
        EXPECT_TRUE (coloursMatch (pixelAt (snapshot, 140, 157), schemeTextBright, 12)) << "the title bar";

        editor.setSize (342, 626);
    }

    EXPECT_TRUE ((bool) fixture.settings()[VeltranePluginEditor::sendCrashReportsSetting]);

    EditorOnDesktop again (fixture);
    EXPECT_EQ (again.editor().getWidth(), 342);
    EXPECT_EQ (again.editor().getHeight(), 626);
    EXPECT_EQ (again.editor().getConsentDialog(), nullptr);
}

// Shift+Escape switches the designers only while the layout holds the keys: from a window of the
// editor's own over it (About) or a panel beside it (the tour) it switches nothing. The designers,
// switched on all the same, lie over the layout's widgets and never over a window of its own,
// whose clicks they would take.
TEST (VeltranePluginEditorKeys, shiftEscapeSwitchesTheDesignersOnlyWhileTheLayoutHoldsTheKeys)
{
    EditorFixture fixture (true);
    fixture.settings().setProperty (VeltranePluginEditor::sendCrashReportsSetting, false, nullptr);
    fixture.settings().setProperty (PluginTour::finishedToursSetting, 1, nullptr);
    EditorOnDesktop window (fixture);
    auto& editor = window.editor();
    auto* about = findWidget<XciAboutWindow> (editor);
    ASSERT_NE (about, nullptr);
    auto* box = editor.getUiBuilder().getComponents()[0];
    ASSERT_EQ (box->getComponent()->getName(), "box");
    WidgetContext::Counter toggles (fixture.processor->router, VeltranePluginEditor::toggleEditGuiMessage);

    auto* tour = editor.getTour();
    ASSERT_TRUE (tour != nullptr && tour->isRunning());
    ASSERT_TRUE (giveTheKeys (*tour)) << "the tour never took the keys";
    EXPECT_FALSE (shiftEscapeSwitches (editor, toggles)) << "the tour holds the keys";
    tour->getEndTourButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&]
                            { return ! tour->isRunning(); }));

    ASSERT_TRUE (giveTheKeys (editor.getHoldingComponent()));
    EXPECT_TRUE (shiftEscapeSwitches (editor, toggles)) << "the layout holds the keys";
    EXPECT_TRUE (box->getDesigner()->isEditing());
    ASSERT_TRUE (giveTheKeys (editor));
    EXPECT_TRUE (shiftEscapeSwitches (editor, toggles)) << "the editor holds the keys";
    EXPECT_FALSE (box->getDesigner()->isEditing());

    fixture.send (MessageNames::showAbout);
    ASSERT_TRUE (pumpUntil ([&]
                            { return about->getHolder().hasKeyboardFocus (true); }))
        << "About never took the keys";
    EXPECT_FALSE (shiftEscapeSwitches (editor, toggles)) << "About holds the keys";
    about->getHolder().getCloseButton().grabKeyboardFocus();
    ASSERT_TRUE (about->getHolder().getCloseButton().hasKeyboardFocus (false));
    EXPECT_FALSE (shiftEscapeSwitches (editor, toggles)) << "About's close button holds the keys";

    fixture.send (VeltranePluginEditor::toggleEditGuiMessage);
    EXPECT_EQ (box->getDesigner()->getParentComponent(), box->getComponent()) << "the layout's widget is designed";
    EXPECT_EQ (about->getDesigner()->getParentComponent(), nullptr) << "About is no designer's";
    fixture.send (VeltranePluginEditor::toggleEditGuiMessage);
}

// The message box ("errordialog") is a window of the editor's own over the layout: its OK button
// holding the keys, Shift+Escape switches no designer.
TEST (VeltranePluginEditorKeys, shiftEscapeFromTheMessageBoxsOkButtonSwitchesNoDesigner)
{
    EditorFixture fixture;
    fixture.settings().setProperty (VeltranePluginEditor::sendCrashReportsSetting, false, nullptr);
    fixture.settings().setProperty (PluginTour::finishedToursSetting, 1, nullptr);
    UiDefinition (fixture.processor->store.getDefinitionTree(), "messages", XmlDialogBox::typeName, "0, 0, parent.width, parent.height");
    EditorOnDesktop window (fixture);
    auto& editor = window.editor();
    auto* box = editor.getUiBuilder().getComponents()[0];
    auto* messages = findWidget<XmlDialogBox> (editor);
    ASSERT_NE (messages, nullptr);
    WidgetContext::Counter toggles (fixture.processor->router, VeltranePluginEditor::toggleEditGuiMessage);

    auto& dialog = messages->getDialogBox();
    dialog.showMessage ("Something went wrong");
    ASSERT_TRUE (dialog.isShowing());
    ASSERT_TRUE (giveTheKeys (dialog.getOkButton())) << "OK never took the keys";
    EXPECT_FALSE (shiftEscapeSwitches (editor, toggles)) << "the message box's OK button holds the keys";
    EXPECT_FALSE (box->getDesigner()->isEditing());
}
} // namespace VeltranePluginEditorDesktopTests
