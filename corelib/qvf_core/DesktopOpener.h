#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace qvf
{
/** Hands a folder or a web address to the desktop ("xdg-open"), as one argument of a process
    started without a shell, so no character of the path or address can change the command.

    Message thread only.
*/
namespace DesktopOpener
{
/** Starts "xdg-open" with the target as its only argument; false when it could not start. */
bool open (const juce::String& target);

/** Opens the folder in the file browser; for a file, the folder that holds it. */
bool showInFileBrowser (const juce::File& place);

/** Opens the https address in the web browser; anything else is refused with an information
    line in the log (shown to nobody). */
bool openWebPage (const juce::String& address);

/** Replaces the process start for tests: receives the full argument list. Empty restores it. */
void setLauncherForTests (std::function<bool (const juce::StringArray&)> launcher);
} // namespace DesktopOpener
} // namespace qvf
