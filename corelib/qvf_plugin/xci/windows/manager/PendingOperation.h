#pragma once

#include "qvf_plugin/xci/windows/manager/XciConfigurationManagerView.h"

namespace qvf
{
/** A file operation of the library manager that lives on after it was started, because it waits
    for an answer in a dialog. Its view owns it and destroys it once it is finished and another
    operation is added, or when the view itself goes; destroying a pending operation closes its
    dialog without an answer.

    Message thread only.
*/
class XciConfigurationManagerView::PendingOperation
{
public:
    explicit PendingOperation (View* view);
    virtual ~PendingOperation();

    bool isFinished() const noexcept { return finished; }
    View* getView() const noexcept { return view; }

protected:
    void markFinished() noexcept { finished = true; }

    bool finished = false;
    View* view;

private:
    JUCE_DECLARE_NON_COPYABLE (PendingOperation)
};
} // namespace qvf
