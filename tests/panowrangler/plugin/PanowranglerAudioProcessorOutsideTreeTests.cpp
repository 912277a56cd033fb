// The readers of the host's state, of preset files and of the settings file turn the documents
// they take into the program's tree in one way. A document holding what JUCE's own conversion
// would give a meaning of its own (an attribute it decodes as base-64 data of a size its text
// claims, two attributes of one name, of which the first is read and the last saved, text that is
// not characters, which the writer saves as a reference no reader takes), or a stored object
// naming its property by a name the program does not write or beyond the bounds on names, is
// refused with its reason and changes nothing; text that is characters is taken, and what is
// saved of it taken again, equal.
#include "panowrangler/plugin/PanowranglerAudioProcessor.h"

#include "qvf_core/OutsideNames.h"
#include "qvf_core/SerializedObjects.h"

#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
enum class Reader
{
    hostState,
    preset,
    settings,
    defaultPreset // the preset a new instance starts from
};

/** A property no built-in tree has, put into each document on its root: a document taken keeps
    it, a refused one changes nothing. */
constexpr const char* marker = "outside_marker";

/** Where a row's document gets what makes it a case: "@@" in the added text, made the bytes of
    the row's encoding. */
constexpr const char* placeholder = "@@";

/** How a row's text becomes the bytes of its document. */
enum class Encoding
{
    utf8,
    utf16WithLoneSurrogate,
    utf16WithPair
};

struct Row
{
    const char* what;
    Reader reader;
    std::string attributes; // added to the root element's
    std::string children;   // added before the root element's first child
    Encoding encoding;
    const char* reason; // null when the document is taken
};

/** Elements of stored objects naming count properties, each a name of its own. */
std::string storedObjects (int count, const std::string& namePrefix)
{
    std::string text;

    for (int i = 0; i < count; ++i)
        text += "<serialized_object object_type=\"nothing\" object_version=\"1\" object_property_name=\"" + namePrefix + std::to_string (i) + "\"/>";

    return text;
}

constexpr const char* encodedName = "an attribute's name begins with \"base64:\"";
constexpr const char* twoOfOneName = "an element holds two attributes of the same name";
constexpr const char* notText = "it is not valid UTF-8 text";
constexpr const char* presetNotText = "This file does not hold text.";
constexpr const char* settingsNotText = "it holds neither UTF-8 text nor UTF-16 text";
constexpr const char* unwritableProperty = "a stored object names its property by a name the program does not write";
constexpr const char* tooManyNewNames = "element and attribute names new to this process";

const Row rows[] = {
    { "a base-64 attribute in the host's state", Reader::hostState, " base64:blob=\"80000000.\"", {}, Encoding::utf8, encodedName },
    { "a base-64 attribute in a preset", Reader::preset, " base64:blob=\"80000000.\"", {}, Encoding::utf8, encodedName },
    { "a base-64 attribute in the settings", Reader::settings, " base64:blob=\"80000000.\"", {}, Encoding::utf8, encodedName },
    { "two attributes of one name in the host's state", Reader::hostState, " dup=\"1.0\" dup=\"2.5\"", {}, Encoding::utf8, twoOfOneName },
    { "two attributes of one name in a preset", Reader::preset, " dup=\"1.0\" dup=\"2.5\"", {}, Encoding::utf8, twoOfOneName },
    { "two attributes of one name in the settings", Reader::settings, " dup=\"1.0\" dup=\"2.5\"", {}, Encoding::utf8, twoOfOneName },
    { "an attribute and its base-64 twin in the host's state", Reader::hostState, " x=\"1\" base64:x=\"4.AAAA\"", {}, Encoding::utf8, encodedName },
    { "a raw surrogate in the host's state", Reader::hostState, " note=\"\xed\xa0\x80\"", {}, Encoding::utf8, notText },
    { "a raw surrogate in a preset", Reader::preset, " note=\"\xed\xa0\x80\"", {}, Encoding::utf8, presetNotText },
    { "a raw surrogate in the settings", Reader::settings, " note=\"\xed\xa0\x80\"", {}, Encoding::utf8, settingsNotText },
    { "a lone surrogate in a UTF-16 preset", Reader::preset, " note=\"@@\"", {}, Encoding::utf16WithLoneSurrogate, presetNotText },
    { "a lone surrogate in UTF-16 settings", Reader::settings, " note=\"@@\"", {}, Encoding::utf16WithLoneSurrogate, settingsNotText },
    { "a pair of surrogates in a UTF-16 preset", Reader::preset, " note=\"@@\"", {}, Encoding::utf16WithPair, nullptr },
    { "a pair of surrogates in UTF-16 settings", Reader::settings, " note=\"@@\"", {}, Encoding::utf16WithPair, nullptr },
    { "a stored object naming a property no attribute could have, in the host's state", Reader::hostState, {}, "<serialized_object object_type=\"nothing\" object_version=\"1\" object_property_name=\"a b\"/>", Encoding::utf8, unwritableProperty },
    { "a stored object naming a base-64 property, in a preset", Reader::preset, {}, "<serialized_object object_type=\"nothing\" object_version=\"1\" object_property_name=\"base64:p\"/>", Encoding::utf8, unwritableProperty },
    { "stored objects naming more new properties than a document may bring, in the host's state", Reader::hostState, {}, storedObjects (qvf::OutsideNames::maximumNewNamesInDocument + 1, "hostProperty"), Encoding::utf8, tooManyNewNames },
    { "stored objects naming more new properties than a document may bring, in the settings", Reader::settings, {}, storedObjects (qvf::OutsideNames::maximumNewNamesInDocument + 1, "settingsProperty"), Encoding::utf8, tooManyNewNames },
};

