#include "qvf_plugin/presets/FreedesktopTrash.h"

#include "qvf_core/PlatformFolders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvf
{
namespace
{
bool ensureFolder (const juce::File& folder)
{
    // The trash may hold anything the user deleted: only its owner may look inside.
    if (::mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST)
        return folder.isDirectory();

    return false;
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
    Returns the reserved name, or an empty text when none could be reserved. */
juce::String reserveName (const juce::File& infoFolder, const juce::File& filesFolder,
                          const juce::File& item, const juce::String& info)
{
    const auto stem = item.getFileNameWithoutExtension();
    const auto extension = item.getFileExtension();

    for (int attempt = 0; attempt < 10000; ++attempt)
    {
        const auto name = attempt == 0 ? item.getFileName() : stem + " " + juce::String (attempt + 1) + extension;
        const auto infoFile = infoFolder.getChildFile (name + ".trashinfo");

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
        const bool written = ::write (fd, bytes, size) == (ssize_t) size;
        ::close (fd);

        if (written)
            return name;

        infoFile.deleteFile();
        return {};
    }

    return {};
}
} // namespace

juce::File FreedesktopTrash::getTrashFolder()
{
    return getUserDataHome().getChildFile ("Trash");
}

bool FreedesktopTrash::moveToTrash (const juce::File& item)
{
    if (item.getFullPathName().isEmpty())
        return false;

    if (! item.exists() && ! item.isSymbolicLink())
        return true;

    const auto trash = getTrashFolder();
    const auto filesFolder = trash.getChildFile ("files");
    const auto infoFolder = trash.getChildFile ("info");

    if (! trash.getParentDirectory().createDirectory() || ! ensureFolder (trash)
        || ! ensureFolder (filesFolder) || ! ensureFolder (infoFolder))
        return false;

    const auto name = reserveName (infoFolder, filesFolder, item, makeTrashInfo (item));

    if (name.isEmpty())
        return false;

    if (std::rename (item.getFullPathName().toRawUTF8(), filesFolder.getChildFile (name).getFullPathName().toRawUTF8()) == 0)
        return true;

    // The item stays where it was; its record must not point at something that is not there.
    infoFolder.getChildFile (name + ".trashinfo").deleteFile();
    return false;
}
} // namespace qvf
