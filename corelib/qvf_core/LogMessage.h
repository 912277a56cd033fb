#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
class ErrorQueueBase;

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
    again), and the result is cut to maximumMessageLength characters. Levels above information are filed into the process-wide SystemErrorBuffer (at most
    five pending entries), where the editor's error display picks them up; every call also
    appends a line to the error log in the home folder, but only when the user has created that
    file. The log takes at most 15 information lines and, apart from them, 256 lines at error
    level or above every 3 seconds (a fault logging in a loop cannot fill the disk, and no burst
    of information crowds out an error); the next line written after some were left out says how
    many. Never throws, never reports failures of its own.

    Any thread. Not for the audio thread: it locks and may touch the disk.

    Callers normally use QVF_LOG_MESSAGE, which passes their own source line and file.
*/
void logMessage (int level,
                 const juce::String& line,
                 const juce::String& sourcePath,
                 const juce::String& message,
                 const juce::String& detail);

/** Whether the opt-in log the user created at the file is on: a regular file, links followed
    (getOptInFileState). When something else stands there, an error names the file, so the user
    learns why the log stays empty; nothing or a folder is no fault and says nothing.

    The report goes through logMessage. The error buffer, which must decide on the error log while
    it is being made (when logMessage cannot reach it yet), passes itself as bufferBeingMade: the
    report is then filed straight into it, and nothing is logged, so deciding on the error log can
    never call back into the log.

    Any thread. Not for the audio thread. */
bool isUsableOptInLog (const juce::File& file, ErrorQueueBase* bufferBeingMade = nullptr);

/** The most characters of a message a log line or a pending error carries: text from outside
    quoted in one (a name, a value, a path) can be of any length, and a line is cut there. */
constexpr int maximumMessageLength = 1024;

/** The text, or when it is longer than maximumLength characters its first ones, ending in "..."
    to show the cut, maximumLength characters in all. Any thread. */
juce::String cutToLength (const juce::String& text, int maximumLength);

/** The most characters of a path a message quotes: a path from outside (under a home folder, of
    any length) is quoted shortened, so that what the message says after it, its reason above
    all, is never lost to the cut of the whole line. */
constexpr int maximumQuotedPathLength = 200;

/** The path as a message quotes it: whole when it has at most maximumQuotedPathLength characters,
    else its first and last ones around "...", which keep where it starts and the file's name.
    Any thread. */
juce::String quotedPath (const juce::String& path);

/** Starts a new window of the error log's flood guard, so that the next lines are written
    whatever was logged just before, and forgets the lines it left out. Meant for tests that check the log file's content. */
void resetLogFloodGuard();
} // namespace qvf

/** Logs with the caller's own source line and file. The build names every source by its path in
    the project ("corelib/qvf_core/LogMessage.cpp"), never by the build machine's folders. */
#define QVF_LOG_MESSAGE(level, message, detail) \
    ::qvf::logMessage ((level), juce::String (__LINE__), juce::String (__FILE__), message, detail)
