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

    // A folder's name has no extension: "Vol. 2" is all name.
    const auto initialName = node->isFolder() ? node->getFileName() : node->withExtension ({})->getFileName();
    dialog = qvf::XciPresetSaver::makeNameDialog (title, message, view, initialName);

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
