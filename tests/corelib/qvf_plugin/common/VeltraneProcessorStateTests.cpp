// The host's state chunk: its exact bytes, the round trip through the preset target, in place
// when the restore returns, restores in order with the last one winning, and every malformed chunk
// ignored.
#include "corelib/qvf_plugin/common/ProcessorTestSupport.h"

#include "support/HostileDocuments.h"
#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/ScopedAllocationFailure.h"

#include <gtest/gtest.h>

using qvf::test::EventLog;
using qvf::test::makeChunk;
using qvf::test::TestProcessor;

namespace
{
class VeltraneProcessorStateTest : public ::testing::Test
{
protected:
    std::unique_ptr<TestProcessor> makeProcessor (TestProcessor::Options options = {})
    {
        return std::make_unique<TestProcessor> (log, appliedMarks, std::move (options));
    }

    static juce::ValueTree current (TestProcessor& p) { return p.store.getCurrent().getNode(); }

    static juce::MemoryBlock saveState (TestProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    static void restore (TestProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    /** A chunk of the processor's own state with a mark on it. */
    static juce::MemoryBlock markedChunk (TestProcessor& p, const juce::String& mark)
    {
        auto state = current (p).createCopy();
        state.setProperty ("mark", mark, nullptr);
        return makeChunk (state.toXmlString (juce::XmlElement::TextFormat().singleLine()));
    }

    qvf::test::ScopedTemporaryHome home;
    EventLog log;
    std::vector<juce::String> appliedMarks;
};
} // namespace

//==============================================================================
TEST_F (VeltraneProcessorStateTest, chunkIsMagicLengthXmlTextAndATrailingZero)
{
    // No parameters: "current" holds only what the test writes and the parameter list.
    auto processor = makeProcessor ({ [] (qvf::Store&) {}, true });
    auto live = current (*processor);
    live.setProperty ("a", "1 & 2", nullptr);
    live.getOrCreateChildWithName ("other", nullptr).setProperty ("mode", 3, nullptr);

    const auto chunk = saveState (*processor);

    const juce::String expectedText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                      "<current a=\"1 &amp; 2\"><params/><other mode=\"3\"/></current>";
    juce::MemoryOutputStream expected;
    expected.write ("VC2!", 4);
    expected.writeInt ((int) expectedText.getNumBytesAsUTF8());
    expected << expectedText;
    expected.writeByte (0);

    EXPECT_EQ (juce::String::toHexString (chunk.getData(), (int) chunk.getSize()),
               juce::String::toHexString (expected.getData(), (int) expected.getDataSize()));

    // The length field is the block's size less the 9 bytes around the text.
    EXPECT_EQ ((int) juce::ByteOrder::littleEndianInt (static_cast<const char*> (chunk.getData()) + 4),
               (int) chunk.getSize() - 9);
}

TEST_F (VeltraneProcessorStateTest, aSavedStateRestoredIntoAFreshInstanceGivesTheSameCurrentTree)
{
    auto source = makeProcessor();
    auto live = current (*source);
    live.getOrCreateChildWithName ("other", nullptr).getOrCreateChildWithName ("input_routing", nullptr).setProperty ("channel_l_on", false, nullptr);
    qvf::PluginParameterDatabase::getParameterValue (source->store, 0) = 2.25;
    qvf::PluginParameterDatabase::getParameterValue (source->store, 2) = -0.5;

    const auto chunk = saveState (*source);
    const auto liveBefore = current (*source).createCopy();
    EXPECT_TRUE (current (*source).isEquivalentTo (liveBefore)); // saving changes nothing

    auto destination = makeProcessor();
    restore (*destination, chunk);

    ASSERT_TRUE (current (*destination).isEquivalentTo (current (*source)))
        << current (*destination).toXmlString() << "\nexpected\n"
        << current (*source).toXmlString();

    // The host parameters follow the restored values.
    EXPECT_FLOAT_EQ (destination->getParameter (0), 0.75f);
    EXPECT_FLOAT_EQ (destination->getParameter (2), 0.25f);
}

TEST_F (VeltraneProcessorStateTest, twoRestoresInQuickSuccessionAreAppliedInOrder)
{
    auto processor = makeProcessor();
    restore (*processor, markedChunk (*processor, "first"));
    restore (*processor, markedChunk (*processor, "second"));

    EXPECT_EQ (appliedMarks, (std::vector<juce::String> { "first", "second" }));
    EXPECT_EQ (current (*processor)["mark"].toString(), "second");
}

TEST_F (VeltraneProcessorStateTest, aStoredLengthBeyondTheBlockIsCutToTheBytesPresent)
{
    auto processor = makeProcessor();
    auto state = current (*processor).createCopy();
    state.setProperty ("mark", "cut", nullptr);
    const auto text = state.toXmlString (juce::XmlElement::TextFormat().singleLine());

    auto chunk = makeChunk (text, (juce::uint32) text.getNumBytesAsUTF8() + 1000);
    chunk.setSize (chunk.getSize() - 1); // not even the trailing zero

    restore (*processor, chunk);
    EXPECT_EQ (current (*processor)["mark"].toString(), "cut");
}

TEST_F (VeltraneProcessorStateTest, everyMalformedChunkIsIgnoredAndChangesNothing)
{
    auto processor = makeProcessor();
    const auto valid = current (*processor).toXmlString (juce::XmlElement::TextFormat().singleLine());

    const auto bytes = [] (std::initializer_list<int> values)
    {
        juce::MemoryBlock block;
        for (const int v : values)
        {
            const auto byte = (char) v;
            block.append (&byte, 1);
        }
        return block;
    };

    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
    };
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", bytes ({ 'V', 'C', '2', '!', 0, 0, 0, 0 }) },
        { "wrong magic", [&]
          { auto c = makeChunk (valid); static_cast<char*> (c.getData())[3] = '?'; return c; }() },
        { "length zero", makeChunk (valid, 0u) },
        { "negative length", makeChunk (valid, 0xffffffffu) },
        { "a zero text byte", makeChunk (juce::MemoryBlock (1, true)) },
        { "one text byte", makeChunk ("x") },
        { "not xml", makeChunk ("this is not a state") },
        { "truncated xml", makeChunk (valid.dropLastCharacters (9)) },
        { "invalid utf-8", makeChunk (bytes ({ '<', 'c', 0xc3, 0x28, '/', '>' })) },
        { "utf-8 cut inside a character", makeChunk (bytes ({ '<', 'c', '/', '>', 0xe2, 0x82 })) },
        { "another root", makeChunk ("<preset mark=\"wrong\"/>") },
        { "a root differing in case", makeChunk ("<Current mark=\"wrong\"/>") },
        { "xml declaration only", makeChunk ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") },
    };

