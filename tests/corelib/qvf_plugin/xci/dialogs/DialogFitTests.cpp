// Every kind of in-editor dialog at the smallest and the largest editor: each button can be seen
// and clicked, and shows its text whole.
#include "qvf_plugin/xci/dialogs/ErrorMessageManager.h"
#include "qvf_plugin/xci/dialogs/GenericDialog.h"
#include "qvf_plugin/xci/windows/XciPresetSaver.h"
#include "qvf_plugin/xci/windows/manager/NewFolder.h"
#include "qvf_plugin/xci/windows/manager/Rename.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace qvf
{
namespace
{
using MakeDialog = std::function<std::unique_ptr<GenericDialog> (juce::Component& editor)>;

/** A dialog with these buttons (the sets the editor's dialogs use) over the editor. */
MakeDialog withButtons (const juce::StringArray& texts)
{
    // The texts are captured by value, so each factory keeps its own copy after the call to
    // withButtons returns.
    return [texts] (juce::Component& editor)
    {
        auto dialog = std::make_unique<GenericDialog>();

        for (const auto& text : texts)
            dialog->addButton (text);

        dialog->attachToEditor (&editor);
        juce::AttributedString question;
        // The question is long enough to wrap at the narrow editor size, so the text takes more
        // room there.
        question.append ("A question of a few words, long enough to wrap?", juce::Font (13.0f));
        dialog->setText (question);
        return dialog;
    };
}

MakeDialog nameDialog (const char* title)
{
    // The title is kept as a pointer, and every caller passes a static title, so it is still valid
    // whenever the factory runs.
    return [title] (juce::Component& editor)
    { return qvf::XciPresetSaver::makeNameDialog (title, "Enter a name", &editor, "Warm Pad 2"); };
}
} // namespace

TEST (DialogFit, everyButtonOfEveryDialogLiesInsideTheDialogAndTheEditorAndShowsItsTextWhole)
{
    test::EditorFixture fixture;
    // These settings are stored before the editor is opened, so the editor reads them as it opens.
    fixture.settings().setProperty (PluginTour::finishedToursSetting, 2, nullptr);
    fixture.settings().setProperty (VeltranePluginEditor::sendCrashReportsSetting, false, nullptr);
    auto& editor = fixture.open();
    editor.setVisible (true);

    // Each entry pairs a name for the failure trace with a factory that builds that kind of dialog
    // over the editor.
    const struct
    {
        const char* kind;
        MakeDialog make;
    } kinds[] = {
        { "one button", withButtons ({ "Ok" }) },
        { "two buttons", withButtons ({ "Yes", "No" }) },
        { "three buttons", withButtons ({ "Yes", "No", "Cancel" }) },
        { "four buttons", withButtons ({ "Replace", "Replace All", "Skip", "Skip All" }) },
        { "library overwrite question", withButtons ({ "Abort", "Replace", "Replace All", "Skip", "Skip All" }) },
        { "preset name", nameDialog (qvf::XciPresetSaver::nameDialogTitle) },
        { "rename", nameDialog (XciConfigurationManagerView::Rename::title) },
        { "new folder", nameDialog (XciConfigurationManagerView::NewFolder::title) },
        { "error", [&fixture] (juce::Component&)
          {
              // The error dialog belongs to the ErrorMessageManager. Calling its timer callback
              // directly shows the dialog without waiting for the timer, and the empty pointer
              // tells the loop to fetch the dialog from the manager.
              fixture.send (ErrorMessageManager::errorMessageName, "Something failed");
              fixture.editor->getErrorMessageManager().timerCallback();
              return std::unique_ptr<GenericDialog>();
          } },
    };

    // The editor's limits: 3/4 of its design size up to 3/2 of its design width.
    for (const auto size : { juce::Point<int> (213, 391), juce::Point<int> (427, 782) })
    {
        editor.setSize (size.x, size.y);

        for (const auto& kind : kinds)
        {
            SCOPED_TRACE (juce::String (kind.kind) + " at " + size.toString());
            auto owned = kind.make (editor);
            // A dialog the test owns is used directly; otherwise it is the one the error manager
            // shows.
            auto* dialog = owned != nullptr ? owned.get() : editor.getErrorMessageManager().getDialog();
            ASSERT_NE (dialog, nullptr);
            ASSERT_TRUE (dialog->isVisible() && dialog->getParentComponent() == &editor);

            // The dialog's parent is the editor, so its bounds are already in editor coordinates.
            const auto dialogArea = dialog->getBounds();
            EXPECT_TRUE (editor.getLocalBounds().contains (dialogArea)) << dialogArea.toString();

            for (int i = 0; i < dialog->getNumButtons(); ++i)
            {
                auto* button = dialog->getButton (i);
                // Each button's area is mapped into editor coordinates, so it can be compared with
                // the dialog's area and used for hit testing.
                const auto area = editor.getLocalArea (button, button->getLocalBounds());
                EXPECT_TRUE (dialogArea.reduced (GenericDialog::defaultMargin).contains (area))
                    << button->getButtonText() << " at " << area.toString();
                EXPECT_TRUE (button->isVisible() && button->getParentComponent()->isVisible()) << button->getButtonText();
                // A button whose best width at its height fits within its actual width shows its
                // text without clipping.
                EXPECT_LE (button->getBestWidthForHeight (button->getHeight()), button->getWidth())
                    << button->getButtonText() << " is cut";
                // The hit test at the button's centre fails if another component, such as an
                // overlapping sibling, lies on top of the button.
                EXPECT_EQ (editor.getComponentAt (area.getCentre()), button) << button->getButtonText() << " cannot be clicked";
            }

            // Buttons keep their order and never overlap.
            for (int i = 1; i < dialog->getNumButtons(); ++i)
                EXPECT_FALSE (dialog->getButton (i)->getBoundsInParent().intersects (dialog->getButton (i - 1)->getBoundsInParent()));

            // The error dialog is closed through its first button so the manager is free at the
            // next size; owned dialogs are destroyed when owned leaves scope.
            if (owned == nullptr)
                dialog->buttonClicked (dialog->getButton (0));
        }
    }
}
} // namespace qvf
