#pragma once

#include "qvf_plugin/presets/LibraryFile.h"
#include "qvf_plugin/xci/dialogs/GenericDialog.h"
#include "qvf_plugin/xci/windows/manager/PendingOperation.h"

#include <memory>

namespace qvf
{
/** What Rename and New Folder share: a name dialog over the editor, holding the node's name
    (nameOf), whose "Ok" hands the typed name, without leading or trailing white space, to apply.
    A name empty after that is refused with an error and changes nothing; "Cancel" changes
    nothing. Either way the operation is finished.

    When no editor can be found from the view the dialog cannot be shown: the operation is
    finished at once and the failure logged. Message thread only.
*/
class XciConfigurationManagerView::NameOperation : public PendingOperation
{
public:
    static constexpr const char* emptyNameMessage = "Please enter a name.";
    static constexpr const char* noEditorMessage = "The name dialog could not be shown: no editor was found.";

    NameOperation (View* view, LibraryFile::Ptr node, const juce::String& title, const juce::String& message);
    ~NameOperation() override;

    /** Acts on the dialog's answer: 0 is "Ok", anything else cancels. */
    void dialogResult (int buttonIndex);

    /** The name a node has for the user: a folder's whole file name, a preset's name as the list
        shows it (its file name without the extension, dots before it and all). */
    static juce::String nameOf (const LibraryFile& node);

    GenericDialog* getDialog() const noexcept { return dialog.get(); }
    const LibraryFile::Ptr& getNode() const noexcept { return node; }

protected:
    /** Carries the operation out with a trimmed name that is not empty. */
    virtual void apply (const juce::String& name) = 0;

    LibraryFile::Ptr node;
    /** The node's name, which the dialog starts with. */
    juce::String offeredName;
    std::unique_ptr<GenericDialog> dialog;

private:
    JUCE_DECLARE_NON_COPYABLE (NameOperation)
};
} // namespace qvf
