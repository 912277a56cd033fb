/*
 * Hands a target to the desktop opener as a child process given its argument list directly: a
 * folder, the folder of a file, or an https address. Each public entry goes through open and then
 * launch. A test launcher, when set, receives the argument list in place of starting a process.
 * Started processes are kept until a later launch finds them finished.
 */
#include "qvf_core/DesktopOpener.h"

#include "qvf_core/LogMessage.h"

#include <memory>
#include <vector>

namespace qvf::DesktopOpener
{
namespace
{
std::function<bool (const juce::StringArray&)>& testLauncher()
{
    static std::function<bool (const juce::StringArray&)> launcher;
    return launcher;
}

bool launch (const juce::StringArray& arguments)
{
    // An empty std::function tests false, so clearing the test launcher goes back to starting real
    // processes.
    if (testLauncher())
        return testLauncher() (arguments);

    // Finished openers are reaped here, so none lingers as a zombie for long.
    static std::vector<std::unique_ptr<juce::ChildProcess>> running;
    // Finished processes are dropped before the new one is added, so the list holds only those
    // still running at the last call.
    running.erase (std::remove_if (running.begin(), running.end(),
                                   [] (const auto& process)
                                   { return ! process->isRunning(); }),
                   running.end());

    auto process = std::make_unique<juce::ChildProcess>();

    if (! process->start (arguments, 0))
    {
        QVF_LOG_MESSAGE (LogLevel::error, "Could not start %s.", arguments[0]);
        return false;
    }

    running.push_back (std::move (process));
    return true;
}
} // namespace

bool open (const juce::String& target)
{
    if (target.isEmpty())
        return false;

    return launch (juce::StringArray { "xdg-open", target });
}

bool showInFileBrowser (const juce::File& place)
{
    // A file maps to its folder; anything else, a missing path included, is passed on as it
    // stands.
    const auto folder = place.existsAsFile() ? place.getParentDirectory() : place;
    return open (folder.getFullPathName());
}

bool openWebPage (const juce::String& address)
{
    if (! address.startsWithIgnoreCase ("https://"))
    {
        // Refused quietly: an information line never reaches the in-editor error display.
        QVF_LOG_MESSAGE (LogLevel::info, "Only https addresses are opened: %s", address);
        return false;
    }

    return open (address);
}

void setLauncherForTests (std::function<bool (const juce::StringArray&)> launcher)
{
    testLauncher() = std::move (launcher);
}
} // namespace qvf::DesktopOpener
