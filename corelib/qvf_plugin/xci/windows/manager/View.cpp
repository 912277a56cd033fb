/*
 * Holds what the concrete views share: the folder shown, the pending operations they own, and a
 * trigger on the target that calls refresh. Errors go up to the manager and library changes to the
 * target.
 */
#include "qvf_plugin/xci/windows/manager/View.h"

namespace qvf
{
XciConfigurationManagerView::View::View (XciConfigurationManagerView* managerToUse, ConfigurationTarget* targetToShow)
    : manager (managerToUse),
      target (targetToShow),
      refreshTrigger (targetToShow, [this]
                      { refresh(); })
{
    jassert (manager != nullptr && target != nullptr); // a view always shows a target for a manager
}

XciConfigurationManagerView::View::~View()
{
    // Pending operations close their dialogs without an answer.
    pendingOperations.clear();
}

void XciConfigurationManagerView::View::showFolder (LibraryFile::Ptr folder)
{
    currentFolder = std::move (folder);
}

void XciConfigurationManagerView::View::libraryWasChanged()
{
    JUCE_ASSERT_MESSAGE_THREAD
    target->refresh();
}

void XciConfigurationManagerView::View::addOperation (PendingOperation* operation)
{
    // Walks from the end so that removing an index does not shift the ones still to visit;
    // removing an entry deletes the operation it owns.
    JUCE_ASSERT_MESSAGE_THREAD

    for (int i = pendingOperations.size(); --i >= 0;)
        if (pendingOperations.getUnchecked (i)->isFinished())
            pendingOperations.remove (i);

    pendingOperations.add (operation);
}

void XciConfigurationManagerView::View::postError (const juce::String& text)
{
    manager->postError (text);
}
} // namespace qvf
