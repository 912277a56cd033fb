#pragma once

#include <juce_events/juce_events.h>

namespace qvf
{
/** The activity log: debug lines appended to "veltrane.log" in the per-user data folder, but only
    when the user has created that file (the program never creates it). Lines from different
    threads never interleave.

    One instance per process, created on first use and deleted at library shutdown (a later
    getInstance() makes a new one). Any thread; not for the audio thread.
*/
class PluginLogs : public juce::DeletedAtShutdown
{
public:
    /** The activity log's file name inside the per-user data folder. Persisted. */
    static constexpr const char* logFileName = "veltrane.log";

    PluginLogs();
    ~PluginLogs() override;

    /** Appends "<time stamp>:[<category>|] <message>" and CR LF when the log is on (the message
        cut to maximumMessageLength characters, LogMessage.h); otherwise does nothing. */
    void write (const juce::String& category, const juce::String& message);

    /** Whether the log file existed when this instance was created; decided once. */
    bool isEnabled() const noexcept { return enabled; }

    const juce::File& getLogFile() const noexcept { return logFile; }

    JUCE_DECLARE_SINGLETON (PluginLogs, false)

private:
    const juce::File logFile;
    const bool enabled;
    juce::CriticalSection lock; // keeps lines from different threads whole

    JUCE_DECLARE_NON_COPYABLE (PluginLogs)
};
} // namespace qvf

/** Writes a debug line into the activity log, with the calling function's name as the category
    (inside a lambda that is "operator()"). Skipped when there is no instance. */
#define QVF_DEBUG_LOG(text)                                                     \
    do                                                                          \
    {                                                                           \
        if (auto* qvfPluginLogs_ = ::qvf::PluginLogs::getInstance())            \
            qvfPluginLogs_->write (__func__, " DEBUG: " + juce::String (text)); \
    } while (false)
