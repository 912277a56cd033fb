#pragma once

#include <juce_core/juce_core.h>

namespace qvf
{
/** Reads a whole file that came from outside (a preset, the settings file, a crash report)
    without trusting what its name stands for: only a regular file is read, opened without
    blocking (a FIFO or a device in its place would hang the reader or never end), and never more
    than a cap, however much the file grows while it is read.

    Any thread but the audio thread; no locks.
*/
class BoundedFileReader
{
public:
    struct Options
    {
        /** Files larger than this are refused. */
        juce::int64 maximumBytes = 64 * 1024 * 1024;

        /** When false, a symbolic link is refused rather than followed. */
        bool followLinks = true;

        /** When true, a file that another user owns is refused. */
        bool ownedByCurrentUserOnly = false;
    };

    enum class Outcome
    {
        read,
        missing,    // nothing at that path, or an empty path
        notRegular, // a folder, FIFO, device, socket, or a link when links are not followed
        notOwned,   // another user's file, when only the user's own are read
        tooLarge,
        unreadable
    };

    /** Replaces data with the file's bytes when the outcome is read; leaves it empty otherwise. */
    static Outcome read (const juce::File& file, juce::MemoryBlock& data, const Options& options);

    /** Why a file was not read, in words, as part of a sentence ("it is larger than the 96 MiB
        the program reads"); empty for Outcome::read. */
    static juce::String describe (Outcome outcome, const Options& options);

    /** Why decodeText refused bytes, as part of a sentence. */
    static constexpr const char* notTextReason = "it holds neither UTF-8 text nor UTF-16 text with a byte-order mark";

    /** Why a document's text, a file's or a host's state's, was refused for a zero byte (a zero
        unit in UTF-16) in it: JUCE ends text at the first, so that all after it would be
        dropped without a word, and no writer of the program's documents writes one. */
    static constexpr const char* zeroByteReason = "it holds a zero byte";

    /** The bytes as text: UTF-16 with a byte-order mark, whose every surrogate is one of a pair,
        or valid UTF-8 (isValidUtf8; a byte-order mark is dropped), holding no zero byte or unit.
        False, leaving text empty, for anything else, with why (notTextReason or zeroByteReason)
        in reason when it is given. */
    static bool decodeText (const juce::MemoryBlock& data, juce::String& text, juce::String* reason = nullptr);

    /** Whether the bytes, up to the first zero byte as JUCE reads them, are UTF-8 in which every
        sequence is one character: none in UTF-16's range of surrogates, above U+10FFFF, or in more
        bytes than it needs (JUCE's own check takes all three, and its writer writes a surrogate as
        a reference that no reader takes). Plain ASCII is checked a word at a time. */
    static bool isValidUtf8 (const char* text, size_t size) noexcept;

    /** How many bytes of UTF-8 decodeText makes of the data, at most, counted without decoding
        or allocating: a UTF-16 file grows by up to half again in UTF-8, so a reader that bounds
        the text it takes checks this before the text is made. */
    static juce::int64 textBytes (const juce::MemoryBlock& data) noexcept;
};
} // namespace qvf
