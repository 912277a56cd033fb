// The component's state as a host gives it back through IComponent::setState: cut short at any
// length or with damaged sizes it changes nothing and never takes the host down; given from a host
// thread that holds a lock of its own while the editor is open, the call returns.
#include "HostedPlugin.h"

#include "qvf_core/OutsideNames.h"
#include "qvf_core/OutsideXml.h"
#include "qvf_core/SystemErrorBuffer.h"
#include "qvf_plugin/common/Vst3ComponentState.h"

#include "support/AllocationCounter.h"
#include "support/HostileDocuments.h"
#include "support/MessageLoop.h"
#include "support/ScopedAllocationFailure.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

using qvf::test::HostedPlugin;

namespace
{
/** The width parameter's plain value inside a state the host saved. */
double storedWidth (const juce::MemoryBlock& hostState)
{
    return HostedPlugin::readPluginState (hostState).getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"];
}

/** The host state with the width parameter's plain value changed, as a host stores an edited project. */
juce::MemoryBlock withWidth (const juce::MemoryBlock& hostState, double width)
{
    auto tree = HostedPlugin::readPluginState (hostState).createCopy();
    tree.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", width, nullptr);
    return HostedPlugin::withPluginState (hostState, tree);
}

void restore (juce::AudioPluginInstance& instance, const juce::MemoryBlock& hostState)
{
    instance.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

/** The processor time the process spends while the call runs, in milliseconds: a busy machine
    stretches the clock, not this. */
template <typename Call>
double millisecondsFor (Call&& call)
{
    const auto start = qvf::test::HostileDocuments::processorMs();
    call();
    return qvf::test::HostileDocuments::processorMs() - start;
}

/** Whether a block of a tone comes out of the instance finite, sample for sample. */
::testing::AssertionResult playsFiniteAudio (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> buffer (juce::jmax (2, instance.getTotalNumInputChannels()), 512);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + ch * 7)));

    juce::MidiBuffer midi;
    instance.processBlock (buffer, midi);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (ch, i)))
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << ch;

    return ::testing::AssertionSuccess();
}

// The VST3 client's private data ends the component state: eight zero bytes, the data, its size
// (eight bytes) and the marker.
constexpr size_t privateMarkerSize = 15;

/** Where the private data starts in a component state, and how long it is. */
std::pair<size_t, size_t> privateDataIn (const juce::MemoryBlock& component)
{
    juce::uint64 size = 0;
    std::memcpy (&size, static_cast<const char*> (component.getData()) + component.getSize() - privateMarkerSize - 8, 8);
    size = juce::ByteOrder::swapIfBigEndian (size);
    return { component.getSize() - privateMarkerSize - 8 - (size_t) size, (size_t) size };
}

class StateHosting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = HostedPlugin::instantiate();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);

        initial = HostedPlugin::saveState (*plugin);
        ASSERT_GT (HostedPlugin::componentState (initial).getSize(), 160u);
        ASSERT_NE (storedWidth (initial), 2.25);

        // The instance holds a state other than the one whose damaged copies are given to it.
        restore (*plugin, withWidth (initial, 2.25));
        edited = HostedPlugin::saveState (*plugin);
        ASSERT_EQ (storedWidth (edited), 2.25);
    }

    void TearDown() override
    {
        if (plugin != nullptr)
            plugin->releaseResources();
    }

    /** Whether the instance still holds the edited state, tree for tree. */
    ::testing::AssertionResult holdsTheEditedState()
    {
        const auto now = HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin));

        if (now.isEquivalentTo (HostedPlugin::readPluginState (edited)))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "width " << (double) now.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"];
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    juce::MemoryBlock initial, edited;
};
} // namespace

TEST_F (StateHosting, everyCutShortCopyOfASavedStateChangesNothingAndTheWholeOneRestores)
{
    const auto component = HostedPlugin::componentState (initial);

    for (size_t length = 0; length < component.getSize(); ++length)
    {
        restore (*plugin, HostedPlugin::withComponentState (initial, { component.getData(), length }));
        ASSERT_TRUE (holdsTheEditedState()) << "after the first " << length << " of " << component.getSize() << " bytes";
    }

    restore (*plugin, initial);
    EXPECT_EQ (storedWidth (HostedPlugin::saveState (*plugin)), storedWidth (initial));
}

TEST_F (StateHosting, damagedHeaderSizesChangeNothing)
{
    const auto component = HostedPlugin::componentState (initial);
    const auto size = (juce::uint32) component.getSize();
    constexpr size_t headerSizeOffset = 4, chunkSizeOffset = 16 + 156;

    const struct
    {
        const char* what;
        size_t offset;
        juce::uint32 value;
    } cases[] = {
        { "header size past the end", headerSizeOffset, size },
        { "header size negative", headerSizeOffset, 0xfffffff8u },
        { "header size huge", headerSizeOffset, 0x7fffffffu },
        { "chunk size past the end", chunkSizeOffset, size },
        { "chunk size negative", chunkSizeOffset, 0xffffffffu },
        { "chunk size huge", chunkSizeOffset, 0x7fffffffu },
    };

    for (const auto& c : cases)
    {
        auto damaged = component;
        const auto bigEndian = juce::ByteOrder::swapIfLittleEndian (c.value);
        damaged.copyFrom (&bigEndian, (int) c.offset, sizeof (bigEndian));

        restore (*plugin, HostedPlugin::withComponentState (initial, damaged));
        EXPECT_TRUE (holdsTheEditedState()) << c.what;
    }
}

