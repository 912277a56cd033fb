#include "qvf_core/LogMessage.h"

#include "qvf_core/PlatformFolders.h"
#include "qvf_core/SystemErrorBuffer.h"

#include <atomic>

namespace qvf
{
namespace
{
constexpr const char* supportEmailAddress = "support@veltrane.com";

// Caps the error log at floodGuardMaxLines lines per window, so a fault that logs in a loop
// cannot fill the user's disk; pending errors are still filed.
constexpr juce::uint32 floodGuardWindowMs = 3000;
constexpr int floodGuardMaxLines = 15;

std::atomic<juce::uint32> floodWindowStart { 0 };
std::atomic<int> floodCount { 0 };
std::atomic<bool> floodWindowOpen { false };

bool floodGuardAllowsLine()
{
    const auto now = juce::Time::getApproximateMillisecondCounter();

    // Unsigned difference: survives the 32-bit counter wrapping round.
    if (! floodWindowOpen.load() || now - floodWindowStart.load() >= floodGuardWindowMs)
    {
        floodWindowStart = now;
        floodCount = 1;
        floodWindowOpen = true;
        return true;
    }

    return ++floodCount <= floodGuardMaxLines;
}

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

void appendToErrorLog (const juce::String& errorLogFile, const juce::String& logText)
{
    if (errorLogFile.isEmpty() || ! floodGuardAllowsLine())
        return;

    const auto timeStamp = juce::Time::getCurrentTime().toString (true, true, true, true);

    const juce::ScopedLock sl (getErrorLogLock());
    appendLineToExistingFile (juce::File (errorLogFile), timeStamp + " - " + logText);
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
        appendToErrorLog (buffer->getErrorLogFile(),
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
    floodWindowOpen = false;
}
} // namespace qvf
