/*
 * Finds the product's per-user and shared data folders and reads or sets file times and kinds
 * through POSIX calls directly. The per-user base follows XDG's rule for XDG_DATA_HOME, and the
 * maker's trading name and the product name are appended below each base. Every query stats the
 * path first and treats a failed stat, or an empty path, as an absent file. Times are milliseconds
 * since 1970.
 */
#include "qvf_core/PlatformFolders.h"

#include "qvf_core/ProductIdentity.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvf
{
namespace
{
juce::String getEnvironment (const char* name)
{
    const char* value = std::getenv (name);
    // An unset variable gives an empty string, which isAbsolutePath rejects, so unset and empty
    // are handled alike.
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

juce::File appendProductFolders (const juce::File& base)
{
    const auto& identity = getProductIdentity();
    return base.getChildFile (identity.makerTradingName).getChildFile (identity.name);
}

juce::int64 modificationTimeMs (const struct stat& info)
{
    // Nanoseconds below a millisecond are truncated: 1 s and 999,999,999 ns give 1999.
    return (juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000;
}

bool statFile (const juce::File& file, struct stat& info)
{
    const auto path = file.getFullPathName();
    // An empty path fails here and is never passed to stat.
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0;
}
} // namespace

juce::File getUserDataHome()
{
    // XDG's rule: an unset, empty or relative XDG_DATA_HOME is ignored.
    const auto xdgDataHome = getEnvironment ("XDG_DATA_HOME");

    if (juce::File::isAbsolutePath (xdgDataHome))
        return juce::File (xdgDataHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}

juce::File getUserDataFolder()
{
    const auto folder = getUserDataFolderPath();
    // The folder is created on each call; the path is returned whether or not creation succeeds.
    folder.createDirectory();
    return folder;
}

juce::File getUserDataFolderPath()
{
    return appendProductFolders (getUserDataHome());
}

juce::File getSharedDataFolder()
{
    return appendProductFolders (juce::File ("/usr/local/share"));
}

juce::int64 getFileModificationTimeMs (const juce::File& file)
{
    struct stat info
    {
    };

    // 0 stands for a file that cannot be statted, so a file stamped exactly at 1970 reads the
    // same.
    return statFile (file, info) ? modificationTimeMs (info) : 0;
}

FileStamp getFileStamp (const juce::File& file)
{
    struct stat info
    {
    };

    if (! statFile (file, info))
        return {};

    // A default stamp marks a file that cannot be statted; the last field is false only for a
    // directory.
    return { modificationTimeMs (info), (juce::uint64) info.st_ino, ! S_ISDIR (info.st_mode) };
}

bool setFileModificationTimeMs (const juce::File& file, juce::int64 milliseconds)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    // Floor division, so times before 1970 keep a non-negative nanosecond field.
    auto seconds = milliseconds / 1000;
    auto remainder = milliseconds % 1000;

    // Example: -1500 ms gives seconds -1 and remainder -500, corrected to -2 s plus 500 ms.
    if (remainder < 0)
    {
        --seconds;
        remainder += 1000;
    }

    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time untouched; flag 0 follows a symbolic link to its target.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = (time_t) seconds;
    times[1].tv_nsec = (long) (remainder * 1000000);

    return ::utimensat (AT_FDCWD, path.toRawUTF8(), times, 0) == 0;
}

OptInFileState getOptInFileState (const juce::File& file)
{
    struct stat info
    {
    };

    // A missing path or a directory reads as off; any other non-regular kind, such as a FIFO or
    // device, is unusable.
    if (! statFile (file, info) || S_ISDIR (info.st_mode))
        return OptInFileState::off;

    return S_ISREG (info.st_mode) ? OptInFileState::usable : OptInFileState::unusable;
}

bool appendLineToExistingFile (const juce::File& file, const juce::String& line)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return false;

    juce::MemoryOutputStream text;
    // UTF-8 without a byte-order mark; each line ending, including the appended one, is written as
    // "\r\n".
    text.writeText (line + "\n", false, false, "\r\n");

    // No O_CREAT: a file the user deleted stays deleted.
    // Without blocking: a FIFO in the file's place would otherwise wait for a reader.
    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);

    if (fd < 0)
        return false;

    struct stat info
    {
    };

    // The check runs on the descriptor actually opened, so what is written to is the file just
    // checked, not whatever the path names later.
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
    {
        ::close (fd);
        return false;
    }

    auto* data = static_cast<const char*> (text.getData());
    auto remaining = text.getDataSize();
    bool ok = true;

    while (remaining > 0)
    {
        // A short write continues from where it stopped and EINTR retries; any other error returns
        // false, possibly after part of the line was appended.
        const auto written = ::write (fd, data, remaining);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            ok = false;
            break;
        }

        data += written;
        remaining -= (size_t) written;
    }

    ::close (fd);
    return ok;
}
} // namespace qvf
