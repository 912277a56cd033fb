#include "qvf_plugin/xci/windows/manager/ListView.h"

#include "qvf_plugin/xci/focus/WindowFocus.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileListItem.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileTreeItem.h"

#include <utility>

namespace qvf
{
XciConfigurationManagerView::ListView::ListView (XciConfigurationManagerView* managerToUse, ConfigurationTarget* targetToShow)
    : View (managerToUse, targetToShow)
{
    tree.setLibrary (this, target);
    tree.setIndentSize (FolderTree::indent);
    tree.setRootItemVisible (false);

    addAndMakeVisible (fileList);
    addAndMakeVisible (tree);
    fileList.setModel (this);
    updateRowHeight();
    fileList.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);

    if (auto* first = tree.getItemOnRow (0))
        first->setSelected (true, true, juce::sendNotification);

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

XciConfigurationManagerView::ListView::~ListView()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    fileList.setModel (nullptr);
}

void XciConfigurationManagerView::ListView::updateRowHeight()
{
    fileList.setRowHeight (juce::jmax (1, int (manager->getRowHeight())));

    // The tree items read the height as the tree lays them out: lay them out again.
    if (auto* root = tree.getRootItem())
        root->treeHasChanged();
}

void XciConfigurationManagerView::ListView::paint (juce::Graphics& g)
{
    if (files.isEmpty())
    {
        g.setColour (schemeText);
        g.drawText (emptyFolderText, fileList.getBounds(), juce::Justification::centred, false);
    }

    const float x = float (tree.getRight() + 4);
    g.setColour (schemeBackground);
    g.drawLine (x, 0.0f, x, float (getHeight()), dividerThickness);
}

void XciConfigurationManagerView::ListView::paintOverChildren (juce::Graphics& g)
{
    auto* pane = getPaneWithTheKeys();

    // JUCE tells of a move of the keys only after a message, and the window may paint part of the
    // view before it (where a closed pop-up menu uncovered it, say): the ring of the pane that
    // took the keys is then drawn there alone, the rest of the old one stays on the screen.
    if (pane != paneAtLastFocusChange)
        paintedAnotherRing = true;

    if (pane == nullptr)
        return;

    constexpr float width = LookAndFeelQV::focusRingWidth;
    g.setColour (schemeTextBright);
    g.drawRoundedRectangle (pane->getBounds().toFloat().reduced (width * 0.5f), focusRingCornerSize, width);
}

juce::Component* XciConfigurationManagerView::ListView::getPaneWithTheKeys()
{
    for (auto* pane : { static_cast<juce::Component*> (&tree), static_cast<juce::Component*> (&fileList) })
        if (pane->hasKeyboardFocus (true))
            return pane;

    return nullptr;
}

void XciConfigurationManagerView::ListView::globalFocusChanged (juce::Component*)
{
    auto* pane = getPaneWithTheKeys();

    if (! std::exchange (paintedAnotherRing, false) && pane == paneAtLastFocusChange)
        return;

    paneAtLastFocusChange = pane;
    repaint();
}

void XciConfigurationManagerView::ListView::resized()
{
    const int w = getWidth(), h = getHeight();
    const int third = w / 3;

    tree.setBounds (0, 0, juce::jmax (5, third) - 5, h);
    fileList.setBounds (third + 5, 0, juce::jmax (0, w - (third + 5)), juce::jmax (0, h));
}

void XciConfigurationManagerView::ListView::showFolder (LibraryFile::Ptr folder)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const bool sameFolder = folder != nullptr && folder->isSameAs (currentFolder);

    // The folder read again may list other files before the selected ones: the selection follows
    // the files, not the row numbers, and a file that is gone takes its selection with it.
    LibraryFile::List selectedBefore;

    if (sameFolder)
        for (int i = 0; i < fileList.getNumSelectedRows(); ++i)
            if (auto file = getFile (fileList.getSelectedRow (i)))
                selectedBefore.add (file);

    View::showFolder (folder);
    files.clear();

    if (currentFolder != nullptr)
        currentFolder->getFiles (files, target->getExtension());

    juce::SparseSet<int> selectedNow;

    for (int row = 0; row < files.size(); ++row)
        for (auto* before : selectedBefore)
            if (files.getUnchecked (row)->isSameAs (before))
                selectedNow.addRange ({ row, row + 1 });

    fileList.updateContent();
    fileList.setSelectedRows (selectedNow, juce::dontSendNotification);

    auto* root = tree.getRootFileItem();

    if (root == nullptr || ! root->selectFolder (currentFolder))
        tree.clearSelectedItems();

    repaint();
}

