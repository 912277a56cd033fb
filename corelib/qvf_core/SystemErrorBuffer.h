#pragma once

#include "qvf_core/ErrorQueueBase.h"

#include <juce_events/juce_events.h>

namespace qvf
{
/** The process-wide list of pending errors filed by logMessage, shared by every plug-in instance;
    each open editor's error display shows them one at a time and removes each one it showed.
    It also remembers whether the user switched the error log on.

    One instance per process, created on first use and deleted at library shutdown (a later
    getInstance() makes a new one). Any thread.
*/
class SystemErrorBuffer : public juce::DeletedAtShutdown,
                          public ErrorQueueBase
{
public:
    /** The error log's file name; it lives in the user's home folder. Persisted. */
    static constexpr const char* errorLogFileName = "veltrane_plugin.log";

    SystemErrorBuffer();
    ~SystemErrorBuffer() override;

    /** Full path of the error log, or empty when the log is off. Decided once, when the instance
        is created: the log is on only when the user created the file beforehand, as a regular
        file; anything else there is named in a pending error (isUsableOptInLog). */
    const juce::String& getErrorLogFile() const noexcept { return errorLogFile; }

    JUCE_DECLARE_SINGLETON (SystemErrorBuffer, false)

private:
    const juce::String errorLogFile;

    JUCE_DECLARE_NON_COPYABLE (SystemErrorBuffer)
};
} // namespace qvf
