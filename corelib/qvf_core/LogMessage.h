#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Levels callers pass to logMessage. Only these three are used; any other value is logged
    under the name "INVALID". */
namespace LogLevel
{
constexpr int info = 0;
constexpr int error = 2;
constexpr int serious = 4;
} // namespace LogLevel

/** The one path by which every part of the system reports a noteworthy event.

    Every "%s" in the message is replaced by the detail (the inserted detail is not scanned
    again). Levels above information are filed into the process-wide SystemErrorBuffer (at most
    five pending entries), where the editor's error display picks them up; every call also
    appends a line to the error log in the home folder, but only when the user has created that
    file. Never throws, never reports failures of its own.

    Any thread. Not for the audio thread: it locks and may touch the disk.

    Callers normally use QVF_LOG_MESSAGE, which passes their own source line and file.
*/
void logMessage (int level,
                 const juce::String& line,
                 const juce::String& sourcePath,
                 const juce::String& message,
                 const juce::String& detail);

/** Starts a new window of the error log's flood guard, so that the next lines are written
    whatever was logged just before. Meant for tests that check the log file's content. */
void resetLogFloodGuard();
} // namespace qvf

/** Logs with the caller's own source line and file. */
#define QVF_LOG_MESSAGE(level, message, detail) \
    ::qvf::logMessage ((level), juce::String (__LINE__), juce::String (__FILE__), message, detail)