// JUCE's hosting holds its message-manager lock while it calls the plug-in from a host thread;
// with the editor open the plug-in's messages run on the host's message thread, held up there.
TEST_F (StateHosting, restoresFromAHostThreadWithTheEditorOpenReturnAndTheHostReadsThemAtOnce)
{
    auto* editor = plugin->createEditorIfNeeded();
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    ASSERT_TRUE (qvf::test::pumpUntil ([editor]
                                       { return editor->getPeer() != nullptr && editor->isShowing(); }));

    std::atomic<bool> hostDone { false };
    juce::MemoryBlock answered;
    Steinberg::tresult deferredAnswer = Steinberg::kResultFalse;

    std::thread host ([&]
                      {
        for (const auto width : { 1.5, 0.5, 2.75 })
            restore (*plugin, withWidth (initial, width));

        // Once more as a host that hears the component's answer, under the lock as JUCE's
        // hosting takes it: a restore deferred is a restore taken.
        {
            const juce::MessageManagerLock lock;
            deferredAnswer = HostedPlugin::setComponentState (*plugin, HostedPlugin::componentState (withWidth (initial, 2.75)));
        }

        answered = HostedPlugin::saveState (*plugin);
        hostDone = true; });

    const auto returned = qvf::test::pumpUntil ([&]
                                                { return hostDone.load(); },
                                                20000);

    if (! returned)
    {
        host.detach();
        FAIL() << "the host thread's state calls never returned";
    }

    host.join();
    EXPECT_EQ (deferredAnswer, Steinberg::kResultTrue);
    EXPECT_EQ (storedWidth (answered), 2.75);

    // The last restore is applied once the message thread is free.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return storedWidth (HostedPlugin::saveState (*plugin)) == 2.75
                                                && std::abs (plugin->getParameters()[0]->getValue() - 2.75f / 3.0f) < 1.0e-6f; }));

    plugin->editorBeingDeleted (editor);
    delete editor;
}

// A restore reads a few hundred bytes, and waits up to 100 ms for the plug-in's message thread
// when that is busy (then it is deferred), a wait that costs no processor time. The slowest of
// these restores took 4.6 ms of processor time (measured beside other work): 400 ms is far more
// than ten times that in a plain build. A sanitizer build gets 1 s, which still tells a damaged
// count from the minutes it used to cost.
#if defined(QVF_SANITIZED_BUILD)
constexpr double restoreBoundMs = 1000.0;
#else
constexpr double restoreBoundMs = 400.0;
#endif

// The client reads its private data with a reader that loops and allocates by the counts it
// finds: whatever those bytes hold (its size and marker among them), a restore takes no longer
// than reading them, the instance plays on, and the plug-in's own state, which carries its own
// length, restores.
TEST_F (StateHosting, everyByteOfThePrivateDataDamagedRestoresAtOnceAndTheInstancePlaysOn)
{
    const auto component = HostedPlugin::componentState (initial);
    const auto [privateOffset, privateSize] = privateDataIn (component);
    ASSERT_GT (privateSize, 0u);
    ASSERT_LT (privateOffset, component.getSize());

    // From the zero bytes before the data to the marker's end.
    for (auto offset = privateOffset - 8; offset < component.getSize(); ++offset)
    {
        for (const auto value : { 0x00, 0x04, 0x7f, 0xff })
        {
            auto damaged = component;
            damaged[offset] = (char) value;
            const auto hostState = HostedPlugin::withComponentState (initial, damaged);
            restore (*plugin, edited);

            EXPECT_LT (millisecondsFor ([&]
                                        { restore (*plugin, hostState); }),
                       restoreBoundMs)
                << "byte " << offset << " set to " << value;
            ASSERT_TRUE (playsFiniteAudio (*plugin)) << "byte " << offset << " set to " << value;
            ASSERT_EQ (storedWidth (HostedPlugin::saveState (*plugin)), storedWidth (initial)) << "byte " << offset << " set to " << value;
        }
    }

    // The private data's size, whole, set to what would have the client read outside the chunk or
    // take the plug-in's own state for its data.
    const auto sizeOffset = component.getSize() - privateMarkerSize - 8;

    for (const auto size : { (juce::uint64) 0xff, (juce::uint64) component.getSize(), (juce::uint64) privateOffset, ~(juce::uint64) 0 })
    {
        auto damaged = component;
        const auto bytes = juce::ByteOrder::swapIfBigEndian (size);
        damaged.copyFrom (&bytes, (int) sizeOffset, sizeof (bytes));
        restore (*plugin, edited);
        restore (*plugin, HostedPlugin::withComponentState (initial, damaged));
        EXPECT_EQ (storedWidth (HostedPlugin::saveState (*plugin)), storedWidth (initial)) << "size " << (juce::int64) size;
    }

    // Counts that would have the client loop or allocate for minutes, written over the data.
    const struct
    {
        const char* what;
        std::vector<juce::uint8> afterType;
    } cases[] = {
        { "a property count of 2^31 - 1", { 4, 0xff, 0xff, 0xff, 0x7f } },
        { "a property holding an array of 2^31 - 1 elements", { 1, 1, 'B', 0, 1, 6, 7, 4, 0xff, 0xff, 0xff, 0x7f } },
        { "a binary block of 2^31 - 2 bytes", { 1, 1, 'B', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8 } },
        { "a child count of 2^31 - 1", { 0, 4, 0xff, 0xff, 0xff, 0x7f } },
    };

    for (const auto& c : cases)
    {
        restore (*plugin, edited);
        auto damaged = component;
        const auto typeSize = sizeof ("JUCEPrivateData");
        ASSERT_LE (typeSize + c.afterType.size(), privateSize);
        damaged.copyFrom (c.afterType.data(), (int) (privateOffset + typeSize), c.afterType.size());
        const auto hostState = HostedPlugin::withComponentState (initial, damaged);

        EXPECT_LT (millisecondsFor ([&]
                                    { restore (*plugin, hostState); }),
                   restoreBoundMs)
            << c.what;
        EXPECT_TRUE (playsFiniteAudio (*plugin)) << c.what;

        // The state restores without the damaged data.
        EXPECT_EQ (storedWidth (HostedPlugin::saveState (*plugin)), storedWidth (initial)) << c.what;
    }
}

