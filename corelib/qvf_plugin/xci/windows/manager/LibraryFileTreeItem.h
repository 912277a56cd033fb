#pragma once

#include "qvf_plugin/xci/windows/manager/LibraryFileOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** One folder of the manager's tree (the library's super root is the hidden root item), its name
    ending in an ellipsis when it does not fit. Opening it lists its sub-folders anew (none past the
    bounds of LibraryWalkLimit); selecting it shows its presets in the list. It is a drop target:
    nodes dragged inside the editor are moved into its folder (copied, when they lie in a
    read-only place such as the factory library), preset files from the desktop are copied there. It takes no drag that would move nothing into it (a folder or row dropped back
    where it lies, a folder dropped into itself), so that such a drag, given up, does nothing.

    Owned by its parent item (the root item by the tree). Message thread only.
*/
class XciConfigurationManagerView::LibraryFileTreeItem : public juce::TreeViewItem,
                                                         public LibraryFileOperations
{
public:
    /** The description of every drag the manager starts. */
    static constexpr const char* dragDescription = "FileItem";
    static constexpr float nameFontHeight = 12.0f;
    static constexpr int nameInset = 5;

    /** How the log names these walks when the library's bounds cut them. */
    static constexpr const char* treeWalkName = "the preset manager's folder tree";
    static constexpr const char* selectionWalkName = "the preset manager's folder selection";

    LibraryFileTreeItem (LibraryFile::Ptr folder, ListView* view);
    ~LibraryFileTreeItem() override;

    bool mightContainSubItems() override;
    juce::String getUniqueName() const override;
    void itemOpennessChanged (bool isNowOpen) override;
    int getItemHeight() const override;
    void paintItem (juce::Graphics& g, int width, int height) override;
    void itemClicked (const juce::MouseEvent& e) override;
    void itemSelectionChanged (bool isNowSelected) override;
    juce::var getDragSourceDescription() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int insertIndex) override;
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override;
    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int insertIndex) override;

    /** Selects the item showing the folder, opening the items on the way to it; false when no
        item below this one (or this one) shows it. */
    bool selectFolder (const LibraryFile::Ptr& folder);

    /** The folder that receives a drop: the node when it is a folder, else its parent. */
    LibraryFile::Ptr getDestinationFolder() const;

    /** The nodes a drag from the component carries: the selected rows of the manager's list, or
        the selected folders of its tree; none from anything else. */
    static LibraryFile::List getDraggedNodes (juce::Component* source);

private:
    /** Whether a drop may land here at all. */
    bool acceptsDrops() const;
    void startMove (const LibraryFile::List& nodes, bool copy);

    ListView* listView;
    LibraryFile::List subFolders;

    JUCE_DECLARE_NON_COPYABLE (LibraryFileTreeItem)
};
} // namespace qvf
