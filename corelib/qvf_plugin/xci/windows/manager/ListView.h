#pragma once

#include "qvf_plugin/xci/windows/manager/FolderTree.h"
#include "qvf_plugin/xci/windows/manager/View.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The manager's view: the folder tree on the left, the presets of the selected folder on the
    right ("Empty Folder" when it holds none). A double-click loads a preset into the target and
    leaves the window open. The pane that holds the keyboard focus shows it with a ring round its
    edge, as a dialog button that holds it does. Owned by the manager widget. Message thread only.
*/
class XciConfigurationManagerView::ListView : public View,
                                              public juce::ListBoxModel,
                                              private juce::FocusChangeListener
{
public:
    static constexpr const char* emptyFolderText = "Empty Folder";
    /** Between the tree and the list. */
    static constexpr int gap = 10;
    static constexpr float dividerThickness = 2.0f;
    /** The corners of the ring round the pane that holds the keys, as a focused button's. */
    static constexpr float focusRingCornerSize = 3.0f;

    ListView (XciConfigurationManagerView* manager, ConfigurationTarget* target);
    ~ListView() override;

    void paint (juce::Graphics& g) override;
    /** The ring round the pane that holds the keys, in the scheme's bright text colour, over what
        the pane draws. */
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** Shift+F10 in the tree or the list opens the context menu of its selected folder or row,
        below that item, as a pop-up-menu click on it does; with nothing selected nothing opens. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Lists the folder's presets. Shown again (a refresh), the files selected stay selected
        while it still holds them, wherever they now lie; another folder shows none selected. */
    void showFolder (LibraryFile::Ptr folder) override;
    void refresh() override;
    void showRenamed (const LibraryFile::Ptr& before, const LibraryFile::Ptr& after) override;

    /** Applies the manager's row height to the list; the tree reads it as it lays out. */
    void updateRowHeight();

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    /** The file of a row, or null. */
    LibraryFile::Ptr getFile (int row) const { return files[row]; }
    const LibraryFile::List& getFiles() const noexcept { return files; }

    FolderTree& getTree() noexcept { return tree; }
    juce::ListBox& getList() noexcept { return fileList; }

private:
    /** The tree or the list, whichever holds the keyboard focus (itself or inside it); else null. */
    juce::Component* getPaneWithTheKeys();

    /** Opens the context menu of the list's selected row below it, scrolled into view; false
        when none is selected. */
    bool showSelectedRowsMenu();

    /** Redraws the ring, whole, when the keys moved to another pane or out of both since the last
        change JUCE told of, or when a paint since then drew the ring of another pane. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    FolderTree tree;
    juce::ListBox fileList;
    LibraryFile::List files;
    /** The pane that held the keys at the last focus change JUCE told of. */
    juce::Component* paneAtLastFocusChange = nullptr;
    /** Whether a paint since then found another pane holding the keys, and drew its ring perhaps
        only in part. */
    bool paintedAnotherRing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListView)
};
} // namespace qvf
