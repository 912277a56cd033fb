/*
 * Appends timestamped debug lines to a log file in the per-user data folder, but only when that
 * file was already usable when the single instance was built. The constructor fixes that choice
 * and reports through the error log when the file can neither be written nor created. Each write
 * checks the flag, then appends one line under the lock.
 */
#include "qvf_core/PluginLogs.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/PlatformFolders.h"

#include <unistd.h>

namespace qvf
{
namespace
{
// Whether the file can be written or, when missing, created. Unlike juce::File::hasWriteAccess
// this also answers for root: a missing file below a non-folder can never be created.
bool canWriteOrCreate (const juce::File& file)
{
    if (file.exists())
        return ! file.isDirectory() && ::access (file.getFullPathName().toRawUTF8(), W_OK) == 0;

    auto ancestor = file.getParentDirectory();

    // Climbs to the nearest existing ancestor; at "/" the parent equals itself, so the loop stops
    // there.
    while (! ancestor.exists() && ancestor != ancestor.getParentDirectory())
        ancestor = ancestor.getParentDirectory();

    return ancestor.isDirectory() && ::access (ancestor.getFullPathName().toRawUTF8(), W_OK) == 0;
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (PluginLogs)

PluginLogs::PluginLogs()
    : logFile (getUserDataFolder().getChildFile (logFileName)),
      enabled (isUsableOptInLog (logFile))
{
    // Checked whether or not the log is on.
    if (! canWriteOrCreate (logFile))
        QVF_LOG_MESSAGE (LogLevel::error,
                         "Warning: No write access to %s. You may want to check that this folder exists"
                         " and the permissions are correct.  The plugin will need to write to this location"
                         " to save presets.",
                         quotedPath (logFile.getFullPathName()));
}

PluginLogs::~PluginLogs()
{
    // A later getInstance() then builds a new instance.
    clearSingletonInstance();
}

void PluginLogs::write (const juce::String& category, const juce::String& message)
{
    if (! enabled)
        return;

    // Taken outside the lock, so the lock covers only the append.
    const auto timeStamp = juce::Time::getCurrentTime().toString (true, true, true, true);

    const juce::ScopedLock sl (lock);
    appendLineToExistingFile (logFile, timeStamp + ":[" + category + "|] " + cutToLength (message, maximumMessageLength));
}
} // namespace qvf
