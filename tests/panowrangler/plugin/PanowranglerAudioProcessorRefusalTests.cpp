// What an instance refuses of what it reads from outside (the settings file and the "Default"
// preset as it is made, the state the host restores) it logs in one line that says why, names the
// source, and keeps the reason whatever the length of the home folder the paths lie under; and
// the line names the source file that logged it by its path in the project.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/OutsideXml.h"

#include "support/PendingErrors.h"
#include "support/ScopedLongHome.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** The length of the home folder that cut the reasons off log lines. */
constexpr int longHomeLength = 2839;

/** The processor's chunk as the host hands it back: the mark, the text's length (unless another
    is given), the text. */
juce::MemoryBlock hostChunk (const juce::MemoryBlock& text, juce::uint32 mark = PanowranglerAudioProcessor::stateChunkMagic,
                             std::optional<int> storedLength = {})
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) mark);
    out.writeInt (storedLength.value_or ((int) text.getSize()));
    out.write (text.getData(), text.getSize());
    return out.getMemoryBlock();
}

juce::MemoryBlock bytesOf (const char* text)
{
    return { text, std::strlen (text) };
}

/** A chunk the host cuts before the end of the processor's header. */
juce::MemoryBlock cutHeader()
{
    auto chunk = hostChunk (bytesOf ("<current/>"));
    chunk.setSize ((size_t) PanowranglerAudioProcessor::stateChunkHeaderSize - 2);
    return chunk;
}

double storedWidth (PanowranglerAudioProcessor& processor)
{
    return qvf::PluginParameterDatabase::getParameterValue (processor.store, 0).getValue();
}

/** One way an instance refuses what it reads: a file put in its way before it is made (in the
    product's data folder; with no text, one byte larger than the XML reader's cap; or a named
    pipe in the file's place, which a reader that opened it would wait on), or the chunk the host gives it after; the words of the reason, the source
    the line names, and the source file that logs it. */
struct Refusal
{
    const char* what;
    const char* file;
    const char* fileText;
    juce::MemoryBlock hostState;
    const char* reason;
    const char* source;
    const char* loggedBy;
};

constexpr const char* overTheCap = nullptr;
constexpr const char* aPipe = "(a named pipe)";
constexpr const char* globalConfigSource = "corelib/qvf_plugin/store/GlobalConfig.cpp";
constexpr const char* processorSource = "corelib/qvf_plugin/common/VeltraneProcessor.cpp";
constexpr const char* outsideXmlSource = "corelib/qvf_core/OutsideXml.cpp";
constexpr const char* hostSource = "the state the host restored";
constexpr const char* tooLarge = "it is larger than the 96 MiB the program reads";

const Refusal refusals[] = {
    { "a settings file over the size cap", "settings.dat", overTheCap, {}, tooLarge, "settings.dat", globalConfigSource },
    { "a settings file of another root", "settings.dat", "<current/>", {}, "its root element is not \"config\"", "settings.dat", globalConfigSource },
    { "a settings file JUCE's parser cannot read", "settings.dat", "<config ?/>", {}, "it is not well-formed XML", "settings.dat", globalConfigSource },
    { "a named pipe in the settings file's place", "settings.dat", aPipe, {}, "it is not a regular file", "settings.dat", globalConfigSource },
    { "a settings file that is not text", "settings.dat", "<config a=\"\xc3\x28\"/>", {}, "it holds neither UTF-8 text nor UTF-16 text with a byte-order mark", "settings.dat", globalConfigSource },
    { "a Default preset over the size cap", "Library/Presets/main/Default.preset", overTheCap, {}, tooLarge, "Default.preset", "corelib/qvf_plugin/presets/ConfigurationTarget.cpp" },
    { "a host state JUCE's parser cannot read", nullptr, nullptr, hostChunk (bytesOf ("<e ?/>")), "it is not well-formed XML", hostSource, outsideXmlSource },
    { "a host state that is not UTF-8", nullptr, nullptr, hostChunk (bytesOf ("<current a=\"\xff\"/>")), "it is not valid UTF-8 text", hostSource, processorSource },
    { "a host state of another root", nullptr, nullptr, hostChunk (bytesOf ("<config/>")), "its root element is not \"current\"", hostSource, processorSource },
    { "a host state of another program", nullptr, nullptr, hostChunk (bytesOf ("<current/>"), 0x21324357), "it does not begin with the mark of this program's state", hostSource, processorSource },
    { "a host state cut inside its header", nullptr, nullptr, cutHeader(), "it is too short to hold a state", hostSource, processorSource },
    { "a host state of its header alone", nullptr, nullptr, hostChunk ({}), "it is too short to hold a state", hostSource, processorSource },
    { "a host state whose stored length is 0", nullptr, nullptr, hostChunk (bytesOf ("<current/>"), PanowranglerAudioProcessor::stateChunkMagic, 0), "its stored length is not above zero", hostSource, processorSource },
    { "a host state whose stored length is negative", nullptr, nullptr, hostChunk (bytesOf ("<current/>"), PanowranglerAudioProcessor::stateChunkMagic, -10), "its stored length is not above zero", hostSource, processorSource },
    { "a host state whose text begins with a zero byte", nullptr, nullptr, hostChunk (juce::MemoryBlock ("\0<current/>", 11)), "it holds no text", hostSource, processorSource },
    { "a host state holding a byte-order mark alone", nullptr, nullptr, hostChunk (bytesOf ("\xef\xbb\xbf")), "it holds no text", hostSource, processorSource },
};
} // namespace

