#pragma once

#include "qvf_plugin/xci/windows/manager/NameOperation.h"

namespace qvf
{
/** Makes a folder inside the chosen folder, or beside the chosen preset. Message thread only. */
class XciConfigurationManagerView::NewFolder : public NameOperation
{
public:
    static constexpr const char* title = "NEW FOLDER";
    static constexpr const char* message = "Enter name for new folder";
    /** Followed directly by the reason. */
    static constexpr const char* failedMessage = "Create Folder Failed ";

    NewFolder (View* view, LibraryFile::Ptr node);

protected:
    void apply (const juce::String& name) override;
};
} // namespace qvf
