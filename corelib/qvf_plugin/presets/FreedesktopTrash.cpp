#include "qvf_plugin/presets/FreedesktopTrash.h"

#include "qvf_core/PlatformFolders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvf
{
namespace
{
constexpr const char* infoSuffix = ".trashinfo";

// A name in "files" has its record in "info" under the same name and the suffix: both must fit
// the longest name a file system takes.
constexpr int longestItemName = NAME_MAX - (int) std::char_traits<char>::length (infoSuffix);

/** Leaves errno set when it fails. */
bool ensureFolder (const juce::File& folder)
{
    // The trash may hold anything the user deleted: only its owner may look inside.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST)
    {
        if (folder.isDirectory())
            return true;

        errno = ENOTDIR;
    }

    return false;
}

/** Why the trash could not take the item, from the system's error number; the step that failed
    tells whether the trash or the item's own folder was in the way. */
juce::Result describeFailure (int error, bool atTheTrash)
{
    switch (error)
    {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return juce::Result::fail (FreedesktopTrash::trashFullMessage);
        case EXDEV: return juce::Result::fail ("Delete failed: it lies on another disk than the trash.");
        case EACCES:
        case EPERM:
        case EROFS:
            return juce::Result::fail (atTheTrash ? "Delete failed: the trash is read-only."
                                                  : "Delete failed: the folder holding it is read-only.");
        default:
            return juce::Result::fail ((atTheTrash ? "Delete failed: the trash could not be written: " : "Delete failed: ")
                                       + juce::String::fromUTF8 (std::strerror (error)));
    }
}

/** The text cut, at a whole character, to at most the bytes of UTF-8. */
juce::String cutToBytes (const juce::String& text, int maximumBytes)
{
    const auto start = text.getCharPointer();
    auto end = start;

    for (auto next = end; ! next.isEmpty(); end = next)
        if ((++next).getAddress() - start.getAddress() > maximumBytes)
            break;

    return juce::String (start, end);
}

/** The name the item takes in the trash at the given attempt: its own first, then with a number
    before its extension; a name longer than the trash can record is cut short (its record keeps
    the whole path, so a restore brings the name back). */
juce::String makeTrashName (const juce::File& item, int attempt)
{
    const auto number = attempt == 0 ? juce::String() : " " + juce::String (attempt + 1);
    auto stem = item.getFileNameWithoutExtension();
    auto extension = item.getFileExtension();

    // An "extension" that leaves no room for the rest is part of the name.
    if (extension.getNumBytesAsUTF8() + number.getNumBytesAsUTF8() >= (size_t) longestItemName / 2)
    {
        stem = item.getFileName();
        extension = {};
    }

    const auto room = longestItemName - (int) (number.getNumBytesAsUTF8() + extension.getNumBytesAsUTF8());
    return cutToBytes (stem, room) + number + extension;
}

/** The original path as the trash layout records it: percent-encoded UTF-8, "/" kept. */
juce::String encodePath (const juce::String& path)
{
    constexpr const char* hexDigits = "0123456789ABCDEF";
    juce::String encoded;

    for (const char* c = path.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) byte) && byte < 0x80)
            encoded << (char) byte;
        else if (byte == '/' || byte == '-' || byte == '_' || byte == '.' || byte == '~')
            encoded << (char) byte;
        else
            encoded << '%' << hexDigits[byte >> 4] << hexDigits[byte & 0x0f];
    }

    return encoded;
}

juce::String makeTrashInfo (const juce::File& item)
{
    return "[Trash Info]\nPath=" + encodePath (item.getFullPathName())
           + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

/** Creates the info record for the first free name; its exclusive creation reserves the name.
    Returns the reserved name, or an empty text (errno set) when none could be reserved. */
juce::String reserveName (const juce::File& infoFolder, const juce::File& filesFolder,
                          const juce::File& item, const juce::String& info)
{
    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto name = makeTrashName (item, attempt);
        const auto infoFile = infoFolder.getChildFile (name + infoSuffix);

        if (filesFolder.getChildFile (name).exists())
            continue;

        const int fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;

            return {};
        }

        const auto* bytes = info.toRawUTF8();
        const auto size = (size_t) info.getNumBytesAsUTF8();
        const auto written = ::write (fd, bytes, size);
        const int writeError = written < 0 ? errno : ENOSPC; // a short write: the disk is full
        ::close (fd);

        if (written == (ssize_t) size)
            return name;

        infoFile.deleteFile();
        errno = writeError;
        return {};
    }

    errno = EEXIST;
    return {};
}
} // namespace

juce::File FreedesktopTrash::getTrashFolder()
{
    return getUserDataHome().getChildFile ("Trash");
}

juce::Result FreedesktopTrash::moveToTrash (const juce::File& item)
{
    if (item.getFullPathName().isEmpty())
        return juce::Result::fail ("Delete failed: nothing was named.");

    if (! item.exists() && ! item.isSymbolicLink())
        return juce::Result::ok();

    const auto trash = getTrashFolder();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (trash.getParentDirectory().createDirectory().failed() || ! ensureFolder (trash) || ! ensureFolder (filesFolder) || ! ensureFolder (infoFolder))
        return describeFailure (errno, true);

    const auto name = reserveName (infoFolder, filesFolder, item, makeTrashInfo (item));

    if (name.isEmpty())
        return describeFailure (errno, true);

    if (std::rename (item.getFullPathName().toRawUTF8(), filesFolder.getChildFile (name).getFullPathName().toRawUTF8()) == 0)
        return juce::Result::ok();

    const int error = errno;

    // The item stays where it was; its record must not point at something that is not there.
    infoFolder.getChildFile (name + infoSuffix).deleteFile();
    return describeFailure (error, false);
}
} // namespace qvf
