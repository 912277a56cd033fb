/*
 * Creates the named folder inside the clicked folder, or beside the clicked preset in its folder,
 * then has the library read again.
 */
#include "qvf_plugin/xci/windows/manager/NewFolder.h"

#include "qvf_plugin/xci/windows/manager/View.h"

namespace qvf
{
XciConfigurationManagerView::NewFolder::NewFolder (View* viewToRefresh, LibraryFile::Ptr nodeClicked)
    : NameOperation (viewToRefresh, std::move (nodeClicked), title, message)
{
}

void XciConfigurationManagerView::NewFolder::apply (const juce::String& name)
{
    const auto parent = node->isFolder() ? node : node->getParent();
    const auto folder = parent != nullptr ? parent->getChild (name) : nullptr;

    // With no parent, or a name the parent gives no child for, nothing is created and no error is
    // posted.
    if (folder != nullptr)
    {
        const auto created = folder->create();

        if (created.failed())
            view->postError (failedMessage + created.getErrorMessage());
    }

    // Reread even after a failure or a refusal.
    view->libraryWasChanged();
}
} // namespace qvf
