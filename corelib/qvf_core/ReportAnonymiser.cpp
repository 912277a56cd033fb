#include "qvf_core/ReportAnonymiser.h"

#include "qvf_core/ProductIdentity.h"

#include <algorithm>
#include <iterator>
#include <pwd.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace qvf
{
namespace
{
// Names of folders that standards, not users, give: the data homes and a plug-in bundle's inside.
constexpr const char* standardFolderNames[] = { ".local", "share", ".config", ".cache", ".vst3", "Contents", "x86_64-linux" };

// Extensions of the files the framework itself reads, writes or loads.
constexpr const char* standardExtensions[] = { "xml", "dat", "log", "txt", "crash", "so", "vst3", "wav", "aif", "aiff", "flac" };

// Top-level folders of the system's own files: paths under them are kept as they are.
constexpr const char* systemFolders[] = { "usr", "lib", "lib32", "lib64", "libx32", "bin", "sbin", "etc", "opt", "proc", "sys", "dev", "snap", "boot" };

struct RegisteredVocabulary
{
    juce::CriticalSection lock;
    juce::StringArray names, extensions, privateFolders;
};

RegisteredVocabulary& registeredVocabulary()
{
    static RegisteredVocabulary instance;
    return instance;
}

struct Vocabulary
{
    juce::StringArray names, extensions, privateFolders;

    bool isReadableName (const juce::String& name) const { return names.contains (name); }
    bool isKnownExtension (const juce::String& extension) const { return extensions.contains (extension); }
};

Vocabulary takeVocabulary()
{
    Vocabulary vocabulary;
    vocabulary.names = juce::StringArray (standardFolderNames, (int) std::size (standardFolderNames));
    vocabulary.extensions = juce::StringArray (standardExtensions, (int) std::size (standardExtensions));

    const auto& identity = getProductIdentity();
    vocabulary.names.add (identity.makerTradingName);
    vocabulary.names.add (identity.name);

    auto& shared = registeredVocabulary();
    const juce::ScopedLock sl (shared.lock);
    vocabulary.names.addArray (shared.names);
    vocabulary.extensions.addArray (shared.extensions);
    vocabulary.privateFolders.addArray (shared.privateFolders);
    vocabulary.names.removeEmptyStrings();
    return vocabulary;
}

/** The home folder as the environment gives it and as the user database does (a host may have
    changed HOME), longest first. */
juce::StringArray findHomeFolders()
{
    juce::StringArray homes;
    homes.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());

    struct passwd entry
    {
    };
    struct passwd* found = nullptr;
    char buffer[4096];

    if (::getpwuid_r (::geteuid(), &entry, buffer, sizeof (buffer), &found) == 0 && found != nullptr && found->pw_dir != nullptr)
        homes.add (juce::File (juce::String::fromUTF8 (found->pw_dir)).getFullPathName());

    for (int i = homes.size(); --i >= 0;)
        if (homes[i].length() < 2 || ! homes[i].startsWithChar ('/'))
            homes.remove (i);

    homes.removeDuplicates (false);
    std::sort (homes.begin(), homes.end(), [] (const juce::String& a, const juce::String& b)
               { return a.length() > b.length(); });
    return homes;
}

// Walked as UTF-32: a report can be long, and juce::String indexes its UTF-8 from the start.
using Text = std::basic_string<juce::juce_wchar>;

Text toText (const juce::String& text)
{
    const auto wide = text.toUTF32();
    return Text (wide.getAddress(), wide.length());
}

juce::String fromText (const Text& text, size_t start, size_t end)
{
    return juce::String (juce::CharPointer_UTF32 (text.data() + start), juce::CharPointer_UTF32 (text.data() + end));
}

bool isOneOf (juce::juce_wchar c, const char* characters)
{
    for (; *characters != 0; ++characters)
        if (c == (juce::juce_wchar) *characters)
            return true;

    return false;
}

bool isNameCharacter (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isLetterOrDigit (c) || isOneOf (c, "_-.");
}

/** Characters after which a "/" starts a path. */
bool mayPrecedePath (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace (c) || isOneOf (c, "\"'(=[<,;:");
}

/** Characters that end a path of the system's, and a known extension. */
bool isSeparator (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace (c) || isOneOf (c, "\"'),;:]>");
}

bool isSystemFolder (const juce::String& name)
{
    for (const auto* folder : systemFolders)
        if (name == folder)
            return true;

    return false;
}

bool startsWithAt (const Text& text, size_t position, const Text& prefix)
{
    return ! prefix.empty() && text.compare (position, prefix.size(), prefix) == 0
           && (position + prefix.size() == text.size() || text[position + prefix.size()] == '/');
}

bool startsWithAnyAt (const Text& text, size_t position, const std::vector<Text>& prefixes)
{
    return std::any_of (prefixes.begin(), prefixes.end(), [&] (const Text& prefix)
                        { return startsWithAt (text, position, prefix); });
}

Text replaceHomeFolders (Text text)
{
    for (const auto& home : findHomeFolders())
    {
        const auto homeText = toText (home);
        Text out;
        size_t copied = 0;

        // The next search starts after what was replaced: a home such as "/srv/srv" is found
        // again inside its own text otherwise.
        for (auto found = text.find (homeText); found != Text::npos; found = text.find (homeText, std::max (found + 1, copied)))
        {
            const auto afterEnd = found + homeText.size();

            // "/home/al" is no part of "/home/alice".
            if (afterEnd < text.size() && isNameCharacter (text[afterEnd]))
                continue;

            out.append (text, copied, found - copied);
            out.push_back ('~');
            copied = afterEnd;
        }

        out.append (text, copied, Text::npos);
        text = std::move (out);
    }

    return text;
}

/** One name of a path, rewritten: readable when the product or a standard gave it, else the
    placeholder, with the name's known extension when it names a file. A folder's name ending
    like a file ("Pads.preset") was chosen whole by the user: it has no extension to keep. */
juce::String anonymiseName (const juce::String& name, bool isFolder, const Vocabulary& vocabulary)
{
    if (name.isEmpty() || name == "." || name == ".." || name == "~" || vocabulary.isReadableName (name))
        return name;

    const int dot = name.lastIndexOfChar ('.');
    const auto extension = dot > 0 ? name.substring (dot + 1) : juce::String();

    if (! vocabulary.isKnownExtension (extension))
        return ReportAnonymiser::namePlaceholder;

    const auto stem = name.substring (0, dot);

    if (vocabulary.isReadableName (stem))
        return name;

    return isFolder ? juce::String (ReportAnonymiser::namePlaceholder) : ReportAnonymiser::namePlaceholder + juce::String (".") + extension;
}

/** Whether a path of the user's home folder ("~/") begins at position: after a blank, a quote or
    punctuation, as paths in messages begin. */
bool startsHomePath (const Text& text, size_t position)
{
    return position > 0 && position + 1 < text.size() && text[position] == '~' && text[position + 1] == '/'
           && mayPrecedePath (text[position - 1]);
}

/** Where the first known extension between from and to ends, when a separator (or the end of
    the text) follows it; npos when there is none. */
size_t findKnownExtensionEnd (const Text& text, size_t from, size_t to, const Vocabulary& vocabulary)
{
    for (auto dot = from; dot < to; ++dot)
    {
        if (text[dot] != '.')
            continue;

        auto extensionEnd = dot + 1;

        while (extensionEnd < text.size() && juce::CharacterFunctions::isLetterOrDigit (text[extensionEnd]))
            ++extensionEnd;

        if ((extensionEnd == text.size() || isSeparator (text[extensionEnd]))
            && vocabulary.isKnownExtension (fromText (text, dot + 1, extensionEnd)))
            return extensionEnd;
    }

    return Text::npos;
}

bool isLineBreak (juce::juce_wchar c)
{
    return c == '\n' || c == '\r';
}

/** The folder a path's text names on this machine ("~" standing for the home folder). */
juce::File folderOnDisk (const juce::String& pathText)
{
    const auto path = pathText.startsWith ("~/") ? juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName() + pathText.substring (1)
                                                 : pathText;
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

/** What the disk says of a last name that reaches a line break at limit: where the name of an
    entry in its folder that holds a line break ends, when the text goes on with that whole name;
    limit when the folder holds an entry of just the name before the break; npos when the disk
    does not tell (no such folder, or neither entry). */
size_t findNameOnDisk (const Text& text, size_t start, size_t lastNameStart, size_t limit)
{
    const auto folder = folderOnDisk (fromText (text, start, lastNameStart));

    if (! folder.isDirectory())
        return Text::npos;

    const auto nameBefore = text.substr (lastNameStart + 1, limit - lastNameStart - 1);
    auto quotedEnd = limit;

    // "(.../Folder)" at the end of a line: the bracket belongs to the text.
    while (quotedEnd > lastNameStart + 1 && isSeparator (text[quotedEnd - 1]))
        --quotedEnd;

    const auto nameBeforeQuote = text.substr (lastNameStart + 1, quotedEnd - lastNameStart - 1);
    auto longestEnd = Text::npos;
    bool nameBeforeExists = false;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto name = toText (entry.getFile().getFileName());

        if (name.size() > nameBefore.size() && text.compare (lastNameStart + 1, name.size(), name) == 0)
            longestEnd = std::max (longestEnd == Text::npos ? limit : longestEnd, lastNameStart + 1 + name.size());
        else if (name == nameBefore || name == nameBeforeQuote)
            nameBeforeExists = true;
    }

    if (longestEnd != Text::npos)
        return longestEnd;

    return nameBeforeExists ? limit : Text::npos;
}

/** Where the path starting at start ends. A path of the system's own folders ends at the first
    separator. Any other may hold blanks, quotes, dots and whatever else a name can: it runs on
    through every "/" of its line (up to where another home path begins), and ends after the
    first known extension followed by a separator in its last name, or else at the end of its
    line. A name may even hold a line break: where the line ends inside a last name, the disk
    says whether an entry of that folder goes on past the break; where it cannot tell and the
    path lies in a private folder, every name in which was chosen by the user, the path runs on
    over the following lines to the next known extension, or to the end of the text. A doubt
    costs readability, never a name. */
size_t findPathEnd (const Text& text, size_t start, bool systemPath, const Vocabulary& vocabulary, const std::vector<Text>& privateFolders)
{
    auto end = start + 1;

    if (systemPath)
    {
        while (end < text.size() && ! isSeparator (text[end]))
            ++end;

        return end;
    }

    for (auto from = start;;)
    {
        auto limit = from + 1;

        while (limit < text.size() && ! isLineBreak (text[limit]) && ! startsHomePath (text, limit))
            ++limit;

        auto lastNameStart = start;

        for (auto i = start; i < limit; ++i)
            if (text[i] == '/')
                lastNameStart = i;

        if (const auto extensionEnd = findKnownExtensionEnd (text, std::max (from, lastNameStart + 1), limit, vocabulary); extensionEnd != Text::npos)
            return extensionEnd;

        if (limit < text.size() && isLineBreak (text[limit]) && limit > lastNameStart + 1)
        {
            const auto onDisk = findNameOnDisk (text, start, lastNameStart, limit);

            // The whole name is known: the path goes on after it when a "/" follows.
            if (onDisk != Text::npos && onDisk > limit)
            {
                if (onDisk < text.size() && text[onDisk] == '/')
                {
                    from = onDisk;
                    continue;
                }

                return onDisk;
            }

            const bool chosenByUser = std::any_of (privateFolders.begin(), privateFolders.end(), [&] (const Text& folder)
                                                   { return startsWithAt (text, start, folder) && lastNameStart >= start + folder.size(); });

            if (onDisk == Text::npos && chosenByUser)
            {
                const auto extensionEnd = findKnownExtensionEnd (text, limit, text.size(), vocabulary);
                return extensionEnd != Text::npos ? extensionEnd : text.size();
            }
        }

        // Blanks, quotes and brackets before what follows belong to the text, not to the name.
        while (limit > lastNameStart + 1 && isSeparator (text[limit - 1]))
            --limit;

        return limit;
    }
}

/** Every name followed by a "/" names a folder; the last one does when the disk holds a folder
    there (JUCE writes a folder's path without a "/" at its end). */
juce::String anonymisePath (const juce::String& path, const Vocabulary& vocabulary)
{
    juce::StringArray names;
    names.addTokens (path, "/", {});

    for (int i = 0; i < names.size(); ++i)
    {
        const bool isLast = i == names.size() - 1;
        names.set (i, anonymiseName (names[i], ! isLast || folderOnDisk (path).isDirectory(), vocabulary));
    }

    return names.joinIntoString ("/");
}
} // namespace