    processor->setStateInformation (nullptr, 100);

    for (const auto& c : cases)
        processor->setStateInformation (c.chunk.getData(), (int) c.chunk.getSize());

    EXPECT_TRUE (appliedMarks.empty());

    // A valid restore after them all is the first and only one applied: nothing else was queued
    // ahead of it.
    restore (*processor, markedChunk (*processor, "valid"));
    qvf::test::pumpMessages (2 * qvf::PluginParameterDatabase::timerIntervalMs);
    EXPECT_EQ (appliedMarks, std::vector<juce::String> { "valid" });

    // The debug log is opt-in: restoring never creates it.
    EXPECT_FALSE (home.getHome().getChildFile (qvf::VeltraneProcessor::debugLogFileName).exists());
}

//==============================================================================
namespace
{
/** Hears the parameter changes a processor sends to its host, and tells those heard after a mark. */
class ParameterChangeLog : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        (afterMark ? late : early).push_back ({ index, value });
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::pair<int, float>> early, late;
    bool afterMark = false;
};
} // namespace

TEST_F (VeltraneProcessorStateTest, aRestoreIsInPlaceWhenTheCallReturnsAndNoParameterChangeFollowsIt)
{
    auto processor = makeProcessor();
    const float saved[] = { 0.75f, 0.125f, 0.25f };
    const float other[] = { 0.25f, 0.875f, 0.5f };

    const auto setAll = [&] (const float* values)
    {
        for (int i = 0; i < 3; ++i)
            processor->setParameter (i, values[i]);

        // The processor files what the host set in its store on its timer.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           {
            for (int i = 0; i < 3; ++i)
                if (std::abs (processor->parameters.getRepresentation (i)->normalise (
                                  (float) qvf::PluginParameterDatabase::getParameterValue (processor->store, i).getValue())
                              - values[i]) > 1.0e-6f)
                    return false;

            return true; }));
    };

    setAll (saved);
    const auto chunk = saveState (*processor);
    setAll (other);

    ParameterChangeLog changes;
    processor->addListener (&changes);
    restore (*processor, chunk);
    changes.afterMark = true;

    // Read at once, without running the message loop: the host does the same.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ (processor->getParameter (i), saved[i]) << i;
        EXPECT_FLOAT_EQ (processor->parameters.getRepresentation (i)->normalise (
                             (float) qvf::PluginParameterDatabase::getParameterValue (processor->store, i).getValue()),
                         saved[i])
            << i;
    }

    EXPECT_FALSE (changes.early.empty()); // the host heard the restore inside the call

    qvf::test::pumpMessages (4 * qvf::PluginParameterDatabase::timerIntervalMs);
    processor->removeListener (&changes);

    EXPECT_TRUE (changes.late.empty()) << changes.late.size() << " change(s) after the restore returned, the first to "
                                       << changes.late.front().first;

    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (processor->getParameter (i), saved[i]) << i;
}