void XciConfigurationManagerView::ListView::refresh()
{
    JUCE_ASSERT_MESSAGE_THREAD

    showFolder (currentFolder);
    tree.rebuild();
}

void XciConfigurationManagerView::ListView::showRenamed (const LibraryFile::Ptr& before, const LibraryFile::Ptr& after)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // A refresh keeps a selection only on what still exists, and the renamed node counts as new.
    if (before == nullptr || after == nullptr)
        return;

    if (before->isSameAs (currentFolder))
    {
        if (auto* root = tree.getRootFileItem())
            root->selectFolder (after);

        return;
    }

    for (int row = 0; row < files.size(); ++row)
    {
        if (files.getUnchecked (row)->isSameAs (after))
        {
            fileList.selectRow (row);
            return;
        }
    }
}

bool XciConfigurationManagerView::ListView::keyPressed (const juce::KeyPress& key)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (! LibraryFileOperations::isContextMenuKey (key))
        return false;

    // Asked only of the component that holds the keys, and the tree and list pass it on to here.
    if (fileList.hasKeyboardFocus (true))
        showSelectedRowsMenu();
    else if (tree.hasKeyboardFocus (true))
        tree.showSelectedFoldersMenu();

    return true;
}

bool XciConfigurationManagerView::ListView::showSelectedRowsMenu()
{
    const auto row = fileList.getLastRowSelected();

    if (row < 0)
        return false;

    fileList.scrollToEnsureRowIsOnscreen (row);
    auto* item = dynamic_cast<LibraryFileListItem*> (fileList.getComponentForRowNumber (row));

    if (item == nullptr)
        return false;

    item->showContextMenuAt (fileList.localAreaToGlobal (fileList.getRowPosition (row, true)));
    return true;
}

int XciConfigurationManagerView::ListView::getNumRows()
{
    return files.size();
}

void XciConfigurationManagerView::ListView::paintListBoxItem (int, juce::Graphics&, int, int, bool)
{
    // Every row is a component of its own.
}

juce::Component* XciConfigurationManagerView::ListView::refreshComponentForRow (int row, bool selected, juce::Component* existing)
{
    if (row >= files.size())
    {
        delete existing;
        return nullptr;
    }

    auto* item = dynamic_cast<LibraryFileListItem*> (existing);

    if (item == nullptr)
    {
        delete existing;
        item = new LibraryFileListItem (this);
    }

    item->setNode (files[row]);
    item->setSelected (selected);
    return item;
}

void XciConfigurationManagerView::ListView::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The keys move the selection from the row clicked, also once a pop-up menu or a dialog closes.
    WindowFocus::give (fileList);

    if (! e.mods.isPopupMenu())
        return;

    if (auto* item = dynamic_cast<LibraryFileListItem*> (fileList.getComponentForRowNumber (row)))
        item->showContextMenu();
}

void XciConfigurationManagerView::ListView::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    const auto file = getFile (row);

    if (file == nullptr)
        return;

    if (file->isFolder())
    {
        showFolder (file);
        fileList.deselectAllRows();
        return;
    }

    // A preset that cannot be read is a file from outside: tell the user rather than do nothing.
    const auto loaded = target->loadFile (file);

    if (loaded.failed())
        postError (loaded.getErrorMessage());
}

juce::var XciConfigurationManagerView::ListView::getDragSourceDescription (const juce::SparseSet<int>&)
{
    return LibraryFileTreeItem::dragDescription;
}
} // namespace qvf
