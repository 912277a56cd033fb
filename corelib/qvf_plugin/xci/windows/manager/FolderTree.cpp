#include "qvf_plugin/xci/windows/manager/FolderTree.h"

#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/xci/windows/manager/LibraryFileTreeItem.h"

namespace qvf
{
XciConfigurationManagerView::FolderTree::FolderTree()
    : juce::TreeView (juce::String())
{
}

XciConfigurationManagerView::FolderTree::~FolderTree()
{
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
} // namespace qvf
