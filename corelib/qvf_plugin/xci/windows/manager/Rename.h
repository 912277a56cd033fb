#pragma once

#include "qvf_plugin/xci/windows/manager/NameOperation.h"

namespace qvf
{
/** Gives a preset or a folder of the library a new name in the same folder. The typed name is
    kept whole, dots and all: a preset's gets the extension appended, as a save does; a folder's
    is its whole name. An unchanged name does nothing; a name that another file or folder already has is
    refused, so a rename never replaces anything. Message thread only.
*/
class XciConfigurationManagerView::Rename : public NameOperation
{
public:
    static constexpr const char* title = "RENAME";
    static constexpr const char* message = "Enter New Name";

    Rename (View* view, LibraryFile::Ptr node);

protected:
    void apply (const juce::String& name) override;
};
} // namespace qvf