/** The emoji "grinning face", U+1F600. */
const juce::String grinningFace = juce::String::charToString ((juce::juce_wchar) 0x1f600);

/** The document with the marker and the row's attributes added to its root element, and the
    row's children before the root's first child (an empty root gets an end tag). */
std::string withAdded (const juce::String& document, const char* root, const Row& row)
{
    auto text = document.toStdString();
    const auto tag = text.find (std::string ("<") + root);
    auto tagEnd = text.find ('>', tag);

    if (tag == std::string::npos || tagEnd == std::string::npos)
    {
        ADD_FAILURE() << "no root element in " << text;
        return text;
    }

    if (text[tagEnd - 1] == '/')
        text.replace (tagEnd-- - 1, 2, "></" + std::string (root) + ">");

    text.insert (tagEnd + 1, row.children);
    text.insert (tagEnd, " " + std::string (marker) + "=\"1\"" + row.attributes);
    return text;
}

/** The text in UTF-16 little-endian with a byte-order mark, the placeholder made the row's units. */
juce::MemoryBlock utf16 (const std::string& text, Encoding encoding)
{
    juce::MemoryOutputStream out;
    out.writeShort ((short) 0xfeff);
    const auto at = text.find (placeholder);
    const auto writeText = [&] (const std::string& part)
    {
        const auto decoded = juce::String::fromUTF8 (part.data(), (int) part.size());

        for (auto c = decoded.getCharPointer(); ! c.isEmpty();)
        {
            const auto character = (juce::uint32) c.getAndAdvance();
            jassert (character < 0x10000);
            out.writeShort ((short) character);
        }
    };

    writeText (text.substr (0, at));

    if (encoding == Encoding::utf16WithLoneSurrogate)
    {
        out.writeShort ((short) 0xd800);
    }
    else
    {
        out.writeShort ((short) 0xd83d);
        out.writeShort ((short) 0xde00);
    }

    writeText (text.substr (at + std::strlen (placeholder)));
    return out.getMemoryBlock();
}

class PanowranglerAudioProcessorOutsideTreeTest : public ::testing::Test
{
protected:
    qvf::test::ScopedTemporaryHome home;

    juce::File getDataFolder() const { return home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone"); }
    juce::File getSettingsFile() const { return getDataFolder().getChildFile ("settings.dat"); }
    juce::File getUserPresetFolder() const { return getDataFolder().getChildFile ("Library/Presets/main"); }

    static qvf::LibraryFile::Ptr presetNamed (PanowranglerAudioProcessor& p, const juce::String& name)
    {
        return p.getPresetTarget().getLibrary()->getChild ("main")->getChild (name);
    }

    static double storedWidth (PanowranglerAudioProcessor& p)
    {
        return qvf::PluginParameterDatabase::getParameterValue (p.store, 0).getValue();
    }

    static juce::MemoryBlock hostChunk (const juce::MemoryBlock& text)
    {
        juce::MemoryOutputStream out;
        out.writeInt ((int) PanowranglerAudioProcessor::stateChunkMagic);
        out.writeInt ((int) text.getSize());
        out.write (text.getData(), text.getSize());
        out.writeByte (0);
        return out.getMemoryBlock();
    }

    static juce::String textOfState (const juce::MemoryBlock& chunk)
    {
        return juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + PanowranglerAudioProcessor::stateChunkHeaderSize,
                                       (int) chunk.getSize() - PanowranglerAudioProcessor::stateChunkHeaderSize - 1);
    }