TEST_F (VeltraneProcessorStateTest, theLastOfABurstOfRestoresOnTheMessageThreadWins)
{
    auto processor = makeProcessor();
    constexpr int burst = 64;
    std::vector<juce::String> expected;

    for (int i = 0; i < burst; ++i)
    {
        expected.push_back (juce::String (i));
        restore (*processor, markedChunk (*processor, expected.back()));
    }

    EXPECT_EQ (current (*processor)["mark"].toString(), expected.back());
    qvf::test::pumpMessages (2 * qvf::PluginParameterDatabase::timerIntervalMs);
    EXPECT_EQ (appliedMarks, expected);
    EXPECT_EQ (current (*processor)["mark"].toString(), expected.back());
}

TEST_F (VeltraneProcessorStateTest, aRestoreAskedForDuringARestoreFollowsItAndOnlyTheLastOfSeveralIsApplied)
{
    auto processor = makeProcessor();
    const auto inner1 = markedChunk (*processor, "inner 1");
    const auto inner2 = markedChunk (*processor, "inner 2");

    processor->presetTarget->onApplied = [&] (const juce::String& mark)
    {
        if (mark != "outer")
            return;

        restore (*processor, inner1);
        restore (*processor, inner2);

        // Not yet: the running restore ends first.
        EXPECT_EQ (appliedMarks, std::vector<juce::String> { "outer" });
    };

    restore (*processor, markedChunk (*processor, "outer"));

    EXPECT_EQ (appliedMarks, (std::vector<juce::String> { "outer", "inner 2" }));
    EXPECT_EQ (current (*processor)["mark"].toString(), "inner 2");
}

