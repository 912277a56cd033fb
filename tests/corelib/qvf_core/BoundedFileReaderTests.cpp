#include "qvf_core/BoundedFileReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using qvf::BoundedFileReader;

namespace
{
juce::MemoryBlock bytesOf (const std::string& bytes)
{
    return { bytes.data(), bytes.size() };
}

/** The text in UTF-16 with its byte-order mark, of the units given. */
juce::MemoryBlock utf16 (const std::vector<juce::uint16>& units, bool bigEndian)
{
    juce::MemoryOutputStream out;
    const auto write = [&] (juce::uint16 unit)
    { bigEndian ? out.writeShortBigEndian ((short) unit) : out.writeShort ((short) unit); };
    write (0xfeff);

    for (auto unit : units)
        write (unit);

    return out.getMemoryBlock();
}
} // namespace

// JUCE's writer writes a surrogate as a reference no reader takes, and reads a character written
// in more bytes than it needs as another (a '<' in two bytes, a zero ending the text): text is
// taken only when every sequence in it is one character.
TEST (BoundedFileReaderTest, utf8IsTakenOnlyWhenEverySequenceIsOneCharacter)
{
    const std::string padding (21, 'a'); // past the words checked at once

    struct Case
    {
        const char* what;
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        { "ASCII", "<r a=\"1\"/>", true },
        { "two, three and four bytes", "\xc3\xa9\xe6\x97\xa5\xf0\x9f\x98\x80", true },
        { "the last character", "\xf4\x8f\xbf\xbf", true },
        { "a high surrogate", "\xed\xa0\x80", false },
        { "a low surrogate", "\xed\xbf\xbf", false },
        { "a pair of surrogates", "\xed\xa0\xbd\xed\xb8\x80", false },
        { "beyond the last character", "\xf4\x90\x80\x80", false },
        { "a '<' in two bytes", "\xc0\xbc", false },
        { "a zero in two bytes", "\xc0\x80", false },
        { "a character of two bytes in three", "\xe0\x80\xa9", false },
        { "a character of three bytes in four", "\xf0\x80\x80\xa9", false },
        { "a lone continuation byte", "\x80", false },
        { "a sequence cut short", "\xe6\x97", false },
        { "a lead byte of five", "\xf8\x88\x80\x80\x80", false },
        // JUCE's reading stops at a zero; the text then holds one, which decodeText refuses.
        { "anything after a zero, which ends the text", std::string ("a\0\xed\xa0\x80", 5), true },
    };

    for (const auto& c : cases)
    {
        for (const auto& bytes : { c.bytes, padding + c.bytes + padding })
        {
            EXPECT_EQ (BoundedFileReader::isValidUtf8 (bytes.data(), bytes.size()), c.valid) << c.what;
            const bool decoded = c.valid && bytes.find ('\0') == std::string::npos;
            juce::String text;
            EXPECT_EQ (BoundedFileReader::decodeText (bytesOf (bytes), text), decoded) << c.what;
            EXPECT_EQ (text.isEmpty(), ! decoded) << c.what;
        }
    }

    // A sequence the size given cuts short is refused, though the bytes beyond it would complete
    // it: a reader given part of a buffer judges that part alone.
    for (const std::string last : { "\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80" })
    {
        const auto bytes = padding + last;

        for (auto size = padding.size() + 1; size < bytes.size(); ++size)
            EXPECT_FALSE (BoundedFileReader::isValidUtf8 (bytes.data(), size)) << last.size() << " bytes cut at " << size - padding.size();

        EXPECT_TRUE (BoundedFileReader::isValidUtf8 (bytes.data(), bytes.size()));
    }

    // Every character, as JUCE writes it, and only those.
    for (juce::juce_wchar c = 1; c <= 0x10ffff; ++c)
    {
        char bytes[8] = {};
        juce::CharPointer_UTF8 out (bytes);
        out.write (c);
        const bool surrogate = c >= 0xd800 && c <= 0xdfff;

        if (BoundedFileReader::isValidUtf8 (bytes, std::strlen (bytes)) == surrogate)
        {
            ADD_FAILURE() << "character " << (int) c;
            break;
        }
    }
}