    /** What each reader reads of an instance whose width is not the built-in one: its state, a
        preset and its settings file, as it saves them. */
    struct Saved
    {
        juce::String state, preset, settings;

        /** The document the reader reads, and its root's name. */
        std::pair<juce::String, const char*> of (Reader reader) const
        {
            switch (reader)
            {
                case Reader::hostState: return { state, "current" };
                case Reader::preset:
                case Reader::defaultPreset: return { preset, "current" };
                case Reader::settings: return { settings, "config" };
            }

            return {};
        }
    };

    Saved saveFromAnInstance()
    {
        PanowranglerAudioProcessor writer;
        qvf::PluginParameterDatabase::getParameterValue (writer.store, 0) = 2.5;
        EXPECT_TRUE (getUserPresetFolder().createDirectory().wasOk());
        EXPECT_TRUE (writer.getPresetTarget().saveToFile (presetNamed (writer, "Written")).wasOk());
        writer.store.getGlobalConfig().saveToFile();
        juce::MemoryBlock state;
        writer.getStateInformation (state);
        savedSettings = getSettingsFile().loadFileAsString();
        return { textOfState (state), getUserPresetFolder().getChildFile ("Written.preset").loadFileAsString(), savedSettings };
    }

    juce::String savedSettings;

    /** Gives the document to the row's reader in a new instance; the instance, and the reasons
        logged or answered. */
    std::unique_ptr<PanowranglerAudioProcessor> read (Reader reader, const juce::MemoryBlock& document, juce::StringArray& reasons)
    {
        // The settings file is read by every instance: other rows keep the one saved.
        if (reader == Reader::settings)
            EXPECT_TRUE (getSettingsFile().replaceWithData (document.getData(), document.getSize()));
        else
            EXPECT_TRUE (getSettingsFile().replaceWithText (savedSettings));

        const auto defaultPreset = getUserPresetFolder().getChildFile ("Default.preset");

        if (reader == Reader::defaultPreset)
        {
            EXPECT_TRUE (defaultPreset.replaceWithData (document.getData(), document.getSize()));
        }

        qvf::test::takePendingErrors();
        auto instance = std::make_unique<PanowranglerAudioProcessor>();
        defaultPreset.deleteFile();

        if (reader == Reader::hostState)
        {
            const auto chunk = hostChunk (document);
            instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
        }

        if (reader == Reader::preset)
        {
            EXPECT_TRUE (getUserPresetFolder().getChildFile ("Outside.preset").replaceWithData (document.getData(), document.getSize()));
            reasons.add (instance->getPresetTarget().loadFile (presetNamed (*instance, "Outside.preset")).getErrorMessage());
        }

        for (const auto& error : qvf::test::takePendingErrors())
            reasons.add (error.message);

        return instance;
    }

    /** The tree the reader's document went into. */
    static juce::ValueTree treeOf (Reader reader, PanowranglerAudioProcessor& instance)
    {
        return reader == Reader::settings ? instance.store.getGlobalConfig().getConfigTree() : instance.store.getCurrent().getNode();
    }

    /** What the instance saves of the tree the reader's document went into, as that reader reads it. */
    juce::MemoryBlock saveAgain (Reader reader, PanowranglerAudioProcessor& instance)
    {
        if (reader == Reader::settings)
        {
            instance.store.getGlobalConfig().saveToFile();
            juce::MemoryBlock bytes;
            getSettingsFile().loadFileAsData (bytes);
            return bytes;
        }

        EXPECT_TRUE (instance.getPresetTarget().saveToFile (presetNamed (instance, "Saved again")).wasOk());
        juce::MemoryBlock bytes;
        getUserPresetFolder().getChildFile ("Saved again.preset").loadFileAsData (bytes);
        return bytes;
    }
};
} // namespace

