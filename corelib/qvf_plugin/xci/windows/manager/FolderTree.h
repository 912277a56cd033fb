#pragma once

#include "qvf_plugin/presets/LibraryFile.h"
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qvf
{
/** The manager's folder tree: the library's roots and their sub-folders, the super root being the
    hidden root item. rebuild reads the library again and keeps the open folders and the selected
    one. Owned by its view. Message thread only.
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
    const LibraryFile::Ptr& getRootNode() const noexcept { return rootNode; }

private:
    void makeRootItem();

    std::unique_ptr<LibraryFileTreeItem> rootFileItem;
    std::unique_ptr<juce::XmlElement> savedOpenness;
    LibraryFile::Ptr rootNode;
    ListView* view = nullptr;
    ConfigurationTarget* target = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FolderTree)
};
} // namespace qvf