// JUCE's XML parser spends on some documents far more time and memory than their size: an
// attribute's value copied whole at each reference in it, hundreds of bytes per element. Every
// such state, and every other hostile one, is answered at once in little memory, and changes
// nothing.
TEST_F (StateHosting, aHostileStateIsAnsweredAtOnceInLittleMemoryAndChangesNothing)
{
    const qvf::test::HostileDocuments hostile;

    for (const auto& document : hostile.documents ("current"))
    {
        const auto hostState = HostedPlugin::withPluginText (initial, document.text);
        ASSERT_FALSE (hostState.isEmpty()) << document.name;

        // JUCE's hosting reads its own project data before the plug-in sees the state: what that
        // takes is measured with a state of the same size that the plug-in refuses at its first
        // bytes, and only the rest is the plug-in's.
        const auto refusedAtOnce = HostedPlugin::withPluginText (initial, "<!DOCTYPE r>" + document.text);
        const auto hostsOwnMs = millisecondsFor ([&]
                                                 { restore (*plugin, refusedAtOnce); });

        const qvf::test::AllocationCounter memory;
        EXPECT_LT (millisecondsFor ([&]
                                    { restore (*plugin, hostState); }),
                   hostsOwnMs + qvf::test::HostileDocuments::answerBoundMs)
            << document.name;
        EXPECT_LE (memory.getPeakBytes(), qvf::test::HostileDocuments::peakBytesBound (hostState.getSize())) << document.name;
        EXPECT_TRUE (holdsTheEditedState()) << document.name;
    }

    EXPECT_TRUE (playsFiniteAudio (*plugin));
}

namespace
{
/** A host's stream as hosts hand it to IComponent::setState: the bytes given, followed, when it
    is endless, by 'A's without end; at most perRead of them a read; telling a size (as a stream of
    a host's memory or file does, through ISizeableStream) or not; once failsAfter bytes are given,
    failing every read as it is told to; failing, when told to, to go back to its start. Counts
    the bytes it gives. Lives on the stack: its count of references is not kept. */
class HostStream : public Steinberg::IBStream, public Steinberg::ISizeableStream
{
public:
    enum class Failure
    {
        none,
        negativeCount, ///< answers success and a count below zero
        errorResult    ///< answers kResultFalse, and gives nothing
    };

    struct Options
    {
        juce::MemoryBlock bytes;
        bool endless = false;
        int perRead = std::numeric_limits<int>::max();
        std::optional<Steinberg::int64> toldSize;
        Failure failure = Failure::none;
        long long failsAfter = 0;
        bool seekFails = false;
    };