TEST_F (PanowranglerAudioProcessorOutsideTreeTest, whatJucesConversionWouldMisreadIsRefusedAndCharactersAreTakenAndSavedAsTheyWere)
{
    const auto saved = saveFromAnInstance();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto [document, root] = saved.of (row.reader);

        const auto text = withAdded (document, root, row);
        const auto bytes = row.encoding == Encoding::utf8 ? juce::MemoryBlock (text.data(), text.size()) : utf16 (text, row.encoding);
        juce::StringArray reasons;
        const auto instance = read (row.reader, bytes, reasons);
        const auto tree = treeOf (row.reader, *instance);

        if (row.reason != nullptr)
        {
            EXPECT_TRUE (reasons.joinIntoString ("\n").contains (row.reason)) << reasons.joinIntoString ("\n");
            EXPECT_FALSE (tree.hasProperty (marker));
            EXPECT_EQ (storedWidth (*instance), 1.0);
            continue;
        }

        ASSERT_EQ (tree[marker].toString(), "1") << reasons.joinIntoString ("\n");
        EXPECT_EQ (tree["note"].toString(), grinningFace);

        // Saved, the character is one reference, which the reader takes again as it was.
        const auto again = saveAgain (row.reader, *instance);
        EXPECT_TRUE (again.toString().contains ("&#128512;")) << again.toString();
        juce::StringArray reasonsAgain;
        const auto reread = read (row.reader, again, reasonsAgain);
        EXPECT_TRUE (treeOf (row.reader, *reread)["note"].toString() == grinningFace) << reasonsAgain.joinIntoString ("\n");
    }
}

// JUCE reads a document up to its first zero byte, skips comments and a space it takes for white
// space, and the program's tree keeps no text: what stood after a zero byte, and a comment or text
// between elements (U+FEFF, which shows as nothing, among them), was taken and dropped without a
// word, and the settings file saved again without it. Every reader refuses each such document with
// its reason and takes nothing of it; the settings file so refused is kept aside, byte for byte,
// before a save replaces it. The document as the program saves it is taken by each.
TEST_F (PanowranglerAudioProcessorOutsideTreeTest, whatTheTreeWouldDropIsRefusedByEveryReaderAndTheSettingsFileKeptAside)
{
    const auto saved = saveFromAnInstance();

    struct Shape
    {
        const char* what;
        std::string children; // added before the root element's first child
        std::string after;    // added after the document
        const char* reason;   // null when the document is taken
    };
    const Shape shapes[] = {
        { "a zero byte and an element after the root", {}, std::string ("\0<junk a=\"1\"/>", 15), "it holds a zero byte" },
        { "a zero byte between elements", std::string ("\0", 1), {}, "it holds a zero byte" },
        { "U+FEFF between elements", "\xef\xbb\xbf", {}, "it holds text between its elements" },
        { "text between elements", "note", {}, "it holds text between its elements" },
        { "a comment between elements", "<!-- note -->", {}, "it holds a comment" },
        { "nothing more", {}, {}, nullptr },
    };

    for (const auto reader : { Reader::hostState, Reader::preset, Reader::settings, Reader::defaultPreset })
    {
        for (const auto& shape : shapes)
        {
            SCOPED_TRACE (juce::String (shape.what) + " read as reader " + juce::String ((int) reader));
            const auto [document, root] = saved.of (reader);
            const auto text = withAdded (document, root, { shape.what, reader, {}, shape.children, Encoding::utf8, shape.reason }) + shape.after;
            const juce::MemoryBlock bytes (text.data(), text.size());
            getDataFolder().getChildFile (juce::String ("settings.dat") + qvf::GlobalConfig::refusedFileSuffix).deleteFile();

            juce::StringArray reasons;
            const auto instance = read (reader, bytes, reasons);
            const auto tree = treeOf (reader, *instance);

            if (shape.reason == nullptr)
            {
                EXPECT_EQ (tree[marker].toString(), "1") << reasons.joinIntoString ("\n");
                continue;
            }

            EXPECT_TRUE (reasons.joinIntoString ("\n").contains (shape.reason)) << reasons.joinIntoString ("\n");
            EXPECT_FALSE (tree.hasProperty (marker));
            EXPECT_EQ (storedWidth (*instance), 1.0);

            if (reader == Reader::settings)
            {
                instance->store.getGlobalConfig().getConfigTree().setProperty ("changed", 1, nullptr);
                instance->store.getGlobalConfig().saveToFile();
                juce::MemoryBlock keptAside;
                EXPECT_TRUE (getDataFolder().getChildFile (juce::String ("settings.dat") + qvf::GlobalConfig::refusedFileSuffix).loadFileAsData (keptAside));
                EXPECT_EQ (keptAside, bytes);
            }
        }
    }
}
