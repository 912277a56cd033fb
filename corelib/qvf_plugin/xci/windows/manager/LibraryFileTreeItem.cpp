/*
 * Each tree item wraps one folder node and builds its children only when asked: opening the item
 * replaces its sub-items with fresh ones, one per sub-folder. Selecting an item makes the list
 * view show that folder. File drops and internal drags both end in startMove, which runs a
 * MoveToDestination and then hands it to the view. selectFolder walks down from the root, opening
 * items along the path, and ListView uses it to keep the tree's selection in step with the folder
 * it shows.
 */
#include "qvf_plugin/xci/windows/manager/LibraryFileTreeItem.h"

#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/presets/LibraryWalkLimit.h"
#include "qvf_plugin/xci/focus/WindowFocus.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/windows/manager/FolderTree.h"
#include "qvf_plugin/xci/windows/manager/ListView.h"
#include "qvf_plugin/xci/windows/manager/MoveToDestination.h"

#include <algorithm>

namespace qvf
{
XciConfigurationManagerView::LibraryFileTreeItem::LibraryFileTreeItem (LibraryFile::Ptr folder, ListView* owner)
    : LibraryFileOperations (std::move (folder), owner),
      listView (owner)
{
    jassert (node != nullptr && listView != nullptr); // an item always shows a folder of a view
}

XciConfigurationManagerView::LibraryFileTreeItem::~LibraryFileTreeItem() = default;

bool XciConfigurationManagerView::LibraryFileTreeItem::mightContainSubItems()
{
    // Asked at every paint: a folder past the bounds says no without listing, and without a log.
    if (! LibraryWalkLimit::isWithinDepth (*node))
        return false;

    // The whole list is read only to learn whether it is empty; the child items are made when the
    // folder opens.
    LibraryFile::List folders;
    node->getSubFolders (folders);
    return ! folders.isEmpty();
}

juce::String XciConfigurationManagerView::LibraryFileTreeItem::getUniqueName() const
{
    // JUCE keys saved openness by this name. It is the description, or the file name when the
    // description is empty.
    const auto description = node->getDescription();
    return description.isNotEmpty() ? description : node->getFileName();
}

void XciConfigurationManagerView::LibraryFileTreeItem::itemOpennessChanged (bool isNowOpen)
{
    // Closing keeps the old sub-items; only opening reads the folder again, so a reopen shows
    // folders made or removed meanwhile.
    if (! isNowOpen)
        return;

    // Both lists are cleared first, so opening an item again never adds duplicate children.
    subFolders.clear();
    clearSubItems();

    // A folder past the bounds shows no sub-folders.
    if (LibraryWalkLimit (treeWalkName).mayList (*node))
        node->getSubFolders (subFolders);

    // Each child shares this item's list view, so selecting any folder in the tree drives the same
    // list.
    for (auto* folder : subFolders)
        addSubItem (new LibraryFileTreeItem (folder, listView));
}

int XciConfigurationManagerView::LibraryFileTreeItem::getItemHeight() const
{
    // Rows take the manager's row height, the same value the list's rows are sized from.
    return int (listView->getManager()->getRowHeight());
}

void XciConfigurationManagerView::LibraryFileTreeItem::paintItem (juce::Graphics& g, int width, int height)
{
    if (isSelected())
        g.fillAll (schemeAccent);

    // The tree never scrolls sideways: the row is as wide as what shows of it.
    if (auto* tree = getOwnerView())
        width = juce::jmin (width, tree->getViewport()->getViewWidth() - getItemPosition (false).getX());

    g.setColour (schemeTextBright);
    g.setFont (nameFontHeight);
    // The ellipsis falls within the width left after the 5-pixel inset. For example, a row at x =
    // 30 in a 200-wide viewport is trimmed to 170 pixels, and its name gets 165.
    g.drawText (node->getName(), juce::Rectangle<int> (nameInset, 0, juce::jmax (0, width - nameInset), height),
                juce::Justification::centredLeft, true);
}

void XciConfigurationManagerView::LibraryFileTreeItem::itemClicked (const juce::MouseEvent& e)
{
    // The keys move the selection from the folder clicked, also once a pop-up menu or a dialog
    // closes.
    if (auto* tree = getOwnerView())
        WindowFocus::give (*tree);

    // Focus moves before any menu opens. Only a popup-menu click opens the context menu, at the
    // mouse position.
    if (e.mods.isPopupMenu())
        showContextMenu();
}

void XciConfigurationManagerView::LibraryFileTreeItem::itemSelectionChanged (bool isNowSelected)
{
    // Deselection does nothing here, so the list keeps its folder until another item is selected.
    if (isNowSelected)
        listView->showFolder (node);
}

juce::var XciConfigurationManagerView::LibraryFileTreeItem::getDragSourceDescription()
{
    // The list reports this same description for its drags, and the drop checks below compare
    // against it to tell the manager's own drags from others.
    return dragDescription;
}

LibraryFile::Ptr XciConfigurationManagerView::LibraryFileTreeItem::getDestinationFolder() const
{
    // A node that is not a folder drops into its parent, which is null when it has none;
    // acceptsDrops then refuses it.
    return node->isFolder() ? node : node->getParent();
}

bool XciConfigurationManagerView::LibraryFileTreeItem::acceptsDrops() const
{
    const auto destination = getDestinationFolder();
    return destination != nullptr && ! destination->isReadOnly();
}

bool XciConfigurationManagerView::LibraryFileTreeItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! acceptsDrops())
        return false;

    // Every dragged path must end in the target's extension, ignoring case, and one other file
    // refuses the whole drag. An empty list passes.
    const auto& extension = listView->getTarget()->getExtension();

    for (const auto& path : files)
        if (! path.endsWithIgnoreCase (extension))
            return false;

    return true;
}

