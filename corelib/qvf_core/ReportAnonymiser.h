#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Takes out of a text about to leave the machine (a crash report, an error report) what names
    its user: the home folder becomes "~", and in every path each folder or file name the user
    chose becomes "<name>", keeping the file's extension where it is one this software knows
    ("~/.local/share/TestMaker/Product/Library/Presets/main/<name>/<name>.preset"); a folder's
    name is hidden whole, whatever it ends with (a name followed by "/", or a folder on disk).

    Readable stay: the names the product and the framework give their own folders (the maker's
    and product's names, ".local", "share", and what the upper layers register), the extensions
    of the files they handle, and paths of the system's own folders (/usr, /lib, /opt, ...),
    which tell which libraries were loaded, unless they lie in a folder registered as private.
    A name may hold blanks, quotes, dots and known extensions, so a path runs through every "/"
    of its line, and its last name up to the end of the line unless a known extension ends it. A
    name may even hold a line break: where a line ends inside a name, the folder on disk tells
    whether one of its entries goes on over the break, and a path in a private folder whose end
    the disk cannot tell runs on to the next known extension, or to the end of the text. A doubt
    costs readability, never a name.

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

    /** A folder where the user keeps files under names of their own (a library root), wherever
        it is: every path under it is anonymised, even below the system's folders. */
    static void addPrivateFolder (const juce::String& path);

    /** An extension (without the dot) of files the product handles (e.g. "preset"): kept
        readable, and it marks where a path's last name ends. */
    static void addReadableExtension (const juce::String& extension);
};
} // namespace qvf
