#pragma once

#include "qvf_plugin/presets/LibraryFile.h"
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvf
{
/** The manager's folder tree: the library's roots and their sub-folders, the super root being the
    hidden root item. rebuild reads the library again and keeps the open folders and the selected
    one. It never scrolls sideways: each row fits the visible width or ends in an ellipsis.

    A drag over the tree targets the folder under the pointer, open or closed, wherever in its row
    the pointer is (the folders keep their name order, so there is no place between two of them to
    drop at); below the last row it targets the hidden root item, which takes no drop.

    Owned by its view. Message thread only.
*/
class XciConfigurationManagerView::FolderTree : public juce::TreeView
{
public:
    static constexpr int indent = 10;

    FolderTree();
    ~FolderTree() override;

    /** Shows the target's library, anew. */
    void setLibrary (ListView* view, ConfigurationTarget* target);

    /** Reads the library again: keeps the openness and the selection where they still exist. */
    void rebuild();

    LibraryFileTreeItem* getRootFileItem() const noexcept { return rootFileItem.get(); }

    /** Opens the context menu of the selected folder below its row, scrolled into view, once the
        tree has placed its rows (after this message); false when none is selected. */
    bool showSelectedFoldersMenu();

    /** The item a drag at this height (in the tree's coordinates) targets. */
    LibraryFileTreeItem* getDropTargetAt (int y) const;

    /** The item the drag under way is shown to target; none when no drag is over the tree or its
        target takes no drop. */
    LibraryFileTreeItem* getShownDropTarget() const noexcept { return shownDropTarget; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    const LibraryFile::Ptr& getRootNode() const noexcept { return rootNode; }

private:
    class DropHighlight;

    void makeRootItem();

    /** Whether the item takes this drag: preset files when there are files, else the source. */
    static bool takesDrag (LibraryFileTreeItem& item, const juce::StringArray& files, const SourceDetails& details);

    /** Follows a drag over the tree: scrolls near the top and bottom edges (never sideways) and
        outlines the folder it targets. */
    void dragOver (const juce::StringArray& files, const SourceDetails& details);
    void drop (const juce::StringArray& files, const SourceDetails& details);
    void hideDropTarget();

    std::unique_ptr<LibraryFileTreeItem> rootFileItem;
    std::unique_ptr<juce::XmlElement> savedOpenness;
    LibraryFile::Ptr rootNode;
    ListView* view = nullptr;
    ConfigurationTarget* target = nullptr;
    std::unique_ptr<juce::Component> dropHighlight;
    LibraryFileTreeItem* shownDropTarget = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FolderTree)
};
} // namespace qvf
