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
/** Where the plain ASCII run from text on ends, before end: a word at a time, so that a value of
    tens of megabytes is not tested a byte at a time. Stops at a zero byte too. */
const juce::uint8* skipAscii (const juce::uint8* text, const juce::uint8* end) noexcept
{
    constexpr juce::uint64 ones = 0x0101010101010101ull;
    constexpr juce::uint64 highBits = 0x8080808080808080ull;

    for (; end - text >= (std::ptrdiff_t) sizeof (juce::uint64); text += sizeof (juce::uint64))
    {
        juce::uint64 word;
        std::memcpy (&word, text, sizeof (word));

        if ((word & highBits) != 0 || ((word - ones) & ~word & highBits) != 0)
            break;
    }

    while (text < end && *text != 0 && *text < 0x80)
        ++text;

    return text;
}

bool isSurrogate (juce::uint32 unit) noexcept
{
    return unit >= 0xd800 && unit <= 0xdfff;
}

/** UTF-16 after its byte-order mark, which holds no zero unit, with each pair of surrogates made
    one character: false for a surrogate that is not one of a pair, which no writer can write
    again. */
bool decodeUtf16 (const juce::uint8* bytes, size_t size, bool bigEndian, juce::String& text)
{
    const auto units = (size - 2) / 2;
    const auto unitAt = [&] (size_t i)
    {
        const auto* unit = bytes + 2 + 2 * i;
        return bigEndian ? (juce::uint32) ((unit[0] << 8) | unit[1]) : (juce::uint32) ((unit[1] << 8) | unit[0]);
    };

    // First the characters are checked and their UTF-8 counted, then written in one block.
    const auto forEachCharacter = [&] (auto&& use)
    {
        for (size_t i = 0; i < units; ++i)
        {
            auto c = unitAt (i);

            if (isSurrogate (c))
            {
                const auto low = i + 1 < units ? unitAt (i + 1) : 0;

                if (c >= 0xdc00 || low < 0xdc00 || low > 0xdfff)
                    return false;

                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }

            use ((juce::juce_wchar) c);
        }

        return true;
    };

    size_t utf8Bytes = 0;

    if (! forEachCharacter ([&] (juce::juce_wchar c)
                            { utf8Bytes += juce::CharPointer_UTF8::getBytesRequiredFor (c); }))
        return false;

    juce::HeapBlock<char> utf8 (utf8Bytes + 1);
    juce::CharPointer_UTF8 out (utf8.get());
    forEachCharacter ([&] (juce::juce_wchar c)
                      { out.write (c); });
    text = juce::String (juce::CharPointer_UTF8 (utf8.get()), juce::CharPointer_UTF8 (utf8.get() + utf8Bytes));
    return true;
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

bool BoundedFileReader::isValidUtf8 (const char* text, size_t size) noexcept
{
    const auto* p = reinterpret_cast<const juce::uint8*> (text);
    const auto* end = p + size;

    for (;;)
    {
        p = skipAscii (p, end);

        if (p == end || *p == 0)
            return true;

        const auto lead = *p;
        const int extra = lead >= 0xf0 ? 3 : (lead >= 0xe0 ? 2 : 1);
        constexpr juce::uint32 smallest[] = { 0, 0x80, 0x800, 0x10000 };

        if (lead < 0xc0 || lead >= 0xf8 || end - p <= extra)
            return false;

        auto c = (juce::uint32) (lead & (0x3f >> extra));

        for (int i = 1; i <= extra; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;

            c = (c << 6) | (p[i] & 0x3f);
        }

        if (c < smallest[extra] || c > 0x10ffff || isSurrogate (c))
            return false;

        p += extra + 1;
    }
}

juce::int64 BoundedFileReader::textBytes (const juce::MemoryBlock& data) noexcept
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();
    const bool bigEndian = size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff;
    const bool littleEndian = size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe;

    if (! bigEndian && ! littleEndian)
        return (juce::int64) size;

    // A pair of surrogates makes four bytes, fewer than one of them is counted.
    juce::int64 total = 0;

    for (size_t i = 2; i + 1 < size; i += 2)
    {
        const auto unit = bigEndian ? (juce::uint32) ((bytes[i] << 8) | bytes[i + 1]) : (juce::uint32) ((bytes[i + 1] << 8) | bytes[i]);
        total += unit < 0x80 ? 1 : (unit < 0x800 ? 2 : 3);
    }

    return total;
}

bool BoundedFileReader::decodeText (const juce::MemoryBlock& data, juce::String& text, juce::String* reason)
{
    text.clear();

    const auto refuse = [reason] (const char* why)
    {
        if (reason != nullptr)
            *reason = why;

        return false;
    };

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    if (size > (size_t) std::numeric_limits<int>::max())
        return refuse (notTextReason);

    const bool bigEndian = size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff;

    if (bigEndian || (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe))
    {
        for (size_t i = 2; i + 1 < size; i += 2)
            if (bytes[i] == 0 && bytes[i + 1] == 0)
                return refuse (zeroByteReason);

        return decodeUtf16 (bytes, size, bigEndian, text) || refuse (notTextReason);
    }

    if (size > 0 && std::memchr (bytes, 0, size) != nullptr)
        return refuse (zeroByteReason);

    if (size > 0 && ! isValidUtf8 (static_cast<const char*> (data.getData()), size))
        return refuse (notTextReason);

    text = juce::String::createStringFromData (data.getData(), (int) size);
    return true;
}
} // namespace qvf
