#include "qvf_plugin/xci/windows/manager/PendingOperation.h"

namespace qvf
{
XciConfigurationManagerView::PendingOperation::PendingOperation (View* viewToRefresh)
    : view (viewToRefresh)
{
    jassert (view != nullptr); // every operation is started from a view
}

XciConfigurationManagerView::PendingOperation::~PendingOperation() = default;
} // namespace qvf
