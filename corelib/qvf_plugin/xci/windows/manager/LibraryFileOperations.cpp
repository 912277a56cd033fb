/*
 * Builds the context menu that tree folders and list rows share, and carries out the item the user
 * picks. showMenu opens the menu without blocking, for the stored node. Its callback captures that
 * node and a safe pointer to the view, so performMenuItem runs only while the view still exists.
 * Rename and New Folder are handed to the view as operations; Move to Trash and Refresh make the
 * view read the library again.
 */
#include "qvf_plugin/xci/windows/manager/LibraryFileOperations.h"

#include "qvf_core/DesktopOpener.h"
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/xci/windows/manager/NewFolder.h"
#include "qvf_plugin/xci/windows/manager/Rename.h"
#include "qvf_plugin/xci/windows/manager/View.h"

namespace qvf
{
XciConfigurationManagerView::LibraryFileOperations::LibraryFileOperations (LibraryFile::Ptr nodeToOperateOn, View* owningView)
    : node (std::move (nodeToOperateOn)),
      view (owningView)
{
}

XciConfigurationManagerView::LibraryFileOperations::~LibraryFileOperations() = default;

juce::PopupMenu XciConfigurationManagerView::LibraryFileOperations::buildContextMenu (LibraryFile& nodeClicked)
{
    // Rename and Move to Trash need a node that is neither a root nor read-only, and New Folder
    // only needs a writable one. Show in Finder and Refresh are enabled for every node.
    const bool readOnly = nodeClicked.isReadOnly();
    const bool topLevel = nodeClicked.isTopLevel();

    juce::PopupMenu menu;
    menu.addItem (renameId, "Rename", ! topLevel && ! readOnly);
    menu.addItem (newFolderId, "New Folder", ! readOnly);
    menu.addSeparator();
    menu.addItem (moveToTrashId, "Move to Trash", ! topLevel && ! readOnly);
    menu.addSeparator();
    menu.addItem (showInFinderId, "Show in Finder");
    menu.addItem (refreshId, "Refresh");
    return menu;
}

void XciConfigurationManagerView::LibraryFileOperations::showContextMenu()
{
    showMenu (juce::PopupMenu::Options().withMousePosition());
}

void XciConfigurationManagerView::LibraryFileOperations::showContextMenuAt (juce::Rectangle<int> screenArea)
{
    showMenu (juce::PopupMenu::Options().withTargetScreenArea (screenArea));
}

bool XciConfigurationManagerView::LibraryFileOperations::isContextMenuKey (const juce::KeyPress& key)
{
    return key == juce::KeyPress (juce::KeyPress::F10Key, juce::ModifierKeys::shiftModifier, 0);
}

void XciConfigurationManagerView::LibraryFileOperations::showMenu (const juce::PopupMenu::Options& options)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (node == nullptr || view == nullptr)
        return;

    // The item that opened the menu may be rebuilt by a refresh before the choice arrives, so the
    // callback holds the node and watches the view, not this object.
    const juce::Component::SafePointer<View> safeView (view);
    const auto nodeClicked = node;

    buildContextMenu (*node).showMenuAsync (options,
                                            [safeView, nodeClicked] (int itemId)
                                            {
                                                if (auto* v = safeView.getComponent())
                                                    performMenuItem (itemId, *v, nodeClicked);
                                            });
}

void XciConfigurationManagerView::LibraryFileOperations::performMenuItem (int itemId, View& view, const LibraryFile::Ptr& node)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (node == nullptr)
        return;

    switch (itemId)
    {
        case renameId:
            // The view receives each new operation together with the clicked node. Rename and New
            // Folder both follow this path.
            view.addOperation (new Rename (&view, node));
            break;

        case newFolderId:
            view.addOperation (new NewFolder (&view, node));
            break;

        case moveToTrashId:
            // The library is read again whether or not the erase failed, so the view shows the
            // library as it now stands.
            if (const auto erased = node->erase(); erased.failed())
                view.postError (erased.getErrorMessage());

            view.libraryWasChanged();
            break;

        case showInFinderId:
            // Only nodes backed by a disk file can be revealed; any other node posts
            // notOnDiskMessage instead.
            if (auto* disk = dynamic_cast<LibraryDiskFile*> (node.get()))
                DesktopOpener::showInFileBrowser (disk->getFile());
            else
                view.postError (notOnDiskMessage);

            break;

        case refreshId:
            view.libraryWasChanged();
            break;

        // Zero, from a dismissed menu, and any unknown id end here and do nothing.
        default:
            break;
    }
}
} // namespace qvf
