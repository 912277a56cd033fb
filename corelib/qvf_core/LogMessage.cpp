#include "qvf_core/LogMessage.h"

#include "qvf_core/PlatformFolders.h"
#include "qvf_core/SystemErrorBuffer.h"

namespace qvf
{
namespace
{
constexpr const char* supportEmailAddress = "support@veltrane.com";

// Caps the lines the error log takes in each window, so that a fault that logs in a loop cannot
// fill the user's disk; pending errors are still filed. Errors, among them every refusal of a
// document from outside, have a cap of their own, far above what any burst of them reaches (a
// host making many instances at once, each refusing a document), which information lines never
// take; the lines left out are counted, and the next line written says how many.
constexpr juce::uint32 floodGuardWindowMs = 3000;
constexpr int floodGuardMaxInfoLines = 15;
constexpr int floodGuardMaxErrorLines = 256;

/** The flood guard's window; under the error log's lock. */
struct FloodGuard
{
    bool windowOpen = false;
    juce::uint32 windowStart = 0;
    int infoLines = 0;
    int errorLines = 0;
    int leftOut = 0;

    bool allowsLine (int level)
    {
        const auto now = juce::Time::getApproximateMillisecondCounter();

        // Unsigned difference: survives the 32-bit counter wrapping round.
        if (! windowOpen || now - windowStart >= floodGuardWindowMs)
        {
            windowOpen = true;
            windowStart = now;
            infoLines = 0;
            errorLines = 0;
        }

        auto& lines = level > LogLevel::info ? errorLines : infoLines;

        if (lines >= (level > LogLevel::info ? floodGuardMaxErrorLines : floodGuardMaxInfoLines))
        {
            ++leftOut;
            return false;
        }

        ++lines;
        return true;
    }
};

FloodGuard floodGuard;

// Lines from several threads must not interleave inside the error log.
juce::CriticalSection& getErrorLogLock()
{
    static juce::CriticalSection lock;
    return lock;
}

juce::String getLevelName (int level)
{
    switch (level)
    {
        case LogLevel::info: return "INFO";
        case LogLevel::error: return "ERROR";
        case LogLevel::serious: return "SERIOUS";
        default: return "INVALID";
    }
}

void appendToErrorLog (const juce::String& errorLogFile, int level, const juce::String& logText)
{
    if (errorLogFile.isEmpty())
        return;

    const juce::ScopedLock sl (getErrorLogLock());

    if (! floodGuard.allowsLine (level))
        return;

    const juce::File file (errorLogFile);
    const auto timeStamp = juce::Time::getCurrentTime().toString (true, true, true, true);

    if (floodGuard.leftOut > 0)
    {
        appendLineToExistingFile (file, timeStamp + " - INFO - " + juce::String (floodGuard.leftOut) + " lines were left out of this log before the next: it takes at most "
                                            + juce::String (floodGuardMaxInfoLines) + " information and " + juce::String (floodGuardMaxErrorLines)
                                            + " error lines every " + juce::String (floodGuardWindowMs / 1000) + " seconds.");
        floodGuard.leftOut = 0;
    }

    appendLineToExistingFile (file, timeStamp + " - " + logText);
}

ErrorEntry makeEntry (int level,
                      const juce::String& line,
                      const juce::String& sourcePath,
                      const juce::String& message,
                      const juce::String& detail,
                      ErrorQueueBase* owner)
{
    ErrorEntry entry;
    entry.message = cutToLength (message.replace ("%s", cutToLength (detail, maximumMessageLength)), maximumMessageLength);
    entry.line = line;
    entry.sourcePath = sourcePath;
    entry.level = level;
    entry.owner = owner;
    entry.levelName = getLevelName (level);

    if (level == LogLevel::serious)
    {
        entry.levelName << " ERROR";
        entry.message << " Please report this to " << supportEmailAddress
                      << ". Include a screenshot of this message and a summary of what you were"
                         " doing when it appeared.  This shouldn't happen and we need to get it fixed.";
    }

    return entry;
}
} // namespace

void logMessage (int level,
                 const juce::String& line,
                 const juce::String& sourcePath,
                 const juce::String& message,
                 const juce::String& detail)
{
    auto* buffer = SystemErrorBuffer::getInstance();
    const auto entry = makeEntry (level, line, sourcePath, message, detail, buffer);

    if (level > LogLevel::info && buffer != nullptr)
        buffer->addEntry (entry);

    if (buffer != nullptr)
        appendToErrorLog (buffer->getErrorLogFile(), level,
                          getLevelName (level) + " - " + sourcePath + " (" + line + ") " + entry.message);
}

bool isUsableOptInLog (const juce::File& file, ErrorQueueBase* bufferBeingMade)
{
    const auto state = getOptInFileState (file);

    if (state == OptInFileState::unusable)
    {
        const auto line = juce::String (__LINE__);
        const juce::String sourcePath (__FILE__);
        constexpr const char* message = "%s is not a regular file: it is not used.";
        const auto path = quotedPath (file.getFullPathName());

        if (bufferBeingMade != nullptr)
            bufferBeingMade->addEntry (makeEntry (LogLevel::error, line, sourcePath, message, path, bufferBeingMade));
        else
            logMessage (LogLevel::error, line, sourcePath, message, path);
    }

    return state == OptInFileState::usable;
}

juce::String cutToLength (const juce::String& text, int maximumLength)
{
    jassert (maximumLength > 3); // room for the mark of the cut

    if (text.length() <= maximumLength)
        return text;

    return text.substring (0, maximumLength - 3) + "...";
}

juce::String quotedPath (const juce::String& path)
{
    if (path.length() <= maximumQuotedPathLength)
        return path;

    // The end names the file, the likelier to tell the user which one it is.
    constexpr int headLength = 60;
    constexpr int tailLength = maximumQuotedPathLength - headLength - 3;
    return path.substring (0, headLength) + "..." + path.substring (path.length() - tailLength);
}

void resetLogFloodGuard()
{
    const juce::ScopedLock sl (getErrorLogLock());
    floodGuard = {};
}
} // namespace qvf
