#include "qvf_plugin/xci/dialogs/ErrorMessageManager.h"

#include "qvf_core/CrashSubmitter.h"
#include "qvf_core/SystemErrorBuffer.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qvf
{
namespace
{
constexpr float titleExtraHeight = 10.0f;
constexpr float bodyExtraHeight = 5.0f;
} // namespace

ErrorMessageManager::ErrorMessageManager (juce::Component& parentToUse, MessageRouterProxy& router)
    : parent (parentToUse),
      errors (router, errorMessageName)
{
    startTimer (timerIntervalMs);
}

ErrorMessageManager::~ErrorMessageManager()
{
    stopTimer();
    dialog.reset();
}

ErrorEntry ErrorMessageManager::getFirstPending()
{
    if (auto* buffer = SystemErrorBuffer::getInstanceWithoutCreating())
    {
        auto head = buffer->getFirst();

        if (! head.isEmpty())
            return head;
    }

    return errors.getFirst();
}

void ErrorMessageManager::timerCallback()
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto head = getFirstPending();

    if (head.isEmpty())
    {
        shown = ErrorEntry::getEmpty();
        dialog.reset();
        return;
    }

    if (head == shown)
        return;

    // Return answers the notice as Ok does, and Escape closes it; the dialog takes the keys once
    // it shows over the editor, so nothing behind it hears them.
    dialog = std::make_unique<GenericDialog>();
    dialog->addButton ("Ok", juce::KeyPress (juce::KeyPress::returnKey));
    dialog->getButton (0)->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));
    dialog->listener = this;
    dialog->setAlwaysOnTop (true);

    showInEditor (*dialog);
    dialog->setText (makeDialogText (head));
    shown = head;

    if (sendCrashReports)
    {
        const juce::SharedResourcePointer<CrashSubmitter> submitter;
        submitter->submitReport (makeReportText (head));
    }
}

void ErrorMessageManager::showInEditor (GenericDialog& dialogToShow)
{
    // No editor: the dialog is never shown, so the entry stays at the head of its queue.
    if (dialogToShow.attachToEditor (&parent))
        dialogToShow.centreWithSize (juce::jmin (dialogToShow.getWidth(), maxDialogSize),
                                     juce::jmin (dialogToShow.getHeight(), maxDialogSize));
}

void ErrorMessageManager::dialogDismissed (int)
{
    if (shown.isEmpty())
        return;

    removeFromOwner (shown);
    shown.level = -1;
}

void ErrorMessageManager::removeFromOwner (const ErrorEntry& entry)
{
    if (entry.owner == &errors)
    {
        errors.removeEntry (entry);
        return;
    }

    // A buffer entry: remove it only from the buffer that exists now (a new buffer made after
    // library shutdown is another object than the one the entry came from).
    if (auto* buffer = SystemErrorBuffer::getInstanceWithoutCreating())
        if (entry.owner == buffer)
            buffer->removeEntry (entry);
}

juce::AttributedString ErrorMessageManager::makeDialogText (const ErrorEntry& entry)
{
    juce::String title = entry.levelName;
    juce::String body = entry.message;

    if (entry.message.contains (titleSeparator))
    {
        title = entry.message.upToFirstOccurrenceOf (titleSeparator, false, false);
        body = entry.message.fromFirstOccurrenceOf (titleSeparator, false, false);
    }

    juce::AttributedString text;
    text.setWordWrap (juce::AttributedString::byWord);
    text.append (title + "\n\n", LookAndFeelQV::getDefaultFont (titleExtraHeight).boldened(), schemeTextBright);
    text.append (body + "\n", LookAndFeelQV::getDefaultFont (bodyExtraHeight), schemeText);
    return text;
}

juce::String ErrorMessageManager::makeReportText (const ErrorEntry& entry)
{
    if (entry.sourcePath.isEmpty())
        return entry.message;

    return entry.levelName + " [" + entry.sourcePath + "/" + entry.line + "] " + entry.message;
}
} // namespace qvf