juce::String ReportAnonymiser::anonymise (const juce::String& original)
{
    const auto vocabulary = takeVocabulary();
    const auto text = replaceHomeFolders (toText (original));
    std::vector<Text> privateFolders;

    for (const auto& folder : vocabulary.privateFolders)
        privateFolders.push_back (replaceHomeFolders (toText (folder)));

    juce::String out;
    out.preallocateBytes (original.getNumBytesAsUTF8() + 16);
    size_t copied = 0;

    for (size_t i = 0; i < text.size(); ++i)
    {
        const auto before = i > 0 ? text[i - 1] : juce::juce_wchar (' ');
        const auto next = i + 1 < text.size() ? text[i + 1] : juce::juce_wchar (0);
        const bool startsPath = (text[i] == '/' && mayPrecedePath (before) && next != 0 && ! juce::CharacterFunctions::isWhitespace (next))
                                || (text[i] == '~' && next == '/' && ! isNameCharacter (before));

        if (! startsPath)
            continue;

        auto firstNameEnd = i + 1;

        while (firstNameEnd < text.size() && text[firstNameEnd] != '/' && ! isSeparator (text[firstNameEnd]))
            ++firstNameEnd;

        const bool systemPath = text[i] == '/' && isSystemFolder (fromText (text, i + 1, firstNameEnd))
                                && ! startsWithAnyAt (text, i, privateFolders);
        const auto end = findPathEnd (text, i, systemPath, vocabulary, privateFolders);
        const auto path = fromText (text, i, end);

        out << fromText (text, copied, i) << (systemPath ? path : anonymisePath (path, vocabulary));
        copied = end;
        i = end - 1;
    }

    return out + fromText (text, copied, text.size());
}

void ReportAnonymiser::addPrivateFolder (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return;

    auto& shared = registeredVocabulary();
    const juce::ScopedLock sl (shared.lock);
    shared.privateFolders.addIfNotAlreadyThere (juce::File (path).getFullPathName());
}

void ReportAnonymiser::addReadableName (const juce::String& name)
{
    auto& shared = registeredVocabulary();
    const juce::ScopedLock sl (shared.lock);
    shared.names.addIfNotAlreadyThere (name);
}

void ReportAnonymiser::addReadableExtension (const juce::String& extension)
{
    auto& shared = registeredVocabulary();
    const juce::ScopedLock sl (shared.lock);
    shared.extensions.addIfNotAlreadyThere (extension);
}
} // namespace qvf