TEST (PanowranglerAudioProcessorRefusals, eachRefusalIsOneLineThatSaysWhyUnderAHomeFolderOfAnyLength)
{
    for (const auto& refusal : refusals)
    {
        SCOPED_TRACE (refusal.what);
        const qvf::test::ScopedLongHome home (longHomeLength);
        ASSERT_EQ (home.getHome().getFullPathName().length(), longHomeLength);

        if (refusal.file != nullptr)
        {
            const auto file = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone").getChildFile (refusal.file);
            ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());

            if (refusal.fileText == aPipe)
            {
                ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
            }
            else if (refusal.fileText == overTheCap)
            {
                ASSERT_TRUE (file.replaceWithText (""));
            }
            else
            {
                ASSERT_TRUE (file.replaceWithData (refusal.fileText, std::strlen (refusal.fileText)));
            }

            if (refusal.fileText == overTheCap)
            {
                ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) qvf::OutsideXml::maximumDocumentBytes + 1), 0);
            }
        }

        qvf::test::takePendingErrors();
        PanowranglerAudioProcessor processor;
        // The instance keeps its built-in state, and a state refused leaves the one it had.
        EXPECT_EQ (storedWidth (processor), 1.0);

        if (! refusal.hostState.isEmpty())
        {
            qvf::PluginParameterDatabase::getParameterValue (processor.store, 0) = 2.5;
            processor.setStateInformation (refusal.hostState.getData(), (int) refusal.hostState.getSize());
            EXPECT_EQ (storedWidth (processor), 2.5);
        }

        const auto pending = qvf::test::takePendingErrors();
        int carryingTheReason = 0;

        for (const auto& error : pending)
        {
            if (! error.message.contains (refusal.reason))
                continue;

            ++carryingTheReason;
            EXPECT_LE (error.message.length(), qvf::maximumMessageLength);
            EXPECT_TRUE (error.message.contains (refusal.source)) << error.message;
            EXPECT_TRUE (error.message.trimEnd().endsWith (juce::String (refusal.reason) + ".")) << error.message;
            EXPECT_EQ (error.sourcePath, refusal.loggedBy);
        }

        EXPECT_EQ (carryingTheReason, 1);
    }
}

// No host or edition writes a byte-order mark before the state's XML, but one there changes
// nothing of the document, as in a preset file.
TEST (PanowranglerAudioProcessorRefusals, aHostStateBeginningWithAByteOrderMarkIsRestoredAsWithout)
{
    const qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor source;
    qvf::PluginParameterDatabase::getParameterValue (source.store, 0) = 2.5;
    juce::MemoryBlock saved;
    source.getStateInformation (saved);
    const auto headerSize = (size_t) PanowranglerAudioProcessor::stateChunkHeaderSize;
    juce::MemoryBlock text ("\xef\xbb\xbf", 3);
    text.append (static_cast<const char*> (saved.getData()) + headerSize, saved.getSize() - headerSize);

    PanowranglerAudioProcessor destination;
    qvf::test::takePendingErrors();
    const auto chunk = hostChunk (text);
    destination.setStateInformation (chunk.getData(), (int) chunk.getSize());

    EXPECT_EQ (storedWidth (destination), 2.5);
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}
