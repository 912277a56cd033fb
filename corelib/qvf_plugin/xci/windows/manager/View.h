#pragma once

#include "qvf_plugin/presets/ConfigurationTarget.h"
#include "qvf_plugin/xci/windows/manager/PendingOperation.h"
#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The browsing part of the library manager: shows one folder of the target's library and owns
    the file operations started from it that still wait for an answer. Reads the library again
    whenever the target says it may have changed.

    Owned by the manager widget. Message thread only.
*/
class XciConfigurationManagerView::View : public juce::Component
{
public:
    View (XciConfigurationManagerView* manager, ConfigurationTarget* target);
    ~View() override;

    /** Makes the folder the one shown. */
    virtual void showFolder (LibraryFile::Ptr folder);

    /** Reads the library again, keeping what the user opened and selected where it still exists. */
    virtual void refresh() = 0;

    /** After the node was renamed here and the library read again: the renamed node is the one
        selected where the old one was, the shown folder in the tree or a row of the list. */
    virtual void showRenamed (const LibraryFile::Ptr& before, const LibraryFile::Ptr& after) = 0;

    /** After a file operation: tells the target that its library changed, so that every view of
        it (this one included, through the refresh trigger) reads it again and next and previous
        see the change. */
    void libraryWasChanged();

    /** Takes over an operation just started: first destroys every finished one. */
    void addOperation (PendingOperation* operation);

    /** Reports an error to the user through the manager. */
    void postError (const juce::String& text);

    const LibraryFile::Ptr& getCurrentFolder() const noexcept { return currentFolder; }
    XciConfigurationManagerView* getManager() const noexcept { return manager; }
    ConfigurationTarget* getTarget() const noexcept { return target; }
    const juce::OwnedArray<PendingOperation>& getPendingOperations() const noexcept { return pendingOperations; }

protected:
    juce::OwnedArray<PendingOperation> pendingOperations;
    LibraryFile::Ptr currentFolder;
    XciConfigurationManagerView* manager;
    ConfigurationTarget* target;

private:
    ConfigurationTarget::RefreshTrigger refreshTrigger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};
} // namespace qvf
