#include "qvf_plugin/xci/windows/manager/NameOperation.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/xci/windows/XciPresetSaver.h"
#include "qvf_plugin/xci/windows/manager/View.h"

namespace qvf
{
XciConfigurationManagerView::NameOperation::NameOperation (View* viewToRefresh,
                                                           LibraryFile::Ptr nodeToChange,
                                                           const juce::String& title,
                                                           const juce::String& message)
    : PendingOperation (viewToRefresh),
      node (std::move (nodeToChange))
{
    jassert (node != nullptr); // a context menu always belongs to a node

    offeredName = nameOf (*node);
    dialog = qvf::XciPresetSaver::makeNameDialog (title, message, view, offeredName);

    if (dialog->getParentComponent() == nullptr)
    {
        // Nobody could ever answer: end here instead of waiting for ever.
        markFinished();
        QVF_LOG_MESSAGE (LogLevel::error, noEditorMessage, {});
        return;
    }

    dialog->onButton = [this] (int buttonIndex)
    { dialogResult (buttonIndex); };
}

XciConfigurationManagerView::NameOperation::~NameOperation() = default;

juce::String XciConfigurationManagerView::NameOperation::nameOf (const LibraryFile& node)
{
    // A folder's name has no extension: "Vol. 2" is all name. A preset's is the one its row
    // shows, whatever dots it holds ("." for "..preset"): taking the extension off its path
    // instead named "..preset" after the folder that holds it.
    return node.isFolder() ? node.getFileName() : node.getName();
}

void XciConfigurationManagerView::NameOperation::dialogResult (int buttonIndex)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (finished)
        return;

    markFinished();

    if (buttonIndex != 0)
        return;

    auto* field = dialog != nullptr ? qvf::XciPresetSaver::getNameEditor (*dialog) : nullptr;
    // Spaces around a name would make a second node that looks the same as the first.
    const auto name = field != nullptr ? field->getText().trim() : juce::String();

    if (name.isEmpty())
    {
        view->postError (emptyNameMessage);
        return;
    }

    apply (name);
}
} // namespace qvf
