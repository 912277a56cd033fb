#include "qvf_plugin/xci/windows/manager/Rename.h"

#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/xci/windows/manager/View.h"

namespace qvf
{
XciConfigurationManagerView::Rename::Rename (View* viewToRefresh, LibraryFile::Ptr nodeToRename)
    : NameOperation (viewToRefresh, std::move (nodeToRename), title, message)
{
}

void XciConfigurationManagerView::Rename::apply (const juce::String& name)
{
    const auto parent = node->getParent();

    // The name offered may be one the library would refuse as new ("." for "..preset").
    if (parent == nullptr || name == offeredName)
        return;

    auto renamed = parent->getChild (name);

    if (renamed != nullptr && ! node->isFolder())
        renamed = view->getTarget()->withPresetExtension (renamed);

    if (renamed == nullptr || renamed->isSameAs (node))
        return;

    // A move replaces whatever it lands on: a rename must never lose another preset or folder.
    if (renamed->exists())
    {
        view->postError (LibraryDiskFile::alreadyExistsMessage);
        return;
    }

    const auto moved = node->moveTo (renamed);

    if (moved.failed())
        view->postError (moved.getErrorMessage());

    view->libraryWasChanged();

    if (moved.wasOk())
        view->showRenamed (node, renamed);
}
} // namespace qvf
