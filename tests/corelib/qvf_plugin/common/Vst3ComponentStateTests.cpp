#include "qvf_plugin/common/Vst3ComponentState.h"

#include "qvf_core/OutsideXml.h"

#include "support/AllocationCounter.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

using qvf::Vst3ComponentState;

namespace
{
constexpr size_t bankOffset = 16;
constexpr size_t chunkSizeOffset = bankOffset + 156;
constexpr size_t chunkOffset = bankOffset + 160;

void appendBigEndian (juce::MemoryBlock& block, juce::uint32 value)
{
    const auto bytes = juce::ByteOrder::swapIfLittleEndian (value);
    block.append (&bytes, sizeof (bytes));
}

void appendLittleEndian (juce::MemoryBlock& block, juce::uint64 value)
{
    const auto bytes = juce::ByteOrder::swapIfBigEndian (value);
    block.append (&bytes, sizeof (bytes));
}

void putBigEndian (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
{
    const auto bytes = juce::ByteOrder::swapIfLittleEndian (value);
    block.copyFrom (&bytes, (int) offset, sizeof (bytes));
}

void putLittleEndian (juce::MemoryBlock& block, size_t offset, juce::uint64 value)
{
    const auto bytes = juce::ByteOrder::swapIfBigEndian (value);
    block.copyFrom (&bytes, (int) offset, sizeof (bytes));
}

const juce::MemoryBlock processorChunk ("VC2!\x05\0\0\0<a/>\0", 13);

/** The client's private data as it writes it: a tree holding the bypass state. */
juce::MemoryBlock soundPrivateData()
{
    juce::ValueTree tree ("JUCEPrivateData");
    tree.setProperty ("Bypass", false, nullptr);
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

/** A processor chunk followed by the client's private data, as the client's getState writes it. */
juce::MemoryBlock chunkWithPrivateData (const juce::MemoryBlock& privateData = soundPrivateData(),
                                        const juce::MemoryBlock& processor = processorChunk)
{
    auto chunk = processor;
    appendLittleEndian (chunk, 0);
    chunk.append (privateData.getData(), privateData.getSize());
    appendLittleEndian (chunk, privateData.getSize());
    chunk.append ("JUCEPrivateData", 15);
    return chunk;
}

/** The bank header and the chunk, as the client writes them after its "VstW" header. */
juce::MemoryBlock bank (const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock block;
    block.append ("CcnK", 4);
    appendBigEndian (block, (juce::uint32) (152 + chunk.getSize()));
    block.append ("FBCh", 4);
    appendBigEndian (block, 2);
    block.append ("Pwks", 4);
    appendBigEndian (block, 0x20001);
    block.setSize (156, true);
    appendBigEndian (block, (juce::uint32) chunk.getSize());
    block.append (chunk.getData(), chunk.getSize());
    return block;
}

/** The whole VST2-compatible layout the client's getState writes. */
juce::MemoryBlock savedState (const juce::MemoryBlock& chunk = chunkWithPrivateData())
{
    juce::MemoryBlock block ("VstW", 4);
    appendBigEndian (block, 8);
    appendBigEndian (block, 1);
    appendBigEndian (block, 0);
    const auto rest = bank (chunk);
    block.append (rest.getData(), rest.getSize());
    return block;
}

/** A ".vstpreset" file's content whose "Comp" entry holds the saved state. */
juce::MemoryBlock presetFile()
{
    const auto component = savedState();
    juce::MemoryBlock file ("VST3", 4);
    file.setSize (48, true);
    file.append (component.getData(), component.getSize());
    putLittleEndian (file, 40, (juce::uint32) file.getSize());
    file.append ("List", 4);
    file.append ("\x01\0\0\0", 4);
    file.append ("Comp", 4);
    appendLittleEndian (file, 48);
    appendLittleEndian (file, component.getSize());
    return file;
}

juce::MemoryBlock found (const juce::MemoryBlock& bytes)
{
    const auto chunk = Vst3ComponentState::findProcessorChunk (bytes.getData(), bytes.getSize());

    if (! chunk.has_value())
        return {};

    // The zeros after the chunk keep a UTF-8 decoder that runs past its end inside the copy.
    EXPECT_GT (chunk->bytes.getSize(), (size_t) chunk->size);

    for (auto i = (size_t) chunk->size; i < chunk->bytes.getSize(); ++i)
        EXPECT_EQ (chunk->bytes[i], 0);

    return { chunk->bytes.getData(), (size_t) chunk->size };
}

/** Whether the errors logged are one line refusing the host's state, ending with the words given
    and a full stop. */
::testing::AssertionResult oneRefusal (const std::vector<qvf::ErrorEntry>& errors, const juce::String& ending = {})
{
    if (errors.size() != 1)
        return ::testing::AssertionFailure() << errors.size() << " error(s) logged";

    const auto& message = errors[0].message;

    if (! message.startsWith ("Refused the state the host restored: ") || ! message.trimEnd().endsWith (ending + "."))
        return ::testing::AssertionFailure() << message;

    return ::testing::AssertionSuccess() << message;
}

/** Whether the bytes are refused with one error naming the host's state. */
::testing::AssertionResult refusedAndLogged (const juce::MemoryBlock& bytes)
{
    qvf::test::takePendingErrors();

    if (Vst3ComponentState::findProcessorChunk (bytes.getData(), bytes.getSize()).has_value())
        return ::testing::AssertionFailure() << "a chunk was found";

    return oneRefusal (qvf::test::takePendingErrors());
}
} // namespace

TEST (Vst3ComponentStateTest, findsTheChunkInEveryLayoutTheClientAndHostsWrite)
{
    const auto chunk = chunkWithPrivateData();

    EXPECT_EQ (found (savedState()), chunk);
    EXPECT_EQ (found (bank (chunk)), chunk);
    EXPECT_EQ (found (presetFile()), chunk);
    EXPECT_EQ (found (chunk), chunk);

    // Bytes after the declared chunk are the host's, not the chunk's.
    auto followed = savedState();
    followed.append ("trailing", 8);
    EXPECT_EQ (found (followed), chunk);
}

TEST (Vst3ComponentStateTest, everyCutShortCopyOfEachLayoutIsRefusedAndLogged)
{
    for (const auto& whole : { savedState(), bank (chunkWithPrivateData()), presetFile() })
    {
        for (size_t length = 1; length < whole.getSize(); ++length)
        {
            // A bare chunk is any bytes: only the layouts with headers can tell they were cut.
            const juce::MemoryBlock cut (whole.getData(), length);

            if (length >= 4)
                EXPECT_TRUE (refusedAndLogged (cut)) << length << " of " << whole.getSize();
            else
                EXPECT_EQ (found (cut), cut) << length;
        }
    }

    EXPECT_TRUE (refusedAndLogged ({}));
}

TEST (Vst3ComponentStateTest, sizesAndMarkersThatDoNotFitTheBytesAreRefusedAndLogged)
{
    using Damage = std::function<void (juce::MemoryBlock&)>;
    const auto chunkSize = chunkWithPrivateData().getSize();

    const struct
    {
        const char* what;
        Damage damage;
    } cases[] = {
        { "header size past the end", [] (auto& b)
          { putBigEndian (b, 4, (juce::uint32) b.getSize()); } },
        { "header size negative", [] (auto& b)
          { putBigEndian (b, 4, 0xfffffff8u); } },
        { "header size huge", [] (auto& b)
          { putBigEndian (b, 4, 0x7fffffffu); } },
        { "chunk size one past the end", [=] (auto& b)
          { putBigEndian (b, chunkSizeOffset, (juce::uint32) chunkSize + 1); } },
        { "chunk size negative", [] (auto& b)
          { putBigEndian (b, chunkSizeOffset, 0xffffffffu); } },
        { "chunk size huge", [] (auto& b)
          { putBigEndian (b, chunkSizeOffset, 0x7fffffffu); } },
        { "no bank marker", [] (auto& b)
          { b.copyFrom ("CcnX", (int) bankOffset, 4); } },
        { "a bank without a chunk", [] (auto& b)
          { b.copyFrom ("FxBk", (int) bankOffset + 8, 4); } },
        { "a chunk declaring a text longer than any document", [] (auto& b)
          {
              const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) qvf::OutsideXml::maximumDocumentBytes + 1);
              b.copyFrom (&length, (int) chunkOffset + 4, sizeof (length));
          } },
    };

