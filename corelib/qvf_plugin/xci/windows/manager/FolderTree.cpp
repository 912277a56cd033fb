#include "qvf_plugin/xci/windows/manager/FolderTree.h"

#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileTreeItem.h"

namespace qvf
{
/** The outline around the row of the folder a drag targets, in the tree's drag colour. */
class XciConfigurationManagerView::FolderTree::DropHighlight : public juce::Component
{
public:
    DropHighlight()
    {
        setAlwaysOnTop (true);
        setInterceptsMouseClicks (false, false);
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (findColour (juce::TreeView::dragAndDropIndicatorColourId, true));
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (1.0f), 3.0f, 2.0f);
    }
};

XciConfigurationManagerView::FolderTree::FolderTree()
    : juce::TreeView (juce::String())
{
    // Rows are never wider than what shows (see LibraryFileTreeItem::paintItem).
    getViewport()->setScrollBarsShown (true, false);
}

XciConfigurationManagerView::FolderTree::~FolderTree()
{
    hideDropTarget();
    setRootItem (nullptr);
    rootFileItem.reset();
}

void XciConfigurationManagerView::FolderTree::setLibrary (ListView* viewToUse, ConfigurationTarget* targetToShow)
{
    view = viewToUse;
    target = targetToShow;
    makeRootItem();
}

void XciConfigurationManagerView::FolderTree::makeRootItem()
{
    hideDropTarget();
    rootNode = target->getLibrary().get();
    setRootItem (nullptr);
    rootFileItem = std::make_unique<LibraryFileTreeItem> (rootNode, view);
    setRootItem (rootFileItem.get());
}

void XciConfigurationManagerView::FolderTree::rebuild()
{
    savedOpenness = getOpennessState (true);
    makeRootItem();

    if (savedOpenness != nullptr)
        restoreOpennessState (*savedOpenness, true);
}

bool XciConfigurationManagerView::FolderTree::showSelectedFoldersMenu()
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* selected = dynamic_cast<LibraryFileTreeItem*> (getSelectedItem (0));

    if (selected == nullptr)
        return false;

    // The tree places its rows after the message that changed them (a folder opened or the
    // library read again in it), and until then a row's place is an old one.
    const SafePointer<FolderTree> safeTree (this);
    const auto folder = selected->getNode();

    juce::MessageManager::callAsync ([safeTree, folder]
                                     {
        auto* tree = safeTree.getComponent();
        auto* item = tree != nullptr ? dynamic_cast<LibraryFileTreeItem*> (tree->getSelectedItem (0)) : nullptr;

        if (item == nullptr || ! item->getNode()->isSameAs (folder))
            return;

        tree->scrollToKeepItemVisible (item);
        // The row as it shows: the tree never scrolls sideways, so it ends where the view ends.
        const auto row = item->getItemPosition (true).withHeight (item->getItemHeight());
        item->showContextMenuAt (tree->localAreaToGlobal (row.getIntersection (tree->getLocalBounds()))); });

    return true;
}

XciConfigurationManagerView::LibraryFileTreeItem* XciConfigurationManagerView::FolderTree::getDropTargetAt (int y) const
{
    // Found by the rows' places, which hold whether or not the tree shows on the screen.
    for (int row = 0; row < getNumRowsInTree(); ++row)
        if (auto* item = dynamic_cast<LibraryFileTreeItem*> (getItemOnRow (row)))
            if (const auto place = item->getItemPosition (true); y >= place.getY() && y < place.getY() + item->getItemHeight())
                return item;

    return rootFileItem.get();
}

bool XciConfigurationManagerView::FolderTree::takesDrag (LibraryFileTreeItem& item, const juce::StringArray& files,
                                                         const SourceDetails& details)
{
    return files.isEmpty() ? item.isInterestedInDragSource (details) : item.isInterestedInFileDrag (files);
}

void XciConfigurationManagerView::FolderTree::dragOver (const juce::StringArray& files, const SourceDetails& details)
{
    // Up and down only: JUCE makes the rows' holder wider than the tree once deep folders are open
    // (their indent plus 50), and its scrolling near the right edge would move every row sideways.
    auto* rows = getViewport();
    rows->autoScroll (details.localPosition.x, details.localPosition.y, 20, 10);
    rows->setViewPosition (0, rows->getViewPositionY());
    auto* item = getDropTargetAt (details.localPosition.y);

    if (item == nullptr || item == rootFileItem.get() || ! takesDrag (*item, files, details))
    {
        hideDropTarget();
        return;
    }

    if (dropHighlight == nullptr)
    {
        dropHighlight = std::make_unique<DropHighlight>();
        addAndMakeVisible (*dropHighlight);
    }

    shownDropTarget = item;
    const auto row = item->getItemPosition (true).withHeight (item->getItemHeight());
    dropHighlight->setBounds (row.withRight (juce::jmin (row.getRight(), getViewport()->getViewWidth())));
}

void XciConfigurationManagerView::FolderTree::drop (const juce::StringArray& files, const SourceDetails& details)
{
    hideDropTarget();
    auto* item = getDropTargetAt (details.localPosition.y);

    if (item == nullptr || ! takesDrag (*item, files, details))
        return;

    // The drop may rebuild the tree, deleting the item: nothing of it is used afterwards.
    if (files.isEmpty())
        item->itemDropped (details, 0);
    else
        item->filesDropped (files, 0);
}

void XciConfigurationManagerView::FolderTree::hideDropTarget()
{
    dropHighlight.reset();
    shownDropTarget = nullptr;
}

bool XciConfigurationManagerView::FolderTree::isInterestedInFileDrag (const juce::StringArray&)
{
    return true; // each folder decides as the drag passes over it
}

void XciConfigurationManagerView::FolderTree::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    fileDragMove (files, x, y);
}

void XciConfigurationManagerView::FolderTree::fileDragMove (const juce::StringArray& files, int x, int y)
{
    dragOver (files, SourceDetails ({}, this, { x, y }));
}

void XciConfigurationManagerView::FolderTree::fileDragExit (const juce::StringArray&)
{
    hideDropTarget();
}

void XciConfigurationManagerView::FolderTree::filesDropped (const juce::StringArray& files, int x, int y)
{
    drop (files, SourceDetails ({}, this, { x, y }));
}

bool XciConfigurationManagerView::FolderTree::isInterestedInDragSource (const SourceDetails&)
{
    return true; // each folder decides as the drag passes over it
}

void XciConfigurationManagerView::FolderTree::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void XciConfigurationManagerView::FolderTree::itemDragMove (const SourceDetails& details)
{
    dragOver ({}, details);
}

void XciConfigurationManagerView::FolderTree::itemDragExit (const SourceDetails&)
{
    hideDropTarget();
}

void XciConfigurationManagerView::FolderTree::itemDropped (const SourceDetails& details)
{
    drop ({}, details);
}
} // namespace qvf
