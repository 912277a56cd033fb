#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Takes out of a text about to leave the machine (a crash report, an error report) what names
    its user: the home folder becomes "~", and in every path each folder or file name the user
    chose becomes "<name>", keeping the file's extension where it is one this software knows
    ("~/.local/share/TestMaker/Product/Library/Presets/main/<name>/<name>.preset").

    Readable stay: the names the product and the framework give their own folders (the maker's
    and product's names, ".local", "share", and what the upper layers register), the extensions
    of the files they handle, and paths of the system's own folders (/usr, /lib, /opt, ...),
    which tell which libraries were loaded. A path may hold blanks, so the last name of a path
    runs up to the end of its line unless a known extension ends it: a doubt costs readability,
    never a name.

    Any thread; the registered names are guarded by a lock.
*/
class ReportAnonymiser
{
public:
    /** What stands for each name the user chose. */
    static constexpr const char* namePlaceholder = "<name>";

    static juce::String anonymise (const juce::String& text);

    /** A name the product gives a folder of its own (e.g. "Presets"): kept readable in paths. */
    static void addReadableName (const juce::String& name);

    /** An extension (without the dot) of files the product handles (e.g. "preset"): kept
        readable, and it marks where a path's last name ends. */
    static void addReadableExtension (const juce::String& extension);
};
} // namespace qvf