    for (const auto& c : cases)
    {
        auto bytes = savedState();
        c.damage (bytes);
        EXPECT_TRUE (refusedAndLogged (bytes)) << c.what;
    }

    // A preset whose chunk list or component entry lies outside the file.
    auto listOutside = presetFile();
    putLittleEndian (listOutside, 40, (juce::uint32) listOutside.getSize() - 4);
    EXPECT_TRUE (refusedAndLogged (listOutside));

    auto entryOutside = presetFile();
    putLittleEndian (entryOutside, entryOutside.getSize() - 8, ~(juce::uint64) 0);
    EXPECT_TRUE (refusedAndLogged (entryOutside));

    auto manyEntries = presetFile();
    putLittleEndian (manyEntries, manyEntries.getSize() - 24, 0xffffffffu);
    manyEntries.copyFrom ("None", (int) manyEntries.getSize() - 20, 4);
    EXPECT_TRUE (refusedAndLogged (manyEntries));
}

// The client reads its private data with a reader that trusts every count in it: damaged data is
// taken off the chunk (logged), which is then restored without it; sound data is left for the
// client.
TEST (Vst3ComponentStateTest, damagedPrivateDataIsTakenOffTheChunkAndLogged)
{
    const auto tree = [] (std::initializer_list<int> afterType)
    {
        juce::MemoryBlock block ("JUCEPrivateData", 16);

        for (auto v : afterType)
            block.append (&v, 1);

        return block;
    };
    const auto nestedArrays = [] (int depth)
    {
        // Arrays in arrays, as deep as asked, as JUCE's own writer writes them.
        juce::var value { juce::Array<juce::var>() };

        for (int i = 1; i < depth; ++i)
            value = juce::Array<juce::var> { value };

        juce::ValueTree written ("JUCEPrivateData");
        written.setProperty ("B", value, nullptr);
        juce::MemoryOutputStream out;
        written.writeToStream (out);
        return out.getMemoryBlock();
    };
    auto allOnes = soundPrivateData();
    allOnes.fillWith (0xff);

    struct Case
    {
        const char* what;
        juce::MemoryBlock data;
        const char* reason = nullptr; // the words the line ends with, where a case pins them
    };
    const Case cases[] = {
        { "a property count of 2^31 - 1", tree ({ 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "a child count of 2^31 - 1", tree ({ 0, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "a negative property count", tree ({ 0x81, 1, 0 }) },
        { "a count of five bytes", tree ({ 5, 1, 0, 0, 0, 0, 0 }) },
        { "an array of 2^31 - 1 elements", tree ({ 1, 1, 'B', 0, 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 }) },
        { "a binary block of 2^31 - 2 bytes", tree ({ 1, 1, 'B', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 0 }) },
        { "an integer cut short", tree ({ 1, 1, 'B', 0, 1, 5, 1, 0, 0 }) },
        { "a value of no known type", tree ({ 1, 1, 'B', 0, 1, 1, 0x70, 0 }) },
        { "an empty property name", tree ({ 1, 1, 0, 1, 1, 2, 0 }), "a name in it is empty or not text" },
        { "a property name that is not UTF-8", tree ({ 1, 1, 0xff, 0, 1, 1, 2, 0 }), "a name in it is empty or not text" },
        { "a name that never ends", juce::MemoryBlock ("JUCEPrivateData", 15) },
        { "no child count", tree ({ 0 }) },
        { "bytes after the tree", tree ({ 0, 0, 0 }) },
        { "arrays nested one level too deep", nestedArrays (17) },
        { "every byte 0xff", allOnes },
    };

    for (const auto& c : cases)
    {
        qvf::test::takePendingErrors();

        EXPECT_EQ (found (chunkWithPrivateData (c.data)), processorChunk) << c.what;

        const auto errors = qvf::test::takePendingErrors();
        ASSERT_EQ (errors.size(), 1u) << c.what;
        EXPECT_TRUE (errors[0].message.contains ("Ignored the private data of the state the host restored")) << errors[0].message;

        if (c.reason != nullptr)
        {
            EXPECT_TRUE (errors[0].message.trimEnd().endsWith (juce::String (c.reason) + ".")) << errors[0].message;
        }
    }

    // Sound data, however shaped, is left for the client, as is data nested as deep as allowed.
    juce::ValueTree shaped ("JUCEPrivateData");
    shaped.setProperty ("Bypass", true, nullptr);
    shaped.setProperty ("text", "t\xc3\xa9xt", nullptr);
    shaped.setProperty ("array", juce::Array<juce::var> { 1, 2.5, (juce::int64) 1 << 40, juce::var() }, nullptr);
    shaped.setProperty ("binary", juce::var (juce::MemoryBlock ("\0\1\2", 3)), nullptr);
    shaped.appendChild (juce::ValueTree ("child"), nullptr);
    juce::MemoryOutputStream out;
    shaped.writeToStream (out);

    for (const auto& data : { out.getMemoryBlock(), nestedArrays (16), juce::MemoryBlock() })
        EXPECT_EQ (found (chunkWithPrivateData (data)), chunkWithPrivateData (data));

    EXPECT_TRUE (qvf::test::takePendingErrors().empty());

    // Damaged data hiding more private data behind it: that is checked and taken off too.
    const auto damaged = tree ({ 4, 0xff, 0xff, 0xff, 0x7f });
    auto twice = chunkWithPrivateData (damaged);
    appendLittleEndian (twice, 0);
    twice.append (damaged.getData(), damaged.getSize());
    appendLittleEndian (twice, damaged.getSize());
    twice.append ("JUCEPrivateData", 15);
    EXPECT_EQ (found (twice), processorChunk);
    EXPECT_EQ (qvf::test::takePendingErrors().size(), 2u);
}

// The private data's size is the client's alone: damaged, it is taken off with the marker (logged)
// and the processor's chunk, which carries its own length, is restored whole, whatever the size
// now points at.
TEST (Vst3ComponentStateTest, aDamagedPrivateDataSizeTakesOffOnlyTheTrailer)
{
    const auto whole = chunkWithPrivateData();
    const auto sizeOffset = whole.getSize() - 15 - 8;
    const auto privateSize = soundPrivateData().getSize();

    const struct
    {
        const char* what;
        juce::uint64 size;
    } cases[] = {
        { "larger than the chunk", whole.getSize() },
        { "negative", ~(juce::uint64) 0 },
        { "huge", (juce::uint64) 1 << 62 },
        { "reaching into the processor's chunk", privateSize + 12 },
        { "reaching to the chunk's start", whole.getSize() - 15 - 8 - 8 },
        { "one long", privateSize + 1 },
    };

    for (const auto& c : cases)
    {
        auto bytes = whole;
        putLittleEndian (bytes, sizeOffset, c.size);
        qvf::test::takePendingErrors();

        // The header and the text whole (a size one too long takes the text's closing zero with
        // the eight before the data), and no marker left for the client.
        const auto chunk = found (bytes);
        const auto text = processorChunk.getSize() - 1;
        ASSERT_GE (chunk.getSize(), text) << c.what;
        EXPECT_EQ (juce::MemoryBlock (chunk.getData(), text), juce::MemoryBlock (processorChunk.getData(), text)) << c.what;
        EXPECT_TRUE (chunk.getSize() < 15 || std::memcmp (static_cast<const char*> (chunk.getData()) + chunk.getSize() - 15, "JUCEPrivateData", 15) != 0) << c.what;

        const auto errors = qvf::test::takePendingErrors();
        ASSERT_EQ (errors.size(), 1u) << c.what;
        EXPECT_TRUE (errors[0].message.contains ("Ignored the private data of the state the host restored")) << errors[0].message;
    }

    // Inside a bank, as the client writes it.
    auto saved = savedState();
    putLittleEndian (saved, saved.getSize() - 15 - 8, ~(juce::uint64) 0);
    EXPECT_EQ (found (saved), juce::MemoryBlock (whole.getData(), whole.getSize() - 15 - 8));
    qvf::test::takePendingErrors();
}

// A chunk larger than any state the processor reads is refused before it is copied: a host state
// over the cap costs no more than the bytes the host gave.
TEST (Vst3ComponentStateTest, aChunkLargerThanAnyStateIsRefusedBeforeItIsCopied)
{
    const juce::MemoryBlock bytes ((size_t) qvf::OutsideXml::maximumDocumentBytes + 65, true);
    const qvf::test::AllocationCounter memory;
    EXPECT_TRUE (refusedAndLogged (bytes));
    EXPECT_LT (memory.getPeakBytes(), 1 << 20);
}

namespace
{
// The stream's bytes, i mod 251, copied from here a piece at a time: a byte at a time, a state
// of a hundred megabytes took seconds under the sanitizers.
constexpr size_t patternPiece = 4096;
constexpr auto pattern = []
{
    std::array<juce::uint8, 251 + patternPiece> run {};

    for (size_t i = 0; i < run.size(); ++i)
        run[i] = (juce::uint8) (i % 251);

    return run;
}();

/** A host's stream of the given length (endless when negative) whose byte at i is i mod 251, or
    the head's byte where the head has one, or, in as many bytes at its end as the tail holds, the
    tail's; it gives at most perRead bytes a read, as some hosts give fewer than asked. Once it has
    given failsAfter bytes (when that is not negative) it answers every read with a failure. Counts
    the bytes it gives, and keeps how far into the stream the reads asked for reach. */
struct HostStream
{
    long long length = 0;
    int perRead = 0;
    long long failsAfter = -1;
    juce::MemoryBlock head;
    juce::MemoryBlock tail {};
    long long given = 0;
    long long askedUpTo = 0;

    int read (void* buffer, int size)
    {
        askedUpTo = std::max (askedUpTo, given + size);

        if (failsAfter >= 0 && given >= failsAfter)
            return -1;

        auto count = (long long) std::min (size, perRead);

        if (length >= 0)
            count = std::min (count, length - given);

        if (failsAfter >= 0)
            count = std::min (count, failsAfter - given);

        auto* bytes = static_cast<juce::uint8*> (buffer);
        const auto fromHead = std::clamp ((long long) head.getSize() - given, 0ll, count);

        if (fromHead > 0)
            std::memcpy (bytes, static_cast<const char*> (head.getData()) + given, (size_t) fromHead);

        const auto tailStart = length >= 0 ? length - (long long) tail.getSize() : std::numeric_limits<long long>::max();
        const auto toTail = std::clamp (tailStart - given, fromHead, count);

        for (auto i = fromHead; i < toTail;)
        {
            const auto piece = std::min (toTail - i, (long long) patternPiece);
            std::memcpy (bytes + i, pattern.data() + (given + i) % 251, (size_t) piece);
            i += piece;
        }

        if (toTail < count)
            std::memcpy (bytes + toTail, static_cast<const char*> (tail.getData()) + (given + toTail - tailStart), (size_t) (count - toTail));

        given += count;
        return (int) count;
    }
};

/** The state readState reads from the stream, told the size given. */
std::optional<juce::MemoryBlock> readFrom (HostStream& stream, std::optional<juce::int64> told = std::nullopt)
{
    return Vst3ComponentState::readState (told, [&] (void* buffer, int size)
                                          { return stream.read (buffer, size); });
}
} // namespace

// A state is read whole and unchanged, each piece in its place, whatever the pieces' size. From a
// stream whose size the host does not tell it is read in a block that doubles as it fills (a few
// reallocations, where one step per mebibyte costs seconds at a hundred megabytes), and one over
// the bound is refused, logged, once a byte past the bound is read; the rest of the stream,
// endless or not, is never asked for. A stream that tells a size over the bound is refused before
// it is read; one that tells a size above what it holds gives what it holds; one that fails is
// refused whatever it gave before.
TEST (Vst3ComponentStateTest, aStateIsReadWholeInItsPlaceOrRefusedAtTheBound)
{
    constexpr auto bound = Vst3ComponentState::maximumStateBytes;
    constexpr long long endless = -1, none = -1;

    const struct
    {
        long long length;
        int perRead;
        std::optional<juce::int64> told;
        long long failsAfter;
        long long taken; // the bytes taken, or none when the state is refused
        long long mostAskedFor;
    } rows[] = {
        { 0, 4096, std::nullopt, none, 0, 0 },
        { 5, 4096, std::nullopt, none, 5, 5 },
        { 4096, 4096, std::nullopt, none, 4096, 4096 },
        { (1 << 20) + 3, 1000, std::nullopt, none, (1 << 20) + 3, (1 << 20) + 3 },
        { bound, 4096, std::nullopt, none, bound, bound },
        { bound + 1, 4096, std::nullopt, none, none, bound + 1 },
        { bound * 2, 4096, std::nullopt, none, none, bound + 1 },
        { endless, 4096, std::nullopt, none, none, bound + 1 },
        { 1 << 20, 1 << 16, 1 << 20, none, 1 << 20, 1 << 20 },
        { 300, 1, 300, none, 300, 300 },
        { 3000, 4096, 0, none, 3000, 3000 },
        { 3000, 4096, -5, none, 3000, 3000 },
        { 3000, 1000, 5000, none, 3000, 3000 },
        { 5000, 1000, 3000, none, 3000, 3000 },
        { 3000, 1000, bound, none, 3000, bound },
        { bound + 1, 4096, bound + 1, none, none, 0 },
        { endless, 4096, bound + (1ll << 30), none, none, 0 },
        { 3000, 1000, 3000, 2000, none, 2000 },
        { 3000, 1000, std::nullopt, 2000, none, 2000 },
        { 3000, 1000, 3000, 0, none, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.length) + " bytes, " + juce::String (row.perRead) + " a read, told "
                      + (row.told.has_value() ? juce::String (*row.told) : juce::String ("nothing")) + ", failing after "
                      + juce::String (row.failsAfter));
        HostStream stream { row.length, row.perRead, row.failsAfter, {} };
        qvf::test::takePendingErrors();

        const qvf::test::AllocationCounter memory;
        const auto state = readFrom (stream, row.told);
        // Doubling from 64 KiB reaches the bound in a dozen steps, the log line takes a few more;
        // a mebibyte a step would take over a hundred.
        EXPECT_LT (memory.getAllocations(), 40);
        // A block that doubles holds its last two sizes while it grows: up to twice what was read,
        // and the one before, when the allocator moves the block (the sanitizers' always does).
        EXPECT_LE (memory.getPeakBytes(), 3 * std::max (row.mostAskedFor, (long long) (1 << 16)) + (1 << 16));
        EXPECT_LE (stream.given, row.mostAskedFor);
        const auto errors = qvf::test::takePendingErrors();

        if (row.taken == none)
        {
            EXPECT_FALSE (state.has_value());
            EXPECT_TRUE (oneRefusal (errors));
            continue;
        }

        ASSERT_TRUE (state.has_value());
        EXPECT_TRUE (errors.empty());
        ASSERT_EQ ((long long) state->getSize(), row.taken);
        const auto* bytes = static_cast<const juce::uint8*> (state->getData());
        long long wrong = 0;

        for (long long i = 0; i < row.taken; ++i)
            wrong += bytes[i] != (juce::uint8) (i % 251) ? 1 : 0;

        EXPECT_EQ (wrong, 0);
    }
}

namespace
{
/** A header declaring a state past the bound, the words its refusal ends with, and where what it
    declares ends in the state. */
struct DeclaredPastTheBound
{
    const char* what;
    juce::MemoryBlock header;
    const char* reason;
    juce::int64 end;
};

/** The headers of each layout, declaring a state that ends the given number of bytes past the
    bound a state may hold (for the chunk's text, past the bound of a document; for the chunk a
    bank holds, past the bound of a chunk), and nothing more. */
std::vector<DeclaredPastTheBound> headersDeclaringPastTheBound (juce::int64 over)
{
    constexpr auto bound = Vst3ComponentState::maximumStateBytes;
    constexpr auto largestText = qvf::OutsideXml::maximumDocumentBytes;
    constexpr auto largestChunk = Vst3ComponentState::maximumChunkBytes;
    const auto textChunk = [] (juce::uint64 length)
    {
        juce::MemoryBlock chunk ("VC2!", 4);
        appendLittleEndian (chunk, length);
        chunk.setSize (8);
        return chunk;
    };
    const auto bankHeader = [] (juce::int64 chunkSize)
    {
        auto header = bank ({});
        putBigEndian (header, 156, (juce::uint32) chunkSize);
        return header;
    };
    const auto vstw = [] (const juce::MemoryBlock& rest)
    {
        auto block = savedState();
        block.setSize (bankOffset);
        block.append (rest.getData(), rest.getSize());
        return block;
    };
    const auto presetHeader = [] (juce::int64 listOffset)
    {
        juce::MemoryBlock file ("VST3", 4);
        file.setSize (48, true);
        putLittleEndian (file, 40, (juce::uint32) listOffset);
        return file;
    };
    const auto presetList = [&] (juce::int64 compOffset, juce::int64 compSize)
    {
        auto file = presetHeader (48);
        file.append ("List\x01\0\0\0Comp", 12);
        appendLittleEndian (file, (juce::uint64) compOffset);
        appendLittleEndian (file, (juce::uint64) compSize);
        return file;
    };
    auto inBank = bankHeader (9);
    inBank.append (textChunk ((juce::uint64) (largestText + over)).getData(), 8);
    // The list before the component's entry, as some hosts write it; a chunk list after the
    // entry (the client's own layout) is a header read only once the stream has given the entry.
    auto inPreset = presetList (76, (juce::int64) chunkOffset + largestChunk + over);
    inPreset.append (vstw (bankHeader (largestChunk + over)).getData(), chunkOffset);
    // A chunk that would also end past the bound of a state is refused as that.
    const auto chunkPast = [&] (juce::int64 end)
    { return end > bound ? "bytes a state may hold" : "bytes a chunk may hold"; };
    const auto inBankEnd = (juce::int64) chunkOffset + largestChunk + over, aloneEnd = 160 + largestChunk + over,
               inPresetEnd = 76 + inBankEnd;

    return {
        { "a bare chunk's text", textChunk ((juce::uint64) (largestText + over)), "a document may hold", 8 + largestText + over },
        { "a chunk's text inside a bank", vstw (inBank), "a document may hold", (juce::int64) chunkOffset + 8 + largestText + over },
        { "the chunk of a bank after a \"VstW\" header", vstw (bankHeader (largestChunk + over)), chunkPast (inBankEnd), inBankEnd },
        { "the chunk of a bank alone", bankHeader (largestChunk + over), chunkPast (aloneEnd), aloneEnd },
        { "the chunk of a bank in a preset file's component entry", inPreset, chunkPast (inPresetEnd), inPresetEnd },
        { "a preset file's chunk list", presetHeader (bound + over - 8), "bytes a state may hold", bound + over },
        { "a preset file's component entry", presetList (76, bound + over - 76), "bytes a state may hold", bound + over },
    };
}
} // namespace

// The layouts' headers declare the sizes of what follows them: a state they declare past the bound
// (of a state, of the chunk a bank holds, of the chunk's text) is refused as soon as that header is
// read, however the stream gives its bytes, whatever size it tells (within the bound) and however
// far past the bound the declaration lies; the rest of the stream is never asked for.
TEST (Vst3ComponentStateTest, aStateWhoseHeaderDeclaresItPastTheBoundIsRefusedOnceTheHeaderIsRead)
{
    for (const auto over : { (juce::int64) 1, (juce::int64) 1 << 30 })
    {
        for (const auto& row : headersDeclaringPastTheBound (over))
        {
            for (const auto perRead : { 1, 4096 })
            {
                for (const auto told : { std::optional<juce::int64>(), std::optional<juce::int64> (Vst3ComponentState::maximumStateBytes) })
                {
                    SCOPED_TRACE (juce::String (row.what) + ", " + juce::String (over) + " over, " + juce::String (perRead)
                                  + " a read, " + (told.has_value() ? "told" : "untold"));
                    HostStream stream { -1, perRead, -1, row.header };
                    qvf::test::takePendingErrors();

                    EXPECT_FALSE (readFrom (stream, told).has_value());
                    EXPECT_LE (stream.askedUpTo, (long long) row.header.getSize());

                    EXPECT_TRUE (oneRefusal (qvf::test::takePendingErrors(), row.reason));
                }
            }
        }
    }

    // Declared right at the bound, the state is read whole; declared within it but given shorter,
    // what the stream gives is taken, and left to findProcessorChunk.
    for (const auto& row : headersDeclaringPastTheBound (0))
    {
        SCOPED_TRACE (row.what);

        for (const auto length : { (long long) row.header.getSize() + 100, (long long) row.end })
        {
            HostStream stream { length, 1 << 20, -1, row.header };
            const auto state = readFrom (stream);
            ASSERT_TRUE (state.has_value()) << length;
            EXPECT_EQ ((long long) state->getSize(), length);
            EXPECT_EQ (std::memcmp (state->getData(), row.header.getData(), row.header.getSize()), 0);
        }
    }

    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

// A chunk of the largest size taken, as the client writes it (its text and the zero that ends it,
// then the client's private data, every size true), is read whole and found, after the client's
// header and bank header and bare. One byte larger it is refused: after those headers as soon as
// they are read, none of the chunk asked for; bare, where no header declares it, once it is read.
TEST (Vst3ComponentStateTest, aChunkOfTheLargestSizeIsTakenAndOneByteLargerIsRefusedAtItsHeader)
{
    // The text's zero, then the private data: the chunk's last bytes.
    const auto chunkEnd = chunkWithPrivateData (soundPrivateData(), juce::MemoryBlock (1, true));

    for (const auto larger : { 0, 1 })
    {
        const auto chunkSize = Vst3ComponentState::maximumChunkBytes + larger;
        juce::MemoryBlock chunkHeader ("VC2!", 4);
        appendLittleEndian (chunkHeader, (juce::uint64) chunkSize - 8 - chunkEnd.getSize());
        chunkHeader.setSize (8);
        auto clientHeaders = savedState (chunkHeader);
        putBigEndian (clientHeaders, bankOffset + 4, (juce::uint32) (152 + chunkSize));
        putBigEndian (clientHeaders, chunkSizeOffset, (juce::uint32) chunkSize);

        const struct
        {
            const char* what;
            juce::MemoryBlock head; // the state's bytes before the chunk's text
            bool declared;          // whether a header before the chunk declares its size
        } layouts[] = {
            { "after the client's headers", clientHeaders, true },
            { "bare", chunkHeader, false },
        };

        for (const auto& layout : layouts)
        {
            SCOPED_TRACE (juce::String (layout.what) + (larger != 0 ? ", one byte larger" : ""));
            const auto chunkAt = layout.head.getSize() - chunkHeader.getSize();
            HostStream stream { (long long) (chunkAt + (size_t) chunkSize), 1 << 20, -1, layout.head, chunkEnd };
            qvf::test::takePendingErrors();

            // Told its size, as most hosts tell it: the table above reads streams that tell none.
            const auto read = readFrom (stream, stream.length);
            const auto chunk = read.has_value() ? Vst3ComponentState::findProcessorChunk (read->getData(), read->getSize())
                                                : std::nullopt;
            const auto errors = qvf::test::takePendingErrors();

            if (larger != 0)
            {
                EXPECT_FALSE (chunk.has_value());

                if (layout.declared)
                {
                    EXPECT_LE (stream.askedUpTo, (long long) chunkAt);
                }

                EXPECT_TRUE (oneRefusal (errors));
                continue;
            }

            EXPECT_TRUE (errors.empty());
            ASSERT_TRUE (read.has_value());
            ASSERT_EQ ((long long) read->getSize(), stream.length);
            ASSERT_TRUE (chunk.has_value());
            ASSERT_EQ (chunk->size, chunkSize);
            const auto* found = static_cast<const char*> (chunk->bytes.getData());
            EXPECT_EQ (std::memcmp (found, static_cast<const char*> (read->getData()) + chunkAt, (size_t) chunkSize), 0);
            EXPECT_EQ (std::memcmp (found, static_cast<const char*> (layout.head.getData()) + chunkAt, chunkHeader.getSize()), 0);
            EXPECT_EQ (std::memcmp (found + chunkSize - (juce::int64) chunkEnd.getSize(), chunkEnd.getData(), chunkEnd.getSize()), 0);
        }
    }
}