// A host project is outside input: documents that would crash, hang or leak another file through
// JUCE's parser are refused before it, each with a log line, and change and queue nothing.
TEST_F (VeltraneProcessorStateTest, hostileChunksAreRefusedLoggedAndChangeNothing)
{
    auto processor = makeProcessor();
    const auto before = current (*processor).createCopy();
    const qvf::test::HostileDocuments hostile;

    for (const auto& document : hostile.documents ("current"))
    {
        qvf::test::takePendingErrors();
        restore (*processor, makeChunk (document.text));

        EXPECT_EQ (qvf::test::takePendingErrors().size(), 1u) << document.name;
        EXPECT_TRUE (current (*processor).isEquivalentTo (before)) << document.name;
    }

    restore (*processor, markedChunk (*processor, "valid"));
    EXPECT_EQ (appliedMarks, std::vector<juce::String> { "valid" });
    EXPECT_FALSE (current (*processor).toXmlString().contains (qvf::test::HostileDocuments::secret));
}

// A state cut short inside its root's start tag, or holding more than its root (after it, or after
// a zero byte in its text), was taken as an empty or partial root: every parameter reset, the host
// told of success, or what followed the root dropped without a word. Each is refused with its
// reason, answered as a failure, and changes and queues nothing. The zero byte JUCE's writer
// leaves after the text, ending the chunk, is the chunk's normal end.
TEST_F (VeltraneProcessorStateTest, aStateCutShortOrHoldingMoreThanItsRootIsRefusedAnsweredAsAFailureAndChangesNothing)
{
    auto processor = makeProcessor();
    qvf::PluginParameterDatabase::getParameterValue (processor->store, 0) = 2.25;
    const auto before = current (*processor).createCopy();

    auto marked = before.createCopy();
    marked.setProperty ("mark", "taken", nullptr);
    const auto text = marked.toXmlString (juce::XmlElement::TextFormat().singleLine());
    const auto upTo = [&text] (const char* end)
    { return makeChunk (text.upToFirstOccurrenceOf (end, true, false)); };

    auto endedByZero = makeChunk (text);
    static_cast<char*> (endedByZero.getData())[8 + text.indexOf (" mark=")] = 0;

    const juce::String cut ("it ends before its root element is complete");
    const juce::String after ("it holds more than white space after its root element");
    const juce::String zero ("it holds a zero byte");
    // The text, then a zero byte and more, all within the stored length.
    const auto withZero = [&text] (const char* following, size_t followingBytes)
    {
        juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
        bytes.append ("", 1);
        bytes.append (following, followingBytes);
        return makeChunk (bytes);
    };

    struct Row
    {
        const char* what;
        juce::MemoryBlock chunk;
        juce::String reason;
    };
    const Row rows[] = {
        { "cut after its root's name", upTo ("<current"), cut },
        { "cut inside its root's attribute value", upTo ("mark=\"ta"), cut },
        { "cut after its root's attribute", upTo ("mark=\"taken\""), cut },
        { "ended by a zero byte inside its root's start tag", endedByZero, zero },
        { "with a zero byte and an element after its root", withZero ("<junk a=\"1\"/>", 14), zero },
        { "with a zero byte and white space after its root", withZero ("\n", 1), zero },
        { "with two zero bytes after its root", withZero ("", 1), zero },
        { "cut with its elements still open", makeChunk (text.dropLastCharacters (10)), cut },
        { "of two roots", makeChunk (text + text.fromFirstOccurrenceOf ("?>", false, false)), after },
        { "with text after its root", makeChunk (text + " more"), after },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        qvf::test::takePendingErrors();
        EXPECT_FALSE (processor->restoreHostState (row.chunk.getData(), (int) row.chunk.getSize()));

        const auto errors = qvf::test::takePendingErrors();
        ASSERT_EQ (errors.size(), 1u);
        EXPECT_TRUE (errors[0].message.contains ("Refused to read the state the host restored: " + row.reason)) << errors[0].message;
        EXPECT_TRUE (current (*processor).isEquivalentTo (before));
    }

    EXPECT_TRUE (appliedMarks.empty());

    // The zero byte that ends the chunk is taken wherever the stored length ends: before it, as
    // JUCE's writer writes it, on it, or beyond the bytes given.
    const auto textBytes = (juce::uint32) text.getNumBytesAsUTF8();

    for (const auto storedLength : { textBytes, textBytes + 1, textBytes + 1000 })
    {
        const auto whole = makeChunk (text, storedLength);
        EXPECT_TRUE (processor->restoreHostState (whole.getData(), (int) whole.getSize())) << storedLength;
    }

    EXPECT_EQ (appliedMarks, (std::vector<juce::String> { "taken", "taken", "taken" }));
}