    explicit HostStream (Options o) : options (std::move (o)) {}

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
    {
        if (numBytesRead != nullptr)
            *numBytesRead = 0;

        if (options.failure != Failure::none && given >= options.failsAfter)
        {
            if (options.failure == Failure::errorResult)
                return Steinberg::kResultFalse;

            if (numBytesRead != nullptr)
                *numBytesRead = -1;

            return Steinberg::kResultTrue;
        }

        auto count = (long long) std::min (numBytes, options.perRead);

        if (options.failure != Failure::none)
            count = std::min (count, options.failsAfter - given);

        const auto fromBytes = std::clamp ((long long) options.bytes.getSize() - given, 0ll, count);

        if (fromBytes > 0)
            std::memcpy (buffer, static_cast<const char*> (options.bytes.getData()) + given, (size_t) fromBytes);

        if (options.endless)
            std::memset (static_cast<char*> (buffer) + fromBytes, 'A', (size_t) (count - fromBytes));
        else
            count = fromBytes;

        given += count;

        if (numBytesRead != nullptr)
            *numBytesRead = (Steinberg::int32) count;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API write (void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        if (result != nullptr)
            *result = pos;

        return pos == 0 && mode == kIBSeekSet && ! options.seekFails ? Steinberg::kResultTrue : Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos != nullptr)
            *pos = given;

        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API getStreamSize (Steinberg::int64& size) override
    {
        size = options.toldSize.value_or (0);
        return options.toldSize.has_value() ? Steinberg::kResultTrue : Steinberg::kResultFalse;
    }

    Steinberg::tresult PLUGIN_API setStreamSize (Steinberg::int64) override { return Steinberg::kResultFalse; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID asked, void** object) override
    {
        using Steinberg::FUnknownPrivate::iidEqual;

        if (iidEqual (asked, Steinberg::IBStream::iid) || iidEqual (asked, Steinberg::FUnknown::iid))
            *object = static_cast<Steinberg::IBStream*> (this);
        else if (iidEqual (asked, Steinberg::ISizeableStream::iid) && options.toldSize.has_value())
            *object = static_cast<Steinberg::ISizeableStream*> (this);
        else
            *object = nullptr;

        return *object != nullptr ? Steinberg::kResultOk : Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    long long given = 0;

private:
    Options options;
};

/** A document over one of the bounds on what JUCE's parser pays for by the byte, with the given
    root: the names (16,000 distinct ones of 1,900 bytes), or one byte more than the
    largest document taken. */
struct OverBound
{
    const char* what;
    std::function<juce::String (const juce::String& root)> text;
};

const OverBound overBounds[] = {
    { "16,000 distinct element names of 1,900 bytes", [] (const juce::String& root)
      {
          juce::MemoryOutputStream text;
          text << "<" << root << ">";

          for (int i = 0; i < 16000; ++i)
              text << "<" << juce::String::repeatedString ("n", 1900 - juce::String (i).length()) << i << "/>";

          text << "</" << root << ">";
          return text.toString();
      } },
    { "a document one byte larger than the bound", [] (const juce::String& root)
      {
          const auto open = "<" + root + " v=\"";
          return open + juce::String::repeatedString ("A", (int) qvf::OutsideXml::maximumDocumentBytes + 1 - open.length() - 3) + "\"/>";
      } },
};
} // namespace

// What JUCE's parser pays for by the byte is bounded by bytes in every reader a host reaches: the
// "Default" preset and the settings file an instance reads as it is made (which then starts from
// its built-in state), and the state the host restores (which changes nothing). Each is answered
// in good time and little memory, and the host's save afterwards holds nothing of it.
TEST (StateHostingBounds, aDocumentBeyondTheByteBoundsIsRefusedInGoodTimeByEveryReader)
{
    const qvf::test::ScopedTemporaryHome home;
    // The product's own data folder: the tests' identity is not the product's.
    const auto dataFolder = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone");
    const auto defaultPreset = dataFolder.getChildFile ("Library/Presets/main/Default.preset");
    const auto settings = dataFolder.getChildFile ("settings.dat");
    ASSERT_TRUE (defaultPreset.getParentDirectory().createDirectory().wasOk());

    const auto measured = [] (std::function<void()> call, double& ms, long long& bytes)
    {
        const qvf::test::AllocationCounter memory;
        ms = millisecondsFor (call);
        bytes = memory.getPeakBytes();
    };

    // What making an instance takes by itself, once the module is loaded.
    double plainMs = 0;
    long long plainBytes = 0;

    for (int i = 0; i < 2; ++i)
        measured ([&]
                  { HostedPlugin::instantiate(); },
                  plainMs, plainBytes);

    for (const auto& document : overBounds)
    {
        for (const auto& [file, root] : { std::pair { defaultPreset, "current" }, std::pair { settings, "config" } })
        {
            SCOPED_TRACE (juce::String (document.what) + " in " + file.getFileName());
            const auto text = document.text (root);
            ASSERT_TRUE (file.replaceWithText (text));

            std::unique_ptr<juce::AudioPluginInstance> plugin;
            double ms = 0;
            long long bytes = 0;
            measured ([&]
                      { plugin = HostedPlugin::instantiate(); },
                      ms, bytes);
            ASSERT_NE (plugin, nullptr);
            EXPECT_LT (ms, plainMs + qvf::test::HostileDocuments::answerBoundMs);
            EXPECT_LE (bytes, plainBytes + qvf::test::HostileDocuments::peakBytesBound ((size_t) text.getNumBytesAsUTF8()));
            EXPECT_NEAR (plugin->getParameters()[0]->getValue(), 1.0f / 3.0f, 1.0e-6f);

            measured ([&]
                      { HostedPlugin::saveState (*plugin); },
                      ms, bytes);
            EXPECT_LT (ms, qvf::test::HostileDocuments::answerBoundMs);
            EXPECT_LT (HostedPlugin::componentState (HostedPlugin::saveState (*plugin)).getSize(), 1u << 16);
            ASSERT_TRUE (file.deleteFile());
        }
    }

    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);
    const auto initial = HostedPlugin::saveState (*plugin);
    const auto initialComponent = HostedPlugin::componentState (initial);

    for (const auto& document : overBounds)
    {
        SCOPED_TRACE (document.what);
        // Handed to the component as a host does that keeps the component's state in a project
        // format of its own: all that is measured is the plug-in's. (JUCE's hosting would first
        // read the whole state as XML and decode its base-64, minutes of its own at this size
        // under the sanitizers.)
        const auto component = HostedPlugin::componentWithPluginText (initialComponent, document.text ("current"));
        ASSERT_FALSE (component.isEmpty());

        double ms = 0;
        long long bytes = 0;
        measured ([&]
                  { HostedPlugin::setComponentState (*plugin, component); },
                  ms, bytes);
        EXPECT_LT (ms, qvf::test::HostileDocuments::answerBoundMs);
        EXPECT_LE (bytes, qvf::test::HostileDocuments::peakBytesBound (component.getSize()));
        EXPECT_TRUE (HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin)).isEquivalentTo (HostedPlugin::readPluginState (initial)));
    }

    // A damaged project whose stream never ends, of a size the host does not tell: refused once
    // the bound is passed, in good time and little memory, where reading on would grow until
    // memory ran out.
    HostStream endless ({ {}, true, std::numeric_limits<int>::max(), std::nullopt, HostStream::Failure::none, 0 });
    auto* component = HostedPlugin::component (*plugin);
    ASSERT_NE (component, nullptr);
    double ms = 0;
    long long bytes = 0;
    Steinberg::tresult result = Steinberg::kResultOk;
    measured ([&]
              { result = component->setState (&endless); },
              ms, bytes);
    EXPECT_EQ (result, Steinberg::kResultFalse);
    EXPECT_LT (ms, qvf::test::HostileDocuments::answerBoundMs);
    EXPECT_LE (endless.given, qvf::Vst3ComponentState::maximumStateBytes + (1 << 20));
    EXPECT_LE (bytes, qvf::test::HostileDocuments::peakBytesBound ((size_t) qvf::Vst3ComponentState::maximumStateBytes));
    EXPECT_TRUE (HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin)).isEquivalentTo (HostedPlugin::readPluginState (initial)));
}

