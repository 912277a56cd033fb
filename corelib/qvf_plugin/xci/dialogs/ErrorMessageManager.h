#pragma once

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/dialogs/GenericDialog.h"
#include "qvf_plugin/xci/dialogs/MessageBasedErrorQueue.h"

namespace qvf
{
/** Shows pending errors one at a time in a GenericDialog laid over the editor: first those of the
    process-wide error buffer, then the texts posted as "notify/error". An error leaves its queue
    when the user dismisses its dialog. With crash reports allowed, every error that comes on show
    is also handed to the crash submitter (which sends only to a configured https endpoint).

    Owned by the editor base; crash reports start disallowed until the editor has read the user's
    consent. Message thread only, apart from the "notify/error" subscription (see
    MessageBasedErrorQueue).
*/
class ErrorMessageManager : private juce::Timer,
                            public GenericDialog::Listener
{
public:
    static constexpr const char* errorMessageName = MessageNames::notifyError;
    static constexpr int timerIntervalMs = 500;
    /** Texts split into title and body at the first occurrence of this. */
    static constexpr const char* titleSeparator = "**";
    static constexpr int maxDialogSize = 400;

    /** parent: the component from which the editor is searched (not owned). Starts the timer. */
    ErrorMessageManager (juce::Component& parent, MessageRouterProxy& router);
    ~ErrorMessageManager() override;

    void setSendCrashReports (bool shouldSend) noexcept { sendCrashReports = shouldSend; }
    bool getSendCrashReports() const noexcept { return sendCrashReports; }

    /** One tick of the display: shows the first pending error unless it is already on show. */
    void timerCallback() override;

    /** Removes the entry on show from its queue. */
    void dialogDismissed (int buttonIndex) override;

    /** The dialog of the entry on show (or the last one, hidden), or null. */
    GenericDialog* getDialog() const noexcept { return dialog.get(); }
    /** A copy of the entry on show; level -1 when none is. */
    const ErrorEntry& getShownEntry() const noexcept { return shown; }
    MessageBasedErrorQueue& getMessageQueue() noexcept { return errors; }

    /** The dialog text of an entry: title (bold) and body. It speaks to the user: the source file
        and line that reported the entry go to the error log and the report, never here. */
    static juce::AttributedString makeDialogText (const ErrorEntry& entry);

    /** The report text sent for an entry. */
    static juce::String makeReportText (const ErrorEntry& entry);

private:
    ErrorEntry getFirstPending();
    void removeFromOwner (const ErrorEntry& entry);
    void showInEditor (GenericDialog& dialogToShow);

    juce::Component& parent;
    std::unique_ptr<GenericDialog> dialog;
    MessageBasedErrorQueue errors;
    ErrorEntry shown;
    bool sendCrashReports = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ErrorMessageManager)
};
} // namespace qvf