// A process short of memory may fail to build any document, however well bounded: each reader of
// outside input then answers as for a refused document, logged, throws nothing at the host and
// changes nothing; the same document reads once memory is there again.
TEST_F (VeltraneProcessorStateTest, everyReaderThatRunsOutOfMemoryRefusesItsDocumentAndChangesNothing)
{
    if (! qvf::test::ScopedAllocationFailure::isAvailable())
        GTEST_SKIP() << "allocations cannot be made to fail under a sanitizer, which owns the allocator";

    auto processor = makeProcessor();
    auto& settings = processor->store.getGlobalConfig();

    // Large enough that reading it takes a block larger than any allocation may be.
    constexpr std::size_t failingFrom = 1 << 20;
    const auto padding = juce::String::repeatedString ("p", (int) (2 * failingFrom));

    /** Gives a tree the document's mark and its bulk, or takes them off again. */
    const auto mark = [&padding] (juce::ValueTree tree, bool asTheDocument)
    {
        tree.setProperty ("mark", asTheDocument ? "document" : "before", nullptr);

        if (asTheDocument)
            tree.setProperty ("padding", padding, nullptr);
        else
            tree.removeProperty ("padding", nullptr);
    };

    struct Reader
    {
        const char* source; // as the guard names it
        std::function<void()> write, read;
        std::function<juce::ValueTree()> live;
    };

    const auto presetFile = processor->presetTarget->getLibrary()->getChild ("main")->getChild ("Large.preset");
    juce::MemoryBlock chunk;

    const Reader readers[] = {
        { "the state the host restored",
          [&]
          {
              mark (current (*processor), true);
              chunk = saveState (*processor);
              mark (current (*processor), false);
          },
          [&]
          { restore (*processor, chunk); },
          [&]
          { return current (*processor); } },
        { "a preset file",
          [&]
          {
              mark (current (*processor), true);
              ASSERT_TRUE (processor->presetTarget->saveToFile (presetFile).wasOk());
              mark (current (*processor), false);
          },
          [&]
          { processor->presetTarget->loadFile (presetFile); },
          [&]
          { return current (*processor); } },
        { "the settings file",
          [&]
          {
              mark (settings.getConfigTree(), true);
              settings.saveToFile();
              mark (settings.getConfigTree(), false);
          },
          [&]
          { settings.loadFromFile(); },
          [&]
          { return settings.getConfigTree(); } },
    };

    for (const auto& reader : readers)
    {
        SCOPED_TRACE (reader.source);
        reader.write();
        ASSERT_EQ (reader.live()["mark"].toString(), "before");
        qvf::test::takePendingErrors();

        {
            const qvf::test::ScopedAllocationFailure shortOfMemory (failingFrom);
            reader.read();
        }

        const auto errors = qvf::test::takePendingErrors();
        ASSERT_FALSE (errors.empty());
        EXPECT_TRUE (errors[0].message.contains ("Could not read " + juce::String (reader.source))) << errors[0].message;
        EXPECT_EQ (reader.live()["mark"].toString(), "before");
        EXPECT_FALSE (reader.live().hasProperty ("padding"));

        reader.read();
        EXPECT_EQ (reader.live()["mark"].toString(), "document");
        EXPECT_EQ (reader.live()["padding"].toString().length(), padding.length());
        mark (reader.live(), false);
    }
}