// The plug-in saves with JUCE's writer, which writes a quote in a value as six bytes: in every
// reader a host reaches, the "Default" preset an instance reads as it is made and the state the
// host restores, a document holding one value of 8,200 quotes (whose save would be too costly to
// read) is refused at its first read and changes nothing, and one of 8,000 is taken and its save
// restores in a fresh instance as it was.
TEST (StateHostingBounds, aDocumentIsRefusedAtItsFirstReadOrTheHostsSaveOfItRestoresInAFreshInstance)
{
    const qvf::test::ScopedTemporaryHome home;
    const auto defaultPreset = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone/Library/Presets/main/Default.preset");
    ASSERT_TRUE (defaultPreset.getParentDirectory().createDirectory().wasOk());

    auto plain = HostedPlugin::instantiate();
    ASSERT_NE (plain, nullptr);
    const auto initial = HostedPlugin::saveState (*plain);
    const auto initialText = HostedPlugin::readPluginState (initial).toXmlString();
    ASSERT_TRUE (initialText.contains ("<other"));

    const auto holdsValue = [] (const juce::MemoryBlock& hostState)
    { return HostedPlugin::readPluginState (hostState).getChildWithName ("other").getChildWithName ("u").isValid(); };

    for (const auto quotes : { 8200, 8000 })
    {
        const bool taken = quotes == 8000;
        const auto text = initialText.replaceFirstOccurrenceOf ("<other", "<other><u v='" + juce::String::repeatedString ("\"", quotes) + "'/></other><other");

        for (const bool fromDefaultPreset : { true, false })
        {
            SCOPED_TRACE (juce::String (quotes) + (fromDefaultPreset ? " quotes in the Default preset" : " quotes in the host's state"));
            std::unique_ptr<juce::AudioPluginInstance> plugin;

            if (fromDefaultPreset)
            {
                ASSERT_TRUE (defaultPreset.replaceWithText (text));
                plugin = HostedPlugin::instantiate();
                ASSERT_NE (plugin, nullptr);
            }
            else
            {
                plugin = HostedPlugin::instantiate();
                ASSERT_NE (plugin, nullptr);
                restore (*plugin, HostedPlugin::withPluginText (initial, text));
            }

            ASSERT_TRUE (defaultPreset.deleteFile());
            const auto saved = HostedPlugin::saveState (*plugin);
            EXPECT_EQ (holdsValue (saved), taken);

            if (! taken)
            {
                EXPECT_TRUE (HostedPlugin::readPluginState (saved).isEquivalentTo (HostedPlugin::readPluginState (initial)));
                continue;
            }

            auto fresh = HostedPlugin::instantiate();
            ASSERT_NE (fresh, nullptr);
            restore (*fresh, saved);
            EXPECT_TRUE (HostedPlugin::readPluginState (HostedPlugin::saveState (*fresh)).isEquivalentTo (HostedPlugin::readPluginState (saved)));
        }
    }
}

namespace
{
/** The component's state with the width parameter at the given value and a value of a mebibyte
    beside it: a state larger than the pieces a host reads it in. */
juce::MemoryBlock largeComponentWithWidth (const juce::MemoryBlock& hostState, double width)
{
    auto tree = HostedPlugin::readPluginState (hostState).createCopy();
    tree.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", width, nullptr);
    juce::ValueTree padding ("u");
    padding.setProperty ("v", juce::String::repeatedString ("p", 1 << 20), nullptr);
    tree.getChildWithName ("other").appendChild (padding, nullptr);
    return HostedPlugin::componentState (HostedPlugin::withPluginState (hostState, tree));
}

/** An instance made in a temporary home whose error log the plug-in writes to (it appends to the
    file when that exists at its first log line), and its component. */
struct InstanceWithErrorLog
{
    InstanceWithErrorLog()
    {
        EXPECT_TRUE (errorLog.create().wasOk());
        plugin = HostedPlugin::instantiate();
        component = plugin != nullptr ? HostedPlugin::component (*plugin) : nullptr;
    }

    const qvf::test::ScopedTemporaryHome home;
    const juce::File errorLog { home.getHome().getChildFile (qvf::SystemErrorBuffer::errorLogFileName) };
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Steinberg::Vst::IComponent* component = nullptr;
};
} // namespace

