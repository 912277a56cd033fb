/*
 * Runs a move or copy over the sources from the last to the first, and asks about each name clash
 * in a dialog. run works until it must ask, then returns with the operation unfinished. The
 * dialog's answer sets action and calls run again, which meets the same source once more, because
 * a source is removed only once it is handled. action carries the answer between calls: replace
 * and skip cover one clash and fall back to ask, while the All answers stay. Each way out of run
 * tells the view that the library changed.
 */
#include "qvf_plugin/xci/windows/manager/MoveToDestination.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/windows/manager/View.h"

namespace qvf
{
XciConfigurationManagerView::MoveToDestination::MoveToDestination (View* viewToRefresh,
                                                                   const LibraryFile::Ptr& destinationFolder,
                                                                   bool copyNodes)
    : PendingOperation (viewToRefresh),
      copy (copyNodes),
      destination (destinationFolder)
{
    // A refused destination leaves action at abort, so run's first pass breaks out and only marks
    // the operation finished.
    if (destination == nullptr)
    {
        QVF_LOG_MESSAGE (LogLevel::error, noDestinationMessage, {});
        action = abort;
    }
    else if (destination->isReadOnly())
    {
        view->postError (juce::String (readOnlyDestinationMessage).replace ("%s", destination->getName()) + " "
                         + destination->describeReadOnly());
        action = abort;
    }
}

XciConfigurationManagerView::MoveToDestination::~MoveToDestination() = default;

void XciConfigurationManagerView::MoveToDestination::run()
{
    JUCE_ASSERT_MESSAGE_THREAD

    while (! sources.isEmpty())
    {
        if (action == abort)
            break;

        // The source stays in the list until it is handled, so a run resumed after the dialog
        // starts on it again.
        const auto source = sources.getLast();

        // A move that would not change where the node lies is dropped without a word; a copy skips
        // this test, and a null source goes on to check, which reports it.
        if (! copy && source != nullptr && ! movesInto (source, destination))
        {
            sources.removeLast();
            continue;
        }

        const auto targetNode = source != nullptr ? destination->getChild (source->getFileName()) : nullptr;
        // A clash needs the node of that name to exist in the destination already, not just to be
        // nameable.
        const bool clash = targetNode != nullptr && targetNode->exists();

        // skip passes over this one clash and goes back to asking; skipAll passes over every clash
        // that follows.
        if (clash && (action == skip || action == skipAll))
        {
            if (action == skip)
                action = ask;

            sources.removeLast();
            continue;
        }

        // Checked before any question, so an impossible node is refused without asking.
        auto error = check (source, targetNode);

        if (error.isEmpty() && clash && action == ask)
        {
            displayOverwriteActionDialog (! copy && copiesOut (*source) && source->isFolder() && targetNode->isFolder());

            // The dialog is up and waits for overwriteAnswer to call run again. When it could not
            // be shown it has already finished the operation, so the loop ends.
            if (! finished)
            {
                view->libraryWasChanged();
                return;
            }

            break;
        }

        if (error.isEmpty())
        {
            const auto done = carryOut (source, targetNode);

            if (done.failed())
                error = done.getErrorMessage();
        }

        // The first failure aborts the rest, and what was done before stays done.
        if (error.isNotEmpty())
        {
            view->postError (juce::String (failedMessage).replace ("%s", error));
            action = abort;
            // What was moved before is gone from where the view last saw it.
            break;
        }

        // A single replace covers only this clash; replaceAll stays in force for the rest.
        if (action == replace)
            action = ask;

        sources.removeLast();
    }

    markFinished();
    view->libraryWasChanged();
}

// False for a null node or folder. For node /A/B: folder /A gives false as its parent is /A,
// folder /A/B/C gives false as it lies inside the node, and folder /D gives true.
bool XciConfigurationManagerView::MoveToDestination::movesInto (const LibraryFile::Ptr& node, const LibraryFile::Ptr& folder)
{
    if (node == nullptr || folder == nullptr)
        return false;

    const auto parent = node->getParent();
    return ! folder->isSameOrInside (node) && ! (parent != nullptr && parent->isSameAs (folder));
}

juce::String XciConfigurationManagerView::MoveToDestination::check (const LibraryFile::Ptr& source,
                                                                    const LibraryFile::Ptr& targetNode) const
{
    if (source == nullptr || targetNode == nullptr)
        return missingNodeMessage;

    // A copy from the desktop is refused only when the source is the target itself.
    if (copy)
        return source->isSameAs (targetNode) ? juce::String (sameFileMessage) : juce::String();

    if (source->isTopLevel())
        return LibraryFile::topLevelMoveMessage;

    // A read-only source is copied out, so copyTo's own check with the target's extension decides;
    // a plain move has nothing more to check.
    return copiesOut (*source) ? source->checkCopyTo (targetNode, view->getTarget()->getExtension()) : juce::String();
}

juce::Result XciConfigurationManagerView::MoveToDestination::carryOut (const LibraryFile::Ptr& source,
                                                                       const LibraryFile::Ptr& targetNode)
{
    if (! copy)
        return copiesOut (*source) ? source->copyTo (targetNode, view->getTarget()->getExtension()) : source->moveTo (targetNode);

    // From the desktop only a preset file's text is taken, never a folder.
    juce::String text;
    const auto read = source->read (text);
    return read.failed() ? read : targetNode->write (text);
}

void XciConfigurationManagerView::MoveToDestination::displayOverwriteActionDialog (bool merge)
{
    dialog = std::make_unique<GenericDialog>();

    // Buttons are added in Action order, so a button's index is its Action. Only the first, Abort,
    // gets Escape, since getNumButtons equals abort only before any button is added.
    for (const auto* text : { "Abort", "Replace", "Replace All", "Skip", "Skip All" })
        dialog->addButton (text, dialog->getNumButtons() == abort ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());

    if (! dialog->attachToEditor (view))
    {
        // Nobody could ever answer: end here instead of waiting for ever.
        QVF_LOG_MESSAGE (LogLevel::error, noEditorMessage, {});
        action = abort;
        markFinished();
        return;
    }

    juce::AttributedString text;
    text.append (merge ? mergeQuestion : overwriteQuestion, schemeTextBright);
    dialog->setText (text);
    dialog->onButton = [this] (int buttonIndex)
    { overwriteAnswer (buttonIndex); };
}

void XciConfigurationManagerView::MoveToDestination::overwriteAnswer (int buttonIndex)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (finished)
        return;

    // Indices 0 to 4 map onto abort to skipAll; any other index, such as 5 or -1, aborts.
    action = juce::isPositiveAndBelow (buttonIndex, int (ask)) ? buttonIndex : int (abort);
    run();
}
} // namespace qvf