void XciConfigurationManagerView::LibraryFileTreeItem::filesDropped (const juce::StringArray& files, int)
{
    LibraryFile::List nodes;

    // Desktop files are wrapped as disk nodes with no parent and are passed on with copy set to
    // true.
    for (const auto& path : files)
        nodes.add (new LibraryDiskFile (juce::File (path), nullptr));

    startMove (nodes, true);
}

bool XciConfigurationManagerView::LibraryFileTreeItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (! acceptsDrops() || details.description.toString() != dragDescription)
        return false;

    // A drag given up where it started, or over the folder it lies in or a folder inside the one
    // dragged, would move nothing here: the folder takes no such drop, and shows none coming.
    const auto nodes = getDraggedNodes (details.sourceComponent.get());
    const auto destination = getDestinationFolder();
    // An empty node list, from a source that is neither the list nor the tree, still counts as
    // interested. Otherwise, one dragged node that would really move in is enough.
    return nodes.isEmpty() || std::any_of (nodes.begin(), nodes.end(), [&] (const LibraryFile::Ptr& dragged)
                                           { return MoveToDestination::movesInto (dragged, destination); });
}

void XciConfigurationManagerView::LibraryFileTreeItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    if (details.description.toString() != dragDescription)
        return;

    // Internal drags pass copy as false, unlike file drops from the desktop.
    startMove (getDraggedNodes (details.sourceComponent.get()), false);
}

LibraryFile::List XciConfigurationManagerView::LibraryFileTreeItem::getDraggedNodes (juce::Component* source)
{
    LibraryFile::List nodes;

    if (auto* list = dynamic_cast<juce::ListBox*> (source))
    {
        if (auto* model = dynamic_cast<ListView*> (list->getModel()))
        {
            // Rows are read from the list box's selection at drop time, and rows the model has no
            // file for are skipped.
            const auto rows = list->getSelectedRows();

            for (int i = 0; i < rows.size(); ++i)
                if (auto file = model->getFile (rows[i]))
                    nodes.add (file);
        }
    }
    else if (auto* tree = dynamic_cast<FolderTree*> (source))
    {
        // From the tree, every selected item adds its node, whichever folder it lies in.
        for (int i = 0; i < tree->getNumSelectedItems(); ++i)
            if (auto* item = dynamic_cast<LibraryFileTreeItem*> (tree->getSelectedItem (i)))
                nodes.add (item->getNode());
    }

    return nodes;
}

void XciConfigurationManagerView::LibraryFileTreeItem::startMove (const LibraryFile::List& nodes, bool copy)
{
    // The move may refresh the view, which rebuilds the tree and deletes this item: nothing of
    // this object is used after run.
    auto* viewToUse = listView;
    // The destination is read here, while this item is certain to exist.
    auto operation = std::make_unique<MoveToDestination> (viewToUse, getDestinationFolder(), copy);
    operation->setSources (nodes);
    operation->run();
    viewToUse->addOperation (operation.release());
}

bool XciConfigurationManagerView::LibraryFileTreeItem::selectFolder (const LibraryFile::Ptr& folder)
{
    if (folder == nullptr)
        return false;

    // A match selects this item alone and notifies, which makes the list show the folder through
    // itemSelectionChanged.
    if (node->isSameAs (folder))
    {
        setSelected (true, true, juce::sendNotification);
        return true;
    }

    // Branches that cannot hold the folder, or that lie past the walk's bounds, are cut before
    // anything is opened.
    if (! folder->isSameOrInside (node) || ! LibraryWalkLimit (selectionWalkName).mayEnter (*node))
        return false;

    // Opening lists the sub-folders anew, so the search goes down through freshly built children.
    setOpen (true);

    for (int i = 0; i < getNumSubItems(); ++i)
        if (auto* item = dynamic_cast<LibraryFileTreeItem*> (getSubItem (i)))
            if (item->selectFolder (folder))
                return true;

    // Reached when the folder lies inside this node but no child leads to it; this item is left
    // open.
    return false;
}
} // namespace qvf
