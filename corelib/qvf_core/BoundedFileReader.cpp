#include "qvf_core/BoundedFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qvf
{
namespace
{
/** JUCE's check of UTF-8 (which, as JUCE's, ends at a zero byte), over the plain ASCII that
    makes up nearly all of a document a word at a time: a value of tens of megabytes is otherwise
    tested a byte at a time. */
bool isValidUtf8 (const char* text, size_t size) noexcept
{
    constexpr juce::uint64 ones = 0x0101010101010101ull;
    constexpr juce::uint64 highBits = 0x8080808080808080ull;
    size_t start = 0;

    for (; start + sizeof (juce::uint64) <= size; start += sizeof (juce::uint64))
    {
        juce::uint64 word;
        std::memcpy (&word, text + start, sizeof (word));

        // Stop at the first word holding a byte above ASCII or a zero byte.
        if ((word & highBits) != 0 || ((word - ones) & ~word & highBits) != 0)
            break;
    }

    return juce::CharPointer_UTF8::isValidString (text + start, (int) (size - start));
}

/** A size as a person reads it: "96 MiB", "64 bytes". */
juce::String describeSize (juce::int64 bytes)
{
    constexpr juce::int64 kib = 1024, mib = kib * kib;

    if (bytes >= mib && bytes % mib == 0)
        return juce::String (bytes / mib) + " MiB";

    if (bytes >= kib && bytes % kib == 0)
        return juce::String (bytes / kib) + " KiB";

    return juce::String (bytes) + (bytes == 1 ? " byte" : " bytes");
}
} // namespace

BoundedFileReader::Outcome BoundedFileReader::read (const juce::File& file, juce::MemoryBlock& data, const Options& options)
{
    data.reset();

    if (file.getFullPathName().isEmpty())
        return Outcome::missing;

    // Without blocking: opening a FIFO for reading would otherwise wait for a writer.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

    if (! options.followLinks)
        flags |= O_NOFOLLOW;

    const int fd = ::open (file.getFullPathName().toRawUTF8(), flags);

    if (fd < 0)
    {
        if (errno == ENOENT)
            return Outcome::missing;

        return errno == ELOOP ? Outcome::notRegular : Outcome::unreadable;
    }

    const auto outcome = [&]
    {
        struct stat status
        {
        };

        if (::fstat (fd, &status) != 0)
            return Outcome::unreadable;

        if (! S_ISREG (status.st_mode))
            return Outcome::notRegular;

        if (options.ownedByCurrentUserOnly && status.st_uid != ::geteuid())
            return Outcome::notOwned;

        if ((juce::int64) status.st_size > options.maximumBytes)
            return Outcome::tooLarge;

        // The size may change while we read: never take in more than the cap.
        // Room for the whole file at once: grown as it is read, a large block would be copied
        // again at every megabyte.
        data.setSize ((size_t) status.st_size + 1);
        juce::MemoryOutputStream content (data, false);
        char buffer[16384];

        for (;;)
        {
            const auto bytesRead = ::read (fd, buffer, sizeof (buffer));

            if (bytesRead == 0)
                return Outcome::read;

            if (bytesRead < 0)
            {
                if (errno == EINTR)
                    continue;

                return Outcome::unreadable;
            }

            if ((juce::int64) content.getDataSize() + bytesRead > options.maximumBytes)
                return Outcome::tooLarge;

            content.write (buffer, (size_t) bytesRead);
        }
    }();

    ::close (fd);

    if (outcome != Outcome::read)
        data.reset();

    return outcome;
}

juce::String BoundedFileReader::describe (Outcome outcome, const Options& options)
{
    switch (outcome)
    {
        case Outcome::read: return {};
        case Outcome::missing: return "there is no such file";
        case Outcome::notRegular: return options.followLinks ? "it is not a regular file" : "it is not a regular file (or it is a link)";
        case Outcome::notOwned: return "another user owns it";
        case Outcome::tooLarge: return "it is larger than the " + describeSize (options.maximumBytes) + " the program reads";
        case Outcome::unreadable: return "it cannot be opened or read";
    }

    return {};
}

juce::int64 BoundedFileReader::textBytes (const juce::MemoryBlock& data) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    const bool bigEndian = size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff;
    const bool littleEndian = size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe;

    if (! bigEndian && ! littleEndian)
        return (juce::int64) size;

    // JUCE writes each 16-bit unit as a character of its own, a surrogate too.
    juce::int64 total = 0;

    for (size_t i = 2; i + 1 < size; i += 2)
    {
        const auto unit = bigEndian ? (juce::uint32) ((bytes[i] << 8) | bytes[i + 1]) : (juce::uint32) ((bytes[i + 1] << 8) | bytes[i]);
        total += unit < 0x80 ? 1 : (unit < 0x800 ? 2 : 3);
    }

    return total;
}

bool BoundedFileReader::decodeText (const juce::MemoryBlock& data, juce::String& text)
{
    text.clear();

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    if (size > (size_t) std::numeric_limits<int>::max())
        return false;

    const bool utf16 = size >= 2 && ((bytes[0] == 0xff && bytes[1] == 0xfe) || (bytes[0] == 0xfe && bytes[1] == 0xff));

    if (! utf16 && size > 0 && ! isValidUtf8 (static_cast<const char*> (data.getData()), size))
        return false;

    text = juce::String::createStringFromData (data.getData(), (int) size);
    return true;
}
} // namespace qvf
