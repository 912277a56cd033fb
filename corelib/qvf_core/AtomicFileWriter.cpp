#include "qvf_core/AtomicFileWriter.h"

#include "qvf_core/LogMessage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace qvf
{
namespace
{
constexpr int temporaryNameAttempts = 16;

/** Creates a new temporary file beside the target, never opening one that is there already.
    Returns the open descriptor, or -1 with errno set. */
int createTemporaryFile (const juce::File& target, juce::File& temporary)
{
    juce::Random random;

    for (int attempt = 0; attempt < temporaryNameAttempts; ++attempt)
    {
        const auto name = AtomicFileWriter::temporaryPrefix
                          + juce::String::toHexString ((int) random.nextInt()).paddedLeft ('0', 8)
                          + AtomicFileWriter::temporarySuffix;
        temporary = target.getSiblingFile (name);

        const int descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);

        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }

    return -1;
}

/** Writes every byte, or fails with errno set; a write that falls short (a full disk, a
    file-size limit) is followed by one that says why. */
bool writeAll (int descriptor, const char* bytes, size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, bytes, numBytes);

        if (written < 0)
        {
            if (errno == EINTR)
                continue;

            return false;
        }

        if (written == 0)
        {
            errno = ENOSPC;
            return false;
        }

        bytes += written;
        numBytes -= (size_t) written;
    }

    return true;
}
} // namespace

juce::Result AtomicFileWriter::replace (const juce::File& target, const void* data, size_t numBytes, int* errorNumber)
{
    juce::File temporary;

    const auto fail = [&] (int error)
    {
        if (temporary != juce::File())
            ::unlink (temporary.getFullPathName().toRawUTF8());

        if (errorNumber != nullptr)
            *errorNumber = error;

        return juce::Result::fail ("Could not write " + quotedPath (target.getFullPathName()) + ": " + juce::String::fromUTF8 (std::strerror (error)));
    };

    const int descriptor = createTemporaryFile (target, temporary);

    if (descriptor < 0)
    {
        const int error = errno;
        temporary = juce::File();
        return fail (error);
    }

    const bool written = writeAll (descriptor, static_cast<const char*> (data), numBytes) && ::fsync (descriptor) == 0;
    const int writeError = errno;

    if (::close (descriptor) != 0 && written)
        return fail (errno);

    if (! written)
        return fail (writeError);

    // rename(2) replaces the target in one step; juce::File::moveFileTo deletes it first.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        return fail (errno);

    return juce::Result::ok();
}
} // namespace qvf
