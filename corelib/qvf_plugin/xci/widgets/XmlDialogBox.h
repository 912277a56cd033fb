#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/dialogs/DialogBox.h"

namespace qvf::qvf
{
/** The widget "errordialog": a message box (DialogBox) that shows the text of every
    "system/error" message it receives. Declares no attributes of its own.

    Built by the widget builder, owned by it; it unsubscribes when it goes, also before its
    editor. Message thread only.
*/
class XmlDialogBox : public XmlComponentInterface
{
public:
    static constexpr const char* typeName = "errordialog";
    static constexpr const char* errorMessage = "system/error";

    explicit XmlDialogBox (ObjConfig& config);
    ~XmlDialogBox() override;

    juce::Component* getComponent() override { return &dialog; }
    bool isWindowOverTheLayout() const override { return true; }

    /** Subscribes to "system/error", once however often it runs. */
    void configure() override;

    DialogBox& getDialogBox() noexcept { return dialog; }

private:
    AutoMessageHandler<MessageRouterProxy> messageHandler;
    DialogBox dialog;
    bool subscribed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlDialogBox)
};
} // namespace qvf::qvf
