#pragma once

#include "qvf_plugin/presets/LibraryFile.h"
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

namespace qvf
{
/** What a folder of the manager's tree and a row of its list share: their node, their view and
    the context menu of file operations on that node (Rename, New Folder, Move to Trash, Show in
    Finder, Refresh).

    The menu opens without blocking; the chosen item is carried out by performMenuItem, which
    works on the node and view the menu was opened for, also when the tree or list was rebuilt
    meanwhile, and does nothing once the view is gone. Message thread only.
*/
class XciConfigurationManagerView::LibraryFileOperations
{
public:
    enum MenuIds
    {
        renameId = 3,
        newFolderId = 4,
        moveToTrashId = 5,
        showInFinderId = 8,
        refreshId = 9
    };

    static constexpr const char* notOnDiskMessage = "This isn't a real disk file so you can't reveal it in the finder/explorer";

    LibraryFileOperations (LibraryFile::Ptr node, View* view);
    virtual ~LibraryFileOperations();

    /** Opens the context menu at the mouse position. */
    void showContextMenu();

    /** Opens the context menu below the area (in screen coordinates), the place of the item it
        belongs to: where the keyboard opens it. */
    void showContextMenuAt (juce::Rectangle<int> screenArea);

    /** Whether the key asks for the context menu of the selected item: Shift+F10. (JUCE reports
        no press of the Menu key on Linux, so that key cannot be heard.) */
    static bool isContextMenuKey (const juce::KeyPress& key);

    /** The context menu for a node: what may change it is disabled for a root or a read-only node. */
    static juce::PopupMenu buildContextMenu (LibraryFile& node);

    /** Carries out the chosen item of a node's context menu; 0 (dismissed) does nothing. */
    static void performMenuItem (int itemId, View& view, const LibraryFile::Ptr& node);

    const LibraryFile::Ptr& getNode() const noexcept { return node; }
    View* getView() const noexcept { return view; }

protected:
    LibraryFile::Ptr node;
    View* view;

private:
    void showMenu (const juce::PopupMenu::Options& options);

    JUCE_DECLARE_NON_COPYABLE (LibraryFileOperations)
};
} // namespace qvf
