#pragma once

#include "qvf_plugin/xci/windows/manager/LibraryFileOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The component of one row of the manager's list: a dot and the preset's name (ending in an
    ellipsis when it does not fit), on the accent colour when selected. It takes no mouse clicks,
    so clicks, double-clicks and drags reach the list box. Owned by the list box. Message thread
    only.
*/
class XciConfigurationManagerView::LibraryFileListItem : public juce::Component,
                                                         public LibraryFileOperations
{
public:
    static constexpr float selectedBottomBrightness = 0.8f;
    static constexpr float folderBrightness = 0.7f;
    static constexpr int dotInset = 5;

    explicit LibraryFileListItem (View* view);

    void setNode (LibraryFile::Ptr newNode);
    void setSelected (bool shouldBeSelected);
    bool isSelected() const noexcept { return selected; }

    void paint (juce::Graphics& g) override;

private:
    bool selected = false;

    JUCE_DECLARE_NON_COPYABLE (LibraryFileListItem)
};
} // namespace qvf