// A host's stream is read whole, each piece in its place, whether it tells its size or not and
// whatever it gives a read; one that fails a read (a count below zero, an error) is refused,
// answered as a failure, throws nothing and changes nothing; one that tells a size over the
// largest state is refused before a byte of it is read.
TEST_F (StateHosting, aStreamIsTakenInWhateverPiecesItGivesAndOneThatFailsOrTellsTooMuchIsRefused)
{
    const auto small = HostedPlugin::componentState (withWidth (initial, 1.5));
    const auto large = largeComponentWithWidth (initial, 1.5);
    ASSERT_GT (large.getSize(), 1u << 20);
    const auto smallSize = (Steinberg::int64) small.getSize(), largeSize = (Steinberg::int64) large.getSize();
    const auto half = smallSize / 2;
    constexpr auto whole = std::numeric_limits<int>::max();
    using Failure = HostStream::Failure;
    constexpr auto bound = qvf::Vst3ComponentState::maximumStateBytes;

    const struct
    {
        const char* what;
        HostStream::Options stream;
        bool taken;
        long long mostGiven;
    } rows[] = {
        { "a mebibyte, told, in pieces of 64 KiB", { large, false, 1 << 16, largeSize, Failure::none, 0 }, true, largeSize },
        { "a mebibyte, untold, in pieces of 64 KiB", { large, false, 1 << 16, std::nullopt, Failure::none, 0 }, true, largeSize },
        { "told, a byte a read", { small, false, 1, smallSize, Failure::none, 0 }, true, smallSize },
        { "untold, a byte a read", { small, false, 1, std::nullopt, Failure::none, 0 }, true, smallSize },
        { "told, a count below zero at the first read", { small, false, whole, smallSize, Failure::negativeCount, 0 }, false, 0 },
        { "told, a count below zero halfway", { small, false, 100, smallSize, Failure::negativeCount, half }, false, half },
        { "untold, a count below zero halfway", { small, false, 100, std::nullopt, Failure::negativeCount, half }, false, half },
        { "told, an error halfway", { small, false, 100, smallSize, Failure::errorResult, half }, false, half },
        { "untold, an error halfway", { small, false, 100, std::nullopt, Failure::errorResult, half }, false, half },
        { "telling a byte more than the largest state", { {}, true, whole, bound + 1, Failure::none, 0 }, false, 0 },
        { "telling a gibibyte more than the largest state", { {}, true, whole, bound + (1ll << 30), Failure::none, 0 }, false, 0 },
    };

    auto* component = HostedPlugin::component (*plugin);
    ASSERT_NE (component, nullptr);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        restore (*plugin, edited);
        HostStream stream (row.stream);
        Steinberg::tresult result = Steinberg::kResultOk;
        EXPECT_NO_THROW (result = component->setState (&stream));
        EXPECT_LE (stream.given, row.mostGiven);

        if (row.taken)
        {
            EXPECT_EQ (result, Steinberg::kResultTrue);
            EXPECT_EQ (storedWidth (HostedPlugin::saveState (*plugin)), 1.5);
        }
        else
        {
            EXPECT_EQ (result, Steinberg::kResultFalse);
            EXPECT_TRUE (holdsTheEditedState());
        }
    }
}

// A stream the plug-in cannot read from its start, or whose header declares a state or a chunk
// larger than the largest one, is refused with one line of the error log that says why: answered
// as a failure, changing nothing, and, for the header, with none of the stream after it read.
TEST (StateHostingStreams, aStreamThatCannotBeReadOrDeclaresTooMuchIsRefusedWithOneLineSayingWhy)
{
    const InstanceWithErrorLog hosted;
    ASSERT_NE (hosted.component, nullptr);
    auto& plugin = hosted.plugin;
    auto* component = hosted.component;
    const auto& errorLog = hosted.errorLog;
    const auto initial = HostedPlugin::saveState (*plugin);
    const auto small = HostedPlugin::componentState (withWidth (initial, 1.5));
    const auto half = (long long) small.getSize() / 2;

    // The client's own header and bank header, the bank declaring a chunk that ends a byte past
    // the largest state.
    constexpr size_t chunkSizeOffset = 16 + 156, chunkOffset = 16 + 160;
    juce::MemoryBlock header (small.getData(), chunkOffset);
    const auto pastTheBound = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) (qvf::Vst3ComponentState::maximumStateBytes + 1 - (juce::int64) chunkOffset));
    header.copyFrom (&pastTheBound, (int) chunkSizeOffset, sizeof (pastTheBound));
    // The same, its bank declaring a chunk a byte larger than the largest one, within the bound.
    auto largerChunk = header;
    const auto aByteLarger = juce::ByteOrder::swapIfLittleEndian ((juce::uint32) (qvf::Vst3ComponentState::maximumChunkBytes + 1));
    largerChunk.copyFrom (&aByteLarger, (int) chunkSizeOffset, sizeof (aByteLarger));

    using Failure = HostStream::Failure;
    constexpr auto whole = std::numeric_limits<int>::max();
    const auto reachesPast = "reaches past the " + juce::String (qvf::Vst3ComponentState::maximumStateBytes) + " bytes a state may hold.";
    const auto largerThanAChunk = "more than the " + juce::String (qvf::Vst3ComponentState::maximumChunkBytes) + " bytes a chunk may hold.";

    const struct
    {
        const char* what;
        HostStream::Options stream;
        juce::String reason; // the words the line ends with
        long long mostGiven;
    } rows[] = {
        { "a seek that fails", { small, false, whole, std::nullopt, Failure::none, 0, true }, "its stream did not go back to its start (it answered 1).", 0 },
        { "a read that answers an error halfway", { small, false, 100, std::nullopt, Failure::errorResult, half }, "its stream failed after " + juce::String (half) + " bytes.", half },
        { "a read that answers a count below zero", { small, false, whole, (Steinberg::int64) small.getSize(), Failure::negativeCount, 0 }, "its stream failed after 0 bytes.", 0 },
        { "untold, a header declaring a chunk past the bound", { header, true, whole, std::nullopt, Failure::none, 0 }, reachesPast, (long long) chunkOffset },
        { "told, a header declaring a chunk past the bound", { header, true, 7, qvf::Vst3ComponentState::maximumStateBytes, Failure::none, 0 }, reachesPast, (long long) chunkOffset },
        { "untold, a header declaring a chunk a byte larger than the largest", { largerChunk, true, whole, std::nullopt, Failure::none, 0 }, largerThanAChunk, (long long) chunkOffset },
        { "told, a header declaring a chunk a byte larger than the largest", { largerChunk, true, 7, qvf::Vst3ComponentState::maximumStateBytes, Failure::none, 0 }, largerThanAChunk, (long long) chunkOffset },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto linesBefore = juce::StringArray::fromLines (errorLog.loadFileAsString().trim()).size();
        HostStream stream (row.stream);
        Steinberg::tresult result = Steinberg::kResultOk;
        EXPECT_NO_THROW (result = component->setState (&stream));
        EXPECT_EQ (result, Steinberg::kResultFalse);
        EXPECT_LE (stream.given, row.mostGiven);
        EXPECT_TRUE (HostedPlugin::readPluginState (HostedPlugin::saveState (*plugin)).isEquivalentTo (HostedPlugin::readPluginState (initial)));

        auto lines = juce::StringArray::fromLines (errorLog.loadFileAsString().trim());
        lines.removeRange (0, linesBefore);
        EXPECT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
        EXPECT_TRUE (lines[0].contains (" - ERROR - ")) << lines[0];
        EXPECT_TRUE (lines[0].contains ("Refused the state the host restored: ")) << lines[0];
        EXPECT_TRUE (lines[0].trimEnd().endsWith (row.reason)) << lines[0];
    }
}

