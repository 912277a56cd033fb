#include "qvf_plugin/xci/widgets/XmlDialogBox.h"

namespace qvf::qvf
{
XmlDialogBox::XmlDialogBox (ObjConfig& context)
    : XmlComponentInterface (context),
      messageHandler (*context.routerProxy)
{
}

XmlDialogBox::~XmlDialogBox() = default;

void XmlDialogBox::configure()
{
    // A repeated configure must not subscribe again: each subscription would show every text once more.
    if (subscribed)
        return;

    subscribed = true;
    messageHandler.insertHandler (errorMessage, "display error messages",
                                  [this] (const Msg& message)
                                  { dialog.showMessage (message.value.toString()); });
}
} // namespace qvf::qvf