// JUCE decodes UTF-16 a unit at a time, so that a pair of surrogates became two surrogates in its
// text, which its writer writes as references no reader takes: a pair is one character, a
// surrogate that is not one of a pair is refused.
TEST (BoundedFileReaderTest, utf16TakesAPairOfSurrogatesAsOneCharacterAndRefusesALoneOne)
{
    struct Case
    {
        const char* what;
        std::vector<juce::uint16> units;
        const char* utf8; // null when refused
    };
    const Case cases[] = {
        { "plain text", { '<', 'r', '/', '>' }, "<r/>" },
        { "a character of three bytes", { 0x65e5 }, "\xe6\x97\xa5" },
        { "a pair", { 'a', 0xd83d, 0xde00, 'b' }, "a\xf0\x9f\x98\x80"
                                                  "b" },
        { "the last pair", { 0xdbff, 0xdfff }, "\xf4\x8f\xbf\xbf" },
        { "a lone high surrogate", { 'a', 0xd83d, 'b' }, nullptr },
        { "a high surrogate at the end", { 'a', 0xd83d }, nullptr },
        { "a lone low surrogate", { 'a', 0xde00 }, nullptr },
        { "two high surrogates", { 0xd83d, 0xd83d, 0xde00 }, nullptr },
        { "a pair the wrong way round", { 0xde00, 0xd83d }, nullptr },
        { "two low surrogates", { 0xdc00, 0xdc00 }, nullptr },
        { "a zero unit, which would end the text", { 'a', 0, 0xde00, 'b' }, nullptr },
    };

    for (const auto& c : cases)
    {
        for (const bool bigEndian : { false, true })
        {
            juce::String text;
            const auto data = utf16 (c.units, bigEndian);
            EXPECT_EQ (BoundedFileReader::decodeText (data, text), c.utf8 != nullptr) << c.what;
            EXPECT_EQ (text, c.utf8 != nullptr ? juce::String::fromUTF8 (c.utf8) : juce::String()) << c.what;
            EXPECT_LE ((juce::int64) text.getNumBytesAsUTF8(), BoundedFileReader::textBytes (data)) << c.what;
        }
    }
}

// JUCE ends text at its first zero byte, so that what follows it was dropped without a word (a
// settings file saved again without it): text holding one, anywhere, even last, is refused as
// such, in UTF-8 and in UTF-16, where the only zero bytes that stand are those of a character.
TEST (BoundedFileReaderTest, textHoldingAZeroByteAnywhereIsRefusedForIt)
{
    const std::string root = "<config a=\"1\"/>";
    const auto zeroAt = [&] (size_t at)
    {
        auto bytes = root;
        bytes.insert (at, 1, '\0');
        return bytes;
    };

    for (const auto& bytes : { zeroAt (0), zeroAt (7), zeroAt (root.size()), root + std::string ("\0<junk a=\"1\"/>", 15) })
    {
        juce::String text, reason;
        EXPECT_FALSE (BoundedFileReader::decodeText (bytesOf (bytes), text, &reason));
        EXPECT_EQ (reason, BoundedFileReader::zeroByteReason);
        EXPECT_TRUE (text.isEmpty());

        // The same in UTF-16, where zero bytes of characters stand beside it.
        std::vector<juce::uint16> units (bytes.begin(), bytes.end());

        for (const bool bigEndian : { false, true })
        {
            reason.clear();
            EXPECT_FALSE (BoundedFileReader::decodeText (utf16 (units, bigEndian), text, &reason));
            EXPECT_EQ (reason, BoundedFileReader::zeroByteReason);
        }
    }

    // Zero bytes of characters alone are text.
    juce::String text, reason;
    EXPECT_TRUE (BoundedFileReader::decodeText (utf16 ({ '<', 'r', 0x100, '/', '>' }, false), text, &reason)) << reason;
    EXPECT_EQ (text, juce::String::fromUTF8 ("<r\xc4\x80/>"));
}