// The host hears of every state the plug-in refuses (it may tell its user, or keep the project's
// bytes for the next load), and of every state it takes.
TEST_F (StateHosting, setStateAnswersAFailureForEveryStateItRefusesAndSuccessForOneItTakes)
{
    const auto component = HostedPlugin::componentState (initial);
    const auto cutShort = juce::MemoryBlock (component.getData(), component.getSize() / 2);

    const struct
    {
        const char* what;
        juce::MemoryBlock state;
        bool taken;
    } rows[] = {
        { "a sound state", HostedPlugin::componentState (withWidth (initial, 1.5)), true },
        { "a state cut short", cutShort, false },
        { "a chunk cut inside its root's start tag", HostedPlugin::componentWithPluginText (component, "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <current"), false },
        { "a chunk of two roots", HostedPlugin::componentWithPluginText (component, "<current/><current/>"), false },
        { "a chunk that is not XML", HostedPlugin::componentWithPluginText (component, "<current ?/>"), false },
        { "a chunk of no text", HostedPlugin::componentWithPluginText (component, ""), false },
        { "a chunk whose root is not the state's", HostedPlugin::componentWithPluginText (component, "<other/>"), false },
        { "no bytes", {}, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        restore (*plugin, edited);
        EXPECT_EQ (HostedPlugin::setComponentState (*plugin, row.state), row.taken ? Steinberg::kResultTrue : Steinberg::kResultFalse);

        if (row.taken)
            EXPECT_EQ (storedWidth (HostedPlugin::saveState (*plugin)), 1.5);
        else
            EXPECT_TRUE (holdsTheEditedState());
    }
}

// A process short of memory may fail to build the state a host asks for: the save is logged and
// answered as a failure, never an exception that takes the host down, and the next save, with
// memory there again, is made whole.
// A host restores a project with its engine stopped: instances it made and played take states of
// many names no other document brought, then, processing switched off and no block since, their
// plain states. The names of the states they let go leave the process with them: the next
// instance's state of as many new names as a document may bring is taken at once, though no block
// ever comes and the message thread never ticks in between.
TEST (StateHostingNames, statesLetGoWithTheEngineStoppedMakeRoomForTheNextInstanceAtOnce)
{
    constexpr int instances = 16, namesEach = 1000, namesInTheNext = qvf::OutsideNames::maximumNewNamesInDocument - 64;
    static_assert (instances * namesEach <= qvf::OutsideNames::maximumNamesHeld
                   && (instances - 1) * namesEach + namesInTheNext > qvf::OutsideNames::maximumNamesHeld);

    auto others = HostedPlugin::instantiatePlaying (instances);
    ASSERT_EQ ((int) others.size(), instances);
    auto next = HostedPlugin::instantiatePlaying (1);
    ASSERT_EQ (next.size(), 1u);
    const auto plain = HostedPlugin::saveState (*next.front());

    static int first = 0;
    const auto withNewNames = [&] (int count)
    {
        auto tree = HostedPlugin::readPluginState (plain).createCopy();
        juce::ValueTree unknown ("left_with_the_engine_stopped");

        for (int i = 0; i < count; ++i)
            unknown.appendChild (juce::ValueTree ("engine_stopped_" + juce::String (first++)), nullptr);

        tree.getChildWithName ("other").appendChild (unknown, nullptr);
        return HostedPlugin::withPluginState (plain, tree);
    };
    const auto holdsNewNames = [] (juce::AudioPluginInstance& instance)
    {
        const auto saved = HostedPlugin::readPluginState (HostedPlugin::saveState (instance));
        return saved.getChildWithName ("other").getChildWithName ("left_with_the_engine_stopped").isValid();
    };

    for (auto& other : others)
    {
        restore (*other, withNewNames (namesEach));
        ASSERT_TRUE (holdsNewNames (*other));
        HostedPlugin::processSilence (*other);

        Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor (HostedPlugin::component (*other));
        ASSERT_NE (processor, nullptr);
        ASSERT_EQ (processor->setProcessing (false), Steinberg::kResultTrue);
    }

    for (auto& other : others)
    {
        restore (*other, plain);
        ASSERT_FALSE (holdsNewNames (*other));
    }

    restore (*next.front(), withNewNames (namesInTheNext));
    EXPECT_TRUE (holdsNewNames (*next.front()));
}

TEST (HostCallsShortOfMemory, aSaveThatRunsOutOfMemoryIsAnsweredAsAFailureAndTheNextOneIsMade)
{
    if (! qvf::test::ScopedAllocationFailure::isAvailable())
        GTEST_SKIP() << "allocations cannot be made to fail under a sanitizer, which owns the allocator";

    const InstanceWithErrorLog hosted;
    ASSERT_NE (hosted.component, nullptr);
    auto& plugin = hosted.plugin;
    auto* component = hosted.component;
    const auto& errorLog = hosted.errorLog;

    // Larger than any block the save may have while memory is short.
    constexpr std::size_t failingFrom = 1 << 20;
    const auto large = largeComponentWithWidth (HostedPlugin::saveState (*plugin), 1.5);
    ASSERT_EQ (HostedPlugin::setComponentState (*plugin, large), Steinberg::kResultTrue);

    Steinberg::MemoryStream shortSave;
    Steinberg::tresult result = Steinberg::kResultOk;

    {
        const qvf::test::ScopedAllocationFailure shortOfMemory (failingFrom);
        EXPECT_NO_THROW (result = component->getState (&shortSave));
    }

    EXPECT_EQ (result, Steinberg::kResultFalse);
    EXPECT_TRUE (errorLog.loadFileAsString().contains ("Could not save the state for the host: std::bad_alloc")) << errorLog.loadFileAsString();

    Steinberg::MemoryStream save;
    ASSERT_EQ (component->getState (&save), Steinberg::kResultTrue);
    EXPECT_GT (save.getSize(), (Steinberg::TSize) failingFrom);
    const auto saved = juce::MemoryBlock (save.getData(), (size_t) save.getSize());
    auto fresh = HostedPlugin::instantiate();
    ASSERT_NE (fresh, nullptr);
    ASSERT_EQ (HostedPlugin::setComponentState (*fresh, saved), Steinberg::kResultTrue);
    EXPECT_EQ (storedWidth (HostedPlugin::saveState (*fresh)), 1.5);
}

// The host says how large a block it will process, and the plug-in makes buffers that large as it
// prepares: a preparation that runs out of memory is answered as a failure, throwing nothing, and
// the next one, with memory there again, is made and plays.
TEST (HostCallsShortOfMemory, aPreparationThatRunsOutOfMemoryIsAnsweredAsAFailureAndTheNextOneIsMade)
{
    if (! qvf::test::ScopedAllocationFailure::isAvailable())
        GTEST_SKIP() << "allocations cannot be made to fail under a sanitizer, which owns the allocator";

    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);
    auto* component = HostedPlugin::component (*plugin);
    ASSERT_NE (component, nullptr);
    Steinberg::FUnknownPtr<Steinberg::Vst::IAudioProcessor> processor (component);
    ASSERT_NE (processor, nullptr);

    // A block whose buffers are each larger than any allocation may be while memory is short.
    constexpr std::size_t failingFrom = 1 << 20;
    const auto setupFor = [] (int blockSize)
    { return Steinberg::Vst::ProcessSetup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, blockSize, 48000.0 }; };
    auto large = setupFor (1 << 20);
    auto usual = setupFor (512);

    // The call made short of memory, after the setup the host made before it.
    const struct
    {
        const char* what;
        Steinberg::Vst::ProcessSetup* before;
        std::function<Steinberg::tresult()> call;
    } rows[] = {
        { "setupProcessing", &usual, [&]
          { return processor->setupProcessing (large); } },
        { "setActive", &large, [&]
          { return component->setActive (true); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_EQ (processor->setupProcessing (*row.before), Steinberg::kResultTrue);
        Steinberg::tresult result = Steinberg::kResultOk;

        {
            const qvf::test::ScopedAllocationFailure shortOfMemory (failingFrom);
            EXPECT_NO_THROW (result = row.call());
        }

        EXPECT_EQ (result, Steinberg::kResultFalse);
        EXPECT_EQ (processor->setupProcessing (usual), Steinberg::kResultTrue);
        EXPECT_EQ (component->setActive (true), Steinberg::kResultOk);
        EXPECT_TRUE (playsFiniteAudio (*plugin));
        EXPECT_EQ (component->setActive (false), Steinberg::kResultOk);
    }
}
