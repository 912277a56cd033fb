/*
 * Tests for the preset target that writes the plugin's live state tree to preset files, reads
 * files back into it and applies trees handed to it directly. The fixture registers a serializable
 * type, so a property holding an object can be seen to round-trip through a file, and builds a
 * recognisable state to save. Saves and loads are checked for exact bytes, file naming, failure
 * messages and listener calls. Every refused save or load is checked to leave the state, the
 * current file and the shown name unchanged. A derived fixture adds two more roots for
 * default-preset lookup and read-only checks across roots.
 */
#include "qvf_plugin/presets/ConfigurationTarget.h"

#include "qvf_core/OutsideXml.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/Serializable.h"
#include "qvf_core/SerializableFactory.h"
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/presets/LibraryRootLocation.h"
#include "qvf_plugin/store/ValueTreeActions.h"

#include "corelib/qvf_plugin/presets/PresetTargetFixture.h"
#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "support/AllocationCounter.h"
#include "support/HostileDocuments.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace qvf
{
namespace
{
using test::bytesOf;
using test::listTree;
using test::takePendingErrors;

/** An object kept in a state property, as the audio sample file is. */
class TextObject : public juce::ReferenceCountedObject,
                   public Serializable
{
public:
    // Holds its text immutably, so a test can tell by the text alone whether the object that came
    // back is the one that went in.
    explicit TextObject (juce::String t) : text (std::move (t)) {}

    // Writes only the text; the version and type name it sets are what the factory registered in
    // SetUp must match for the object to be rebuilt on load.
    void serialize (juce::ValueTree& node, int& version, juce::String& typeName) const override
    {
        node.setProperty ("text", text, nullptr);
        version = 3;
        typeName = "preset_test_object";
    }

    // Gives the object's text as its description.
    juce::String getDescription() const override { return text; }

    const juce::String text;
};

// The members used below (target, live(), store, router, home, targets, writePreset, shownName,
// the root accessors) come from the fixture base.
class ConfigurationTargetTest : public test::PresetTargetFixture<PluginPresetConfigurationTarget>
{
protected:
    // Registers the factory for the test object's type name at version 3, the version its
    // serialize() writes, so a loaded "serialized_object" node can be turned back into a
    // TextObject.
    void SetUp() override
    {
        // The factory reads the "text" property from the serialized node and wraps a new
        // TextObject in a reference-counted pointer.
        SerializableFactory::getInstance()->registerType (
            "preset_test_object", [] (const juce::ValueTree& node, juce::String&)
            { return juce::ReferenceCountedObjectPtr<juce::ReferenceCountedObject> (new TextObject (node["text"].toString())); },
            3);
    }

    // Registers the type again with an empty factory and version 0, so the registration does not
    // carry over to later tests.
    void TearDown() override { SerializableFactory::getInstance()->registerType ("preset_test_object", {}, 0); }

    /** The live state a test can recognise: width 2.5, a routing node and an object. */
    void makeRecognisableState()
    {
        // Parameter "0" is the one the saved file names "Stereo Width"; 2.5 differs from its
        // default of 1.0, so a load that restores it shows.
        live().getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", 2.5, nullptr);
        // Creates "other/input_routing" when absent, so this works on a fresh state as well as one
        // that already has the nodes.
        auto routing = live().getOrCreateChildWithName ("other", nullptr).getOrCreateChildWithName ("input_routing", nullptr);

        for (auto name : { "enabled", "channel_l_on", "channel_r_on" })
            routing.setProperty (name, true, nullptr);

        for (auto name : { "channel_l_phase", "channel_r_phase" })
            routing.setProperty (name, false, nullptr);

        // A number, unlike the booleans above, so the file and a later load can show a non-boolean
        // routing value.
        routing.setProperty ("channel_input_routing", 2, nullptr);
        // The object is stored as a property value, not as a child node; the writer has to turn it
        // into the "serialized_object" child that the expected file shows.
        live().getChildWithName ("other").setProperty ("sample", new TextObject ("kick"), nullptr);
    }

    // The name is resolved inside the user root as typed, with or without the ".preset" extension;
    // the target decides the final file name.
    juce::Result save (const juce::String& name) { return target->saveToFile (getUserRoot()->getChild (name)); }
    juce::Result load (const juce::String& name) { return target->loadFile (getUserRoot()->getChild (name)); }

    // Reads the width parameter's value straight from the live tree, the same path
    // makeRecognisableState writes.
    double width() { return live().getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"]; }

    /** Counts library-change calls. */
    struct CountingListener : ConfigurationTarget::Listener
    {
        // Counts each notification, so a test can require exactly one per successful save and none
        // on any failure.
        void libraryChanged() override { ++calls; }
        int calls = 0;
    };
};

TEST_F (ConfigurationTargetTest, aSavedPresetHasTheFileFormatByteForByte)
{
    makeRecognisableState();
    ASSERT_TRUE (save ("Warm").wasOk());

    // The whole file: CRLF line endings, long tags wrapped and indented, the object turned into a
    // child node carrying its type, version and property name, then "__metadata" with the typed
    // name and "__ident" with the product's tags last.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<current>\r\n"
        "  <params>\r\n"
        "    <0>\r\n"
        "      <metadata max=\"3.0\" min=\"0.0\" skew=\"1.0\" name=\"Stereo Width\"/>\r\n"
        "      <value value=\"2.5\"/>\r\n"
        "    </0>\r\n"
        "    <1>\r\n"
        "      <metadata max=\"1.0\" min=\"-1.0\" skew=\"1.0\" name=\"Stereo Rotation\"/>\r\n"
        "      <value value=\"0.0\"/>\r\n"
        "    </1>\r\n"
        "    <2>\r\n"
        "      <metadata max=\"1.0\" min=\"-1.0\" skew=\"1.0\" name=\"Stereo Pan\"/>\r\n"
        "      <value value=\"0.0\"/>\r\n"
        "    </2>\r\n"
        "  </params>\r\n"
        "  <other>\r\n"
        "    <input_routing enabled=\"1\" channel_l_on=\"1\" channel_r_on=\"1\" channel_l_phase=\"0\"\r\n"
        "                   channel_r_phase=\"0\" channel_input_routing=\"2\"/>\r\n"
        "    <serialized_object text=\"kick\" object_type=\"preset_test_object\" object_version=\"3\"\r\n"
        "                       object_property_name=\"sample\"/>\r\n"
        "  </other>\r\n"
        "  <__metadata name=\"Warm\"/>\r\n"
        "  <__ident type_tag=\"Framework Test Product_plugin_presets\" instance_tag=\"plugin_presets\"\r\n"
        "           plugin_name=\"Framework Test Product\"/>\r\n"
        "</current>\r\n";

    // Compared as raw bytes, so any change in encoding, line ending, attribute order or wrapping
    // fails the test.
    EXPECT_EQ (bytesOf (getUserRootFolder().getChildFile ("Warm.preset")), expected);

    // Written from a copy: the live state keeps its object and never holds "__ident".
    auto* object = dynamic_cast<TextObject*> (live().getChildWithName ("other")["sample"].getObject());
    // The live property still holds the object itself, not a serialized node, after the save.
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (object->text, "kick");
    // "__ident" appears in the file only; the live tree never gains it.
    EXPECT_FALSE (live().getChildWithName ("__ident").isValid());
}

TEST_F (ConfigurationTargetTest, savingMakesTheFileCurrentTellsListenersAndNamesTheState)
{
    CountingListener listener;
    target->addListener (&listener);

    // Fails here rather than in the checks below, since they read the current file that only a
    // successful save sets.
    ASSERT_TRUE (save ("Warm").wasOk());

    ASSERT_NE (target->getCurrentFile(), nullptr);
    // The current file is the one the name resolves to with its extension added.
    EXPECT_TRUE (target->getCurrentFile()->isSameAs (getUserRoot()->getChild ("Warm.preset")));
    EXPECT_EQ (listener.calls, 1);
    // The shown name is the file name without its extension.
    EXPECT_EQ (shownName(), "Warm");

    // Saving again replaces the file in one step; nothing else appears beside it.
    ASSERT_TRUE (save ("Warm.preset").wasOk());
    // Typing the full file name saves over the same file, and no temporary or second file is left
    // beside it.
    EXPECT_EQ (listTree (getUserRootFolder()), juce::StringArray ("Warm.preset"));
    EXPECT_EQ (listener.calls, 2);

    target->removeListener (&listener);
}

TEST_F (ConfigurationTargetTest, aPresetNameKeepsAllOfItsText)
{
    // One row per typed name: the file name expected on disk and the name expected on display.
    struct Case
    {
        const char* typed;
        const char* fileName;
        const char* shown;
    };

    // Dots inside a name stay; only a trailing ".preset", in any letter case, is taken as the
    // extension, so "Bright.PRESET" becomes "Bright.preset" and a bare ".preset" becomes
    // ".preset.preset".
    for (auto c : { Case { "Warm", "Warm.preset", "Warm" }, Case { "Warm.preset", "Warm.preset", "Warm" },
                    Case { "Vol. 2 Pad", "Vol. 2 Pad.preset", "Vol. 2 Pad" }, Case { "v1.5", "v1.5.preset", "v1.5" },
                    Case { "Bright.PRESET", "Bright.preset", "Bright" }, Case { ".hidden", ".hidden.preset", ".hidden" },
                    Case { ".preset", ".preset.preset", ".preset" } })
    {
        // Tags each failing check with the typed name, since all cases share one loop.
        SCOPED_TRACE (c.typed);
        // Each save becomes the current file, so the checks below concern this case only.
        ASSERT_TRUE (save (c.typed).wasOk());
        EXPECT_TRUE (getUserRootFolder().getChildFile (c.fileName).existsAsFile());
        EXPECT_EQ (target->getCurrentFile()->getFileName(), c.fileName);
        EXPECT_EQ (shownName(), c.shown);
    }

    // Names beginning with a dot are names, not extensions: each save made a preset of its own.
    for (auto fileName : { ".hidden.preset", ".preset.preset" })
        EXPECT_TRUE (getUserRootFolder().getChildFile (fileName).existsAsFile()) << fileName;

    // A bare ".preset" was never taken as a file name of its own.
    EXPECT_FALSE (getUserRootFolder().getChildFile (".preset").exists());
}

TEST_F (ConfigurationTargetTest, aFailedSaveChangesNothingAndKeepsTheOldFile)
{
    // "Kept" becomes the current file and the name every failed save below must leave in place.
    ASSERT_TRUE (save ("Kept").wasOk());
    const auto keptBytes = bytesOf (getUserRootFolder().getChildFile ("Kept.preset"));
    // A folder with a preset's name, which a save must not replace.
    getUserRootFolder().getChildFile ("Folder.preset").createDirectory();
    // A file inside "Locked" that a save must not overwrite once its folder is read-only.
    writePreset ("Locked/Old.preset", "old");
    // From here on "Locked" is read-only, so both overwriting "Old" and creating "New" inside it
    // fail.
    const test::ScopedReadOnlyFolders readOnly ({ getUserRootFolder().getChildFile ("Locked") });

    // Changes the live state, so a failed save that still wrote the state would change the file
    // bytes checked at the end.
    makeRecognisableState();
    CountingListener listener;
    target->addListener (&listener);
    // The whole home tree before the failures, to show that none leaves a file or folder behind.
    const auto before = listTree (home.getRoot());

    // A row with a null message only has to fail; the others must give exactly that message.
    struct Case
    {
        const char* name;
        const char* message;
    };

    // Only 249 letters: the shortest all-Latin name whose file name is one byte over the limit.
    const auto tooLong = juce::String::repeatedString ("a", 249); // 256 bytes with ".preset"

    // Each failure names its cause.
    for (auto c : { Case { "Folder", "You cannot overwrite a folder with a file of the same name." },
                    Case { "Locked/Old", "Trying to overwrite a read-only file." },
                    Case { "Locked/New", "Could not save: the folder is read-only." },
                    Case { "Gone/New", "Could not save: the folder no longer exists." },
                    Case { tooLong.toRawUTF8(), "The name is too long: a file or folder name may hold at most 255 bytes "
                                                "(fewer letters where they are not plain Latin ones)." },
                    Case { "Line\nBreak", "This name cannot be used: a name may not contain a line break, a tab or any other control character." },
                    Case { "Carriage\rReturn", nullptr }, Case { "Tab\tStop", nullptr }, Case { "Line\n  Indented", nullptr },
                    Case { "../Kept", nullptr }, Case { "/tmp/Kept", nullptr } })
    {
        // Line breaks are escaped so the trace shows on one line.
        SCOPED_TRACE (juce::String (c.name).replace ("\n", "\\n"));
        // Decoded from UTF-8, so the long name and any control characters reach the target
        // unchanged.
        const auto result = save (juce::String::fromUTF8 (c.name));
        ASSERT_TRUE (result.failed());

        if (c.message != nullptr)
        {
            // Each named cause is compared word for word.
            EXPECT_EQ (result.getErrorMessage(), c.message);
        }

        // Checked after every case, not only at the end, so a failure that changed the current
        // file or name and a later one that changed it back still shows.
        EXPECT_EQ (target->getCurrentFile()->getFileName(), "Kept.preset");
        EXPECT_EQ (shownName(), "Kept");
    }

    // A null file is refused with the same message as a null file to load.
    EXPECT_EQ (target->saveToFile (nullptr).getErrorMessage(), "No preset(s)");
    // No failure told the listeners the library changed.
    EXPECT_EQ (listener.calls, 0);
    // Nothing was created anywhere under the home, neither a target nor a leftover temporary file.
    EXPECT_EQ (listTree (home.getRoot()), before);
    // The old files keep their bytes: neither the current preset nor the read-only one was
    // touched.
    EXPECT_EQ (bytesOf (getUserRootFolder().getChildFile ("Kept.preset")), keptBytes);
    EXPECT_EQ (bytesOf (getUserRootFolder().getChildFile ("Locked/Old.preset")), "old");
    target->removeListener (&listener);
}

// Checks the upper end of allowed name lengths, where a save that needs a longer temporary name
// could fail.
TEST_F (ConfigurationTargetTest, everyNameTheFileSystemTakesIsSaved)
{
    // 124 two-byte characters make 248 bytes, and 255 with ".preset": the limit reached with
    // characters that are not single bytes.
    const auto omegas = juce::String::repeatedString (juce::String::fromUTF8 ("\xce\xa9"), 124);

    // File names of 230 to 255 bytes of UTF-8, ".preset" included; the last of two bytes a letter.
    for (const auto& typed : { juce::String::repeatedString ("a", 223), juce::String::repeatedString ("b", 233),
                               juce::String::repeatedString ("c", 238), juce::String::repeatedString ("d", 241),
                               juce::String::repeatedString ("e", 248), omegas })
    {
        // Traces by byte count, since the names themselves are too long to read.
        SCOPED_TRACE ((int) typed.getNumBytesAsUTF8());
        // Listed per case, since each case adds one file to the folder.
        const auto before = listTree (getUserRootFolder());
        // The message is printed on failure by saving a second time; the first result is not kept.
        ASSERT_TRUE (save (typed).wasOk()) << save (typed).getErrorMessage();

        // Each typed name lacks the extension, so the expected file name is the name plus
        // ".preset".
        const auto fileName = typed + ".preset";
        EXPECT_TRUE (getUserRootFolder().getChildFile (fileName).existsAsFile());
        EXPECT_EQ (target->getCurrentFile()->getFileName(), fileName);

        // The one new file, and no temporary file left behind.
        auto expected = before;
        expected.add (fileName);
        expected.sort (false);
        auto now = listTree (getUserRootFolder());
        now.sort (false);
        // Any extra entry, such as a temporary file kept under a longer name, makes the lists
        // differ.
        EXPECT_EQ (now, expected);
    }
}

// Deleting the user root after one save shows the next save does not rely on the folder it found
// on the first.
TEST_F (ConfigurationTargetTest, aLibraryFolderDeletedWhileOpenIsMadeAgainOnTheNextSave)
{
    ASSERT_TRUE (save ("First").wasOk());
    ASSERT_TRUE (getUserRootFolder().deleteRecursively());

    // The missing library folder is made again and the save goes ahead.
    ASSERT_TRUE (save ("Again").wasOk());
    EXPECT_TRUE (getUserRootFolder().getChildFile ("Again.preset").existsAsFile());

    // Only the library folder itself: a sub-folder that has gone is the user's to make.
    ASSERT_TRUE (getUserRootFolder().deleteRecursively());
    // The sub-folder "Sub" is not made, and the save fails with the same message as a folder that
    // has gone.
    EXPECT_EQ (save ("Sub/Again").getErrorMessage(), "Could not save: the folder no longer exists.");
    // The failed save still made the library folder itself again.
    EXPECT_TRUE (getUserRootFolder().isDirectory());
}

TEST_F (ConfigurationTargetTest, loadingASavedPresetBringsItsStateBack)
{
    makeRecognisableState();
    ASSERT_TRUE (save ("Warm").wasOk());
    // Kept to compare how many children the live tree has after the load.
    const auto saved = live().createCopy();

    // Changes the width and strips "other" of its routing node and its object, so the load has all
    // three to bring back.
    live().getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", 0.5, nullptr);
    live().getChildWithName ("other").removeAllChildren (nullptr);
    live().getChildWithName ("other").removeProperty ("sample", nullptr);

    // Loaded by its full file name.
    ASSERT_TRUE (load ("Warm.preset").wasOk());

    EXPECT_EQ (width(), 2.5);
    EXPECT_EQ (shownName(), "Warm");
    EXPECT_TRUE (target->getCurrentFile()->isSameAs (getUserRoot()->getChild ("Warm.preset")));
    EXPECT_FALSE (live().getChildWithName ("__ident").isValid());
    // The object's node is read in place as the second child of "other", after "input_routing", as
    // the file lists them.
    EXPECT_EQ (live().getChildWithName ("other").getChild (1).getType().toString(), "serialized_object") << "where it was read";

    // The serialized node became a TextObject again through the factory registered in SetUp.
    auto* object = dynamic_cast<TextObject*> (live().getChildWithName ("other")["sample"].getObject());
    ASSERT_NE (object, nullptr);
    EXPECT_EQ (object->text, "kick");
    EXPECT_EQ (live().getChildWithName ("other").getChildWithName ("input_routing")["channel_input_routing"].toString(), "2");
    // The load adds no extra top-level nodes, such as "__ident", beyond what the saved state had.
    EXPECT_EQ (live().getNumChildren(), saved.getNumChildren());
}

TEST_F (ConfigurationTargetTest, aFailedLoadLeavesStateCurrentFileAndNameAsTheyWere)
{
    // "Kept" is the state, current file and name every refused load below must leave in place.
    ASSERT_TRUE (save ("Kept").wasOk());
    writePreset ("Empty.preset", "");
    writePreset ("Text.preset", "just some words");
    // "params" is never closed, so the document is not well-formed.
    writePreset ("Broken.preset", "<current><params></current>");
    // A well-formed document whose root is "config", not "current".
    writePreset ("Config.preset", "<?xml version=\"1.0\"?>\n<config library_directory=\"/\"/>");
    // An entity that refers to itself in a document type declaration, given to the loader as a
    // preset.
    writePreset ("Doctype.preset", "<?xml version=\"1.0\"?>\n<!DOCTYPE current [<!ENTITY a \"&a;&a;\">]>\n"
                                   "<current><__metadata name=\"&a;\"/></current>");
    // Written as raw bytes so no encoding is applied to them.
    getUserRootFolder().getChildFile ("Binary.preset").replaceWithData ("<current \xc3\x28/>", 12);
    // The live state before any refused load, compared after every case.
    const auto before = live().createCopy();
    CountingListener listener;
    target->addListener (&listener);

    struct Case
    {
        // A null entry stands for no file at all.
        LibraryFile::Ptr file;
        const char* message;
    };

    // Refused inputs: no file, a missing file, several documents that are not a usable state, a
    // name that climbs out of the root, and the root folder itself; rows with a message must give
    // exactly it.
    for (const auto& c : { Case { nullptr, "No preset(s)" }, Case { getUserRoot()->getChild ("Missing.preset"), "File not found" },
                           Case { getUserRoot()->getChild ("Empty.preset"), nullptr }, Case { getUserRoot()->getChild ("Text.preset"), nullptr },
                           Case { getUserRoot()->getChild ("Broken.preset"), nullptr }, Case { getUserRoot()->getChild ("Config.preset"), nullptr },
                           Case { getUserRoot()->getChild ("Doctype.preset"), nullptr }, Case { getUserRoot()->getChild ("Binary.preset"), nullptr },
                           Case { getUserRoot()->getChild ("../Kept.preset"), nullptr }, Case { getUserRoot(), "This is not a regular file, so it cannot be a preset." } })
    {
        // A null file has no name to trace by.
        SCOPED_TRACE (c.file != nullptr ? c.file->getFileName() : juce::String ("null"));
        const auto result = target->loadFile (c.file);
        ASSERT_TRUE (result.failed());
        // Even rows without a fixed message must give some reason.
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());

        if (c.message != nullptr)
        {
            EXPECT_EQ (result.getErrorMessage(), c.message);
        }

        // Checked inside the loop, so each case alone is shown to change nothing.
        EXPECT_TRUE (live().isEquivalentTo (before));
        EXPECT_EQ (target->getCurrentFile()->getFileName(), "Kept.preset");
        EXPECT_EQ (shownName(), "Kept");
    }

    // No refused load told the listeners the library changed.
    EXPECT_EQ (listener.calls, 0);
    target->removeListener (&listener);
}

// Preset packs come from anywhere: a document that would crash, hang, stall, take far more memory
// than its size or read another file through JUCE's parser is refused at once, before it, with
// its reason, and neither the state nor the file changes. So are names that stand for no preset
// file at all. The load logs nothing on the way: its caller reports the failure, once.
TEST_F (ConfigurationTargetTest, aHostilePresetIsRefusedWithItsReasonAndChangesNothing)
{
    // "Kept" is the name every refused document must leave shown.
    ASSERT_TRUE (save ("Kept").wasOk());
    const auto before = live().createCopy();
    const test::HostileDocuments hostile;

    // Each document stands in turn for a preset whose root is "current", written over the same
    // file.
    for (const auto& document : hostile.documents ("current"))
    {
        SCOPED_TRACE (document.name);
        const auto file = writePreset ("Hostile.preset", document.text);
        // Read before the load to show the load leaves the file unchanged.
        const auto bytes = bytesOf (file);
        // Clears errors from earlier steps, so the count after the load is the load's alone.
        takePendingErrors();

        // Processor time, not wall-clock time, is what the bound is on.
        const auto start = test::HostileDocuments::processorMs();
        // Counts allocations made during the load only; its peak is checked against a bound scaled
        // by the document's size.
        const test::AllocationCounter memory;
        const auto loaded = load ("Hostile.preset");
        EXPECT_LT (test::HostileDocuments::processorMs() - start, test::HostileDocuments::answerBoundMs);
        EXPECT_LE (memory.getPeakBytes(), test::HostileDocuments::peakBytesBound (bytes.size()));
        EXPECT_TRUE (loaded.failed());
        EXPECT_TRUE (loaded.getErrorMessage().isNotEmpty());
        // The load itself logs nothing; only its returned message carries the reason.
        EXPECT_EQ (takePendingErrors().size(), 0u);
        EXPECT_TRUE (live().isEquivalentTo (before));
        EXPECT_EQ (shownName(), "Kept");
        EXPECT_EQ (bytesOf (file), bytes);
    }

    const auto fifo = getUserRootFolder().getChildFile ("Fifo.preset");
    // A FIFO blocks a reader until something writes to it, so a load that opened it would wait.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    // A link to /dev/zero, which gives zero bytes without end, so a load that read to the end
    // would never finish.
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (getUserRootFolder().getChildFile ("Zero.preset"), true));

    for (auto name : { "Fifo.preset", "Zero.preset" })
    {
        SCOPED_TRACE (name);
        // Both are refused: neither is a regular file of bounded size.
        EXPECT_TRUE (load (name).failed());
        EXPECT_TRUE (live().isEquivalentTo (before));
    }
}

// A preset cut short inside its root's start tag was loaded as an empty state, and one holding a
// second root lost it without a word: each is refused with its reason, which the load's caller
// reports, and changes nothing; the file stays as it was.
TEST_F (ConfigurationTargetTest, aPresetCutShortOrHoldingMoreThanItsRootIsRefusedWithItsReasonAndChangesNothing)
{
    makeRecognisableState();
    ASSERT_TRUE (save ("Kept").wasOk());
    const auto before = live().createCopy();
    // The saved file's text, cut or doubled below into the documents to be refused.
    const auto saved = juce::String (bytesOf (getUserRootFolder().getChildFile ("Kept.preset")));

    struct Row
    {
        const char* what;
        juce::String text;
        juce::String reason;
    };
    // Two files cut short at different places, and one holding the saved document twice.
    const Row rows[] = {
        { "cut after its root's name", saved.upToFirstOccurrenceOf ("<current", true, false), "it ends before its root element is complete" },
        { "cut inside an element", saved.upToFirstOccurrenceOf ("<value value=\"2", true, false), "it ends before its root element is complete" },
        { "of two roots", saved + saved, "it holds more than white space after its root element" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto file = writePreset ("Cut.preset", row.text);
        const auto bytes = bytesOf (file);
        // Clears earlier errors so the check after the load covers only this load.
        takePendingErrors();

        const auto loaded = load ("Cut.preset");
        EXPECT_TRUE (loaded.failed());
        // Only the end of the message is fixed; the part before it is not checked here.
        EXPECT_TRUE (loaded.getErrorMessage().endsWith (row.reason)) << loaded.getErrorMessage();
        // The reason is returned, not logged.
        EXPECT_TRUE (takePendingErrors().empty());
        EXPECT_TRUE (live().isEquivalentTo (before));
        EXPECT_EQ (shownName(), "Kept");
        // A refused load does not change the file it read.
        EXPECT_EQ (bytesOf (file), bytes);
    }
}

// A stored sample is kept as base64 in one property, so a legitimate preset may hold a value of
// megabytes: it is read within the bounds a hostile document is answered in, and a block of text
// as long as the bound on all beside the one long value allows, which the program's tree does not
// hold, is refused as soon. Reading the value is linear (a reader that copied the value as it
// grew would not be); the sizes keep the case cheap and clear of the bound on a busy machine.
TEST_F (ConfigurationTargetTest, aPresetHoldingOneLongValueIsLoadedInGoodTime)
{
    struct Case
    {
        const char* before;
        const char* after;
        int megabytes;
        // Sixteen megabytes inside one attribute is a value and loads; three megabytes of text
        // between tags is refused.
        bool taken; // text between elements is not state: the preset is refused
    };

    // 1 << 20 letters, one megabyte of plain ASCII, written as many times as the case asks.
    const auto megabyte = juce::String::repeatedString ("A", 1 << 20);

    for (const auto& c : { Case { "<other big=\"", "\"/>", 16, true }, Case { "<other>", "</other>", 3, false } })
    {
        SCOPED_TRACE (c.before);
        const auto file = getUserRootFolder().getChildFile ("Long.preset");

        {
            // Deletes first, since FileOutputStream appends to an existing file.
            file.deleteFile();
            juce::FileOutputStream out (file);
            // The width parameter is written as 2.0, so a load that was taken shows in width().
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<current><params><0><value value=\"2.0\"/></0></params>" << c.before;

            for (int i = 0; i < c.megabytes; ++i)
                out << megabyte;

            out << c.after << "</current>";
            // Checked before the stream closes, so a failed write stops the test rather than a
            // load of a short file.
            ASSERT_TRUE (out.getStatus().wasOk());
        }

        // Kept so a refused load can be shown to leave the width as it was.
        const auto widthBefore = width();
        const auto start = test::HostileDocuments::processorMs();
        const test::AllocationCounter memory;
        const auto loaded = load ("Long.preset");
        EXPECT_EQ (loaded.wasOk(), c.taken) << loaded.getErrorMessage();
        EXPECT_LT (test::HostileDocuments::processorMs() - start, test::HostileDocuments::answerBoundMs);
        // The memory bound scales with the file's size on disk, which for the attribute case is
        // over sixteen megabytes.
        EXPECT_LE (memory.getPeakBytes(), test::HostileDocuments::peakBytesBound ((size_t) file.getSize()));

        if (c.taken)
        {
            EXPECT_EQ (width(), 2.0);
            // The value keeps every letter: 16 << 20 is 16777216.
            EXPECT_EQ (live().getChildWithName ("other")["big"].toString().length(), c.megabytes << 20);
        }
        else
        {
            EXPECT_TRUE (loaded.getErrorMessage().endsWith ("it holds text between its elements")) << loaded.getErrorMessage();
            // A refused load leaves the width it found.
            EXPECT_EQ (width(), widthBefore);
        }
    }
}

// A UTF-16 file within the size cap whose text in UTF-8 would pass it (CJK takes three bytes there
// for two) is refused as too large before it is decoded.
TEST_F (ConfigurationTargetTest, aUtf16PresetWhoseTextWouldPassTheCapIsRefusedBeforeItIsDecoded)
{
    // The state before the load, compared after the refusal.
    const auto before = live().createCopy();
    const auto file = getUserRootFolder().getChildFile ("Wide.preset");

    {
        // Deletes first, since FileOutputStream appends to an existing file.
        file.deleteFile();
        juce::FileOutputStream out (file);
        // A little-endian UTF-16 byte-order mark; writeShort below writes each unit little-endian
        // to match it.
        out.write ("\xff\xfe", 2);

        // Each ASCII character of the start tag becomes one two-byte unit.
        for (const auto* c = "<current>"; *c != 0; ++c)
            out.writeShort ((short) *c);

        // One million two-byte units of the same character, two megabytes per write.
        std::vector<juce::int16> day ((size_t) 1 << 20, (juce::int16) 0x65e5);

        // Writes two-megabyte chunks while another still leaves 64 bytes under the cap, room for
        // the end tag of ten units, or twenty bytes, so the file stays within the cap.
        while (out.getPosition() + (juce::int64) day.size() * 2 < qvf::OutsideXml::maximumDocumentBytes - 64)
            out.write (day.data(), day.size() * 2);

        for (const auto* c = "</current>"; *c != 0; ++c)
            out.writeShort ((short) *c);

        ASSERT_TRUE (out.getStatus().wasOk());
    }

    // The file's own size passes the cap, so only its text, decoded, could be too large.
    ASSERT_LE (file.getSize(), qvf::OutsideXml::maximumDocumentBytes);
    const auto loaded = load ("Wide.preset");
    EXPECT_TRUE (loaded.failed());
    // The reason names the size, not a parse error.
    EXPECT_TRUE (loaded.getErrorMessage().contains ("too large")) << loaded.getErrorMessage();
    EXPECT_TRUE (live().isEquivalentTo (before));
    // Removes the file of almost the full cap so it does not weigh on later tests.
    file.deleteFile();
}

TEST_F (ConfigurationTargetTest, aPresetOfAnotherKindIsReportedAndLoadedAnyway)
{
    struct Case
    {
        // The "__ident" element written into the preset, or none at all.
        const char* ident;
        bool reported;
    };

    // Reported: no ident, another product's type tag, an ident with no tag, and a tag of a similar
    // kind; only this product's exact tag goes unreported.
    for (auto c : { Case { "", true }, Case { "<__ident type_tag=\"Other Product_plugin_presets\"/>", true },
                    Case { "<__ident/>", true }, Case { "<__ident type_tag=\"panowrangler keystone_plugin_presets\"/>", true },
                    Case { "<__ident type_tag=\"Framework Test Product_plugin_presets\"/>", false } })
    {
        SCOPED_TRACE (c.ident);
        // Each preset carries a width of 2.0, so its load shows whatever the ident says.
        writePreset ("Kind.preset", juce::String ("<current><params><0><value value=\"2.0\"/></0></params>") + c.ident + "</current>");
        takePendingErrors();

        // Every case loads, whatever its ident says.
        ASSERT_TRUE (load ("Kind.preset").wasOk());

        const auto errors = takePendingErrors();
        // Exactly one entry when reported, so the report is made once per load.
        ASSERT_EQ (errors.size(), c.reported ? 1u : 0u);

        if (c.reported)
        {
            // Logged at level 2 with the target's fixed message.
            EXPECT_EQ (errors[0].level, 2);
            EXPECT_EQ (errors[0].message, ConfigurationTarget::wrongKindMessage);
        }

        EXPECT_EQ (width(), 2.0);
        // The ident read from the file is not kept in the live state.
        EXPECT_FALSE (live().getChildWithName ("__ident").isValid());
    }
}

TEST_F (ConfigurationTargetTest, loadingNamesTheStateAfterTheFile)
{
    // The file's name and the name stored in "__metadata" differ, so the test shows which one
    // wins.
    writePreset ("Bright.preset", "<current><__metadata name=\"Dark\"/></current>");

    ASSERT_TRUE (load ("Bright.preset").wasOk());

    // The shown name comes from the file name; the stored "Dark" is ignored.
    EXPECT_EQ (shownName(), "Bright");
}

TEST_F (ConfigurationTargetTest, loadingRestoresParameterMetadataKeepsValuesAndAddsMissingParameters)
{
    // Parameter "0" holds made-up metadata and a valid value, and "params" holds a node that is no
    // parameter.
    writePreset ("Edited.preset", "<current><params><0><metadata max=\"99\" min=\"-5\" skew=\"7\" name=\"Hacked\"/>"
                                  "<value value=\"2.75\"/></0><junk/></params></current>");

    ASSERT_TRUE (load ("Edited.preset").wasOk());

    auto params = live().getChildWithName ("params");
    auto metadata = params.getChildWithName ("0").getChildWithName ("metadata");
    // Metadata is the program's own again: the file's max, min, skew and name are all replaced.
    EXPECT_EQ ((double) metadata["max"], 3.0);
    EXPECT_EQ ((double) metadata["min"], 0.0);
    EXPECT_EQ ((double) metadata["skew"], 1.0);
    EXPECT_EQ (metadata["name"].toString(), "Stereo Width");
    // The value from the file is kept.
    EXPECT_EQ (width(), 2.75);
    // The unknown node gets no metadata added.
    EXPECT_FALSE (params.getChildWithName ("junk").getChildWithName ("metadata").isValid());

    // A bare root with no parameters at all.
    writePreset ("Bare.preset", "<current/>");
    ASSERT_TRUE (load ("Bare.preset").wasOk());

    for (auto index : { "0", "1", "2" })
    {
        auto parameter = live().getChildWithName ("params").getChildWithName (index);
        // Every parameter was added with both its metadata and a value.
        EXPECT_TRUE (parameter.getChildWithName ("metadata").isValid()) << index;
        EXPECT_TRUE (parameter.getChildWithName ("value").hasProperty ("value")) << index;
    }

    // Width falls back to its default, 1.0.
    EXPECT_EQ (width(), 1.0);
}

TEST_F (ConfigurationTargetTest, applyingAStateSwapsItInOneBurstAndLeavesTheCurrentFile)
{
    ASSERT_TRUE (save ("Kept").wasOk());

    // Every value each observer was given, in order, so the test can count how often each fired.
    std::vector<juce::var> widths, pans;
    int anyChanges = 0;
    bool completeAtEveryCall = true;
    // Sets the flag false if any observer fires while some parameter lacks its value, which would
    // show the tree being filled in step by step.
    const auto checkComplete = [&]
    {
        for (auto index : { "0", "1", "2" })
            completeAtEveryCall = completeAtEveryCall
                                  && live().getChildWithName ("params").getChildWithName (index).getChildWithName ("value").hasProperty ("value");
    };

    // Three observers on the store: the width value, the pan value, and any change under
    // "/current".
    ValueTreeActions actions;
    actions.add (std::make_unique<ValueTreeActions::ActionItem> (
        ValueTreeLocation ("/current/params/0/value[value]", store.getRoot()),
        [&] (const juce::var& value)
        { widths.push_back (value); checkComplete(); }));
    actions.add (std::make_unique<ValueTreeActions::ActionItem> (
        ValueTreeLocation ("/current/params/2/value[value]", store.getRoot()),
        [&] (const juce::var& value)
        { pans.push_back (value); checkComplete(); }));
    actions.add (std::make_unique<ValueTreeActions::ActionAnyItem> (
        ValueTreeLocation ("/current", store.getRoot()), [&]
        { ++anyChanges; checkComplete(); },
        true));

    // The state holds the width only: rotation and pan come back with their defaults.
    juce::ValueTree state ("current");
    state.getOrCreateChildWithName ("params", nullptr).getOrCreateChildWithName ("0", nullptr).getOrCreateChildWithName ("value", nullptr).setProperty ("value", 2.0, nullptr);

    // An empty string means the state was taken.
    EXPECT_EQ (target->applyPreset (state), "");

    // Every observer hears of the exchange only once the whole new tree is in place.
    EXPECT_EQ (widths, std::vector<juce::var> { juce::var (2.0) });
    ASSERT_FALSE (pans.empty());
    // Pan was missing from the applied state and ends at its default.
    EXPECT_EQ (pans.back(), juce::var (0.0));
    EXPECT_GE (anyChanges, 1);
    EXPECT_TRUE (completeAtEveryCall);

    // Applying a tree sets no file as current; the saved one stays.
    EXPECT_EQ (target->getCurrentFile()->getFileName(), "Kept.preset");
    // ValueTree's equality compares identity, so the live tree is the very tree passed in, which
    // is why its missing parameters were filled in place.
    EXPECT_TRUE (live() == state);
}

TEST_F (ConfigurationTargetTest, aTreeThatIsNoStateIsRefusedAndChangesNothing)
{
    makeRecognisableState();
    const auto before = live().createCopy();

    // An invalid tree, one with another root name, and "Current", which differs only in letter
    // case, are each refused.
    for (auto tree : { juce::ValueTree(), juce::ValueTree ("config"), juce::ValueTree ("Current") })
    {
        // A refusal is a non-empty answer.
        EXPECT_TRUE (target->applyPreset (tree).isNotEmpty());
        EXPECT_TRUE (live().isEquivalentTo (before));
    }
}

TEST_F (ConfigurationTargetTest, refreshTellsEveryListenerOnceEvenWhenOneLeavesDuringTheCall)
{
    // Sends the refresh message through the fixture's router, as any part of the program would.
    const auto sendRefresh = [this]
    { router.sendMessage (Msg (router.getMessageId ("notify/refresh_presets"), {})); };
    sendRefresh(); // nobody listens: nothing happens

    std::vector<int> calls;
    std::unique_ptr<ConfigurationTarget::RefreshTrigger> first, second, third;
    // Each trigger registers itself with the target when made and calls its function on a refresh.
    first = std::make_unique<ConfigurationTarget::RefreshTrigger> (target.get(), [&]
                                                                   { calls.push_back (1); });
    // The second trigger deletes itself while it is being called.
    second = std::make_unique<ConfigurationTarget::RefreshTrigger> (target.get(), [&]
                                                                    { calls.push_back (2); second.reset(); });
    third = std::make_unique<ConfigurationTarget::RefreshTrigger> (target.get(), [&]
                                                                   { calls.push_back (3); });

    sendRefresh();
    // Triggers are called newest first; the one deleting itself still lets the first be called
    // after it.
    EXPECT_EQ (calls, (std::vector<int> { 3, 2, 1 }));

    calls.clear();
    sendRefresh();
    // The deleted trigger is gone on the next refresh.
    EXPECT_EQ (calls, (std::vector<int> { 3, 1 }));

    // One that removes another that has not been called yet.
    calls.clear();
    // Assigning a new trigger destroys the old third one; the new one deletes the first before it
    // is reached.
    third = std::make_unique<ConfigurationTarget::RefreshTrigger> (target.get(), [&]
                                                                   { calls.push_back (3); first.reset(); });
    sendRefresh();
    // The first, removed before its turn, is not called.
    EXPECT_EQ (calls, (std::vector<int> { 3 }));
}

TEST_F (ConfigurationTargetTest, theTargetListFindsTheTargetByItsInstanceTagWhileItLives)
{
    ASSERT_EQ (targets.size(), 1);
    // The lookup matches the instance tag exactly; a tag differing only in letter case finds
    // nothing.
    EXPECT_EQ (targets.findByInstanceTag ("plugin_presets"), target.get());
    EXPECT_EQ (targets.findByInstanceTag ("Plugin_presets"), nullptr);
    EXPECT_EQ (target->getPluginName(), "Framework Test Product");

    // Destroying the target takes it off the list.
    target.reset();
    EXPECT_EQ (targets.size(), 0);
    EXPECT_EQ (targets.findByInstanceTag ("plugin_presets"), nullptr);
}

TEST_F (ConfigurationTargetTest, theUserRootIsCreatedAndAMissingFactoryRootShowsNoError)
{
    // Removes both library folders, so the next target must make or miss them.
    getUserRootFolder().deleteRecursively();
    home.getDataHome().getChildFile ("Veltrane").deleteRecursively();
    // Clears earlier errors, so the check at the end covers only making the target.
    takePendingErrors();

    // Makes a fresh target over the emptied home.
    makeTarget();

    // The user root is made when the target is.
    EXPECT_TRUE (getUserRootFolder().isDirectory());

    LibraryFile::List roots;
    target->getLibrary()->getSubFolders (roots);
    // The user root comes first, then the factory one, even though the factory folder is missing.
    ASSERT_EQ (roots.size(), 2);
    EXPECT_EQ (roots[0]->getName(), "User Presets");
    EXPECT_EQ (roots[1]->getName(), "Factory Presets");

    // A fresh install has no factory library yet: that is only logged, never shown as an error.
    EXPECT_TRUE (takePendingErrors().empty());
}

TEST_F (ConfigurationTargetTest, aRelativeLibraryDirectoryGivesAMissingRootAndWritesNothing)
{
    // A folder used as the working directory, so any relative path written would end up inside it.
    const auto workingFolder = home.getRoot().getChildFile ("cwd");
    workingFolder.createDirectory();
    const auto previousWorkingFolder = juce::File::getCurrentWorkingDirectory();
    workingFolder.setAsCurrentWorkingDirectory();
    // Puts the previous working directory back on every way out of the test.
    const juce::ScopeGuard restoreWorkingFolder { [&]
                                                  { previousWorkingFolder.setAsCurrentWorkingDirectory(); } };
    // A relative library directory in the global config, read by the target made below.
    store.getGlobalConfig().getConfigTree().setProperty ("library_directory", "relative/lib", nullptr);
    takePendingErrors();

    // Makes the target over the relative library directory.
    makeTarget();

    // The user root is not made relative to the working directory.
    EXPECT_FALSE (getUserRoot()->exists());
    const auto errors = takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    // Exactly one error, beginning with the missing-root message.
    EXPECT_TRUE (errors[0].message.startsWith (LibraryRootLocation::missingRootMessage)) << errors[0].message;
    // With no user root there is nowhere to save.
    EXPECT_TRUE (save ("Warm").failed());
    // Nothing was written inside the working directory.
    EXPECT_EQ (listTree (workingFolder), juce::StringArray());
}

/** A target with a second writable root and two read-only ones in the temporary home, for the
    walks over several roots. */
class DefaultPresetTest : public ConfigurationTargetTest
{
protected:
    void SetUp() override
    {
        // Runs the base SetUp first, so the test type is registered before the roots are added.
        ConfigurationTargetTest::SetUp();

        for (auto name : { "factory", "extra" })
        {
            home.getRoot().getChildFile (name).createDirectory();
            // Each folder is added as a root by its full path, with its name as label and 0 as the
            // last argument.
            target->addLibraryRoot (home.getRoot().getChildFile (name).getFullPathName(), name, 0);
        }
    }

    juce::File folder (const juce::String& name) const
    {
        // "user" stands for the fixture's user root; any other name is a folder in the home.
        return name == "user" ? getUserRootFolder() : home.getRoot().getChildFile (name);
    }

    /** "user/Default.preset" and the like: a place inside one of the roots. */
    juce::File place (const juce::String& path) const
    {
        // The part before the first slash picks the root, the rest is the path inside it.
        return folder (path.upToFirstOccurrenceOf ("/", false, false))
            .getChildFile (path.fromFirstOccurrenceOf ("/", false, false));
    }
};

TEST_F (DefaultPresetTest, theUsersDefaultWinsOverTheFactoryOne)
{
    struct Case
    {
        // Files to make, as "root/path", and the one expected to be found, or null for none.
        std::vector<const char*> files;
        const char* expected;
    };

    // The user's file wins over the factory's; with no user file, the one in "extra" wins over the
    // factory's; the match ignores letter case; a file in a sub-folder or with a longer name does
    // not count.
    for (const auto& c : { Case { { "user/Default.preset", "factory/Default.preset" }, "user/Default.preset" },
                           Case { { "factory/Default.preset", "extra/Default.preset" }, "extra/Default.preset" },
                           Case { { "factory/Default.preset" }, "factory/Default.preset" },
                           Case { { "user/default.PRESET", "factory/Default.preset" }, "user/default.PRESET" },
                           Case { { "user/Sub/Default.preset", "user/Defaults.preset" }, nullptr },
                           Case { {}, nullptr } })
    {
        SCOPED_TRACE (c.expected != nullptr ? c.expected : "none");

        // Every root is emptied and made again before each case.
        for (auto name : { "user", "factory", "extra" })
        {
            folder (name).deleteRecursively();
            folder (name).createDirectory();
        }

        for (auto path : c.files)
        {
            const auto file = place (path);
            // Makes any sub-folder the path needs.
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<current/>");
        }

        // The two added roots are made read-only before the search.
        const test::ScopedReadOnlyFolders readOnly ({ folder ("factory"), folder ("extra") });
        const auto found = target->findDefaultPreset();

        // No match means a null result.
        if (c.expected == nullptr)
        {
            EXPECT_EQ (found, nullptr);
            continue;
        }

        ASSERT_NE (found, nullptr);
        // The result is a file on disk, compared by its path.
        EXPECT_EQ (dynamic_cast<LibraryDiskFile&> (*found).getFile(), place (c.expected));
    }
}

TEST_F (DefaultPresetTest, theLibraryIsReadOnlyOnlyWhenEveryRootIs)
{
    {
        // With the user root and the shared data folder still writable, the library is not
        // read-only.
        const test::ScopedReadOnlyFolders readOnly ({ folder ("factory"), folder ("extra") });
        EXPECT_FALSE (target->isReadOnly());
    }

    // The shared data folder counts here as one of the roots the check covers.
    const test::ScopedReadOnlyFolders readOnly ({ folder ("user"), folder ("factory"), folder ("extra"), getSharedDataFolder() });
    EXPECT_TRUE (target->isReadOnly());
}
// Whatever reached the live state, a preset is never written with a parameter value that is not
// a finite number: the parameter's default goes in its place.
TEST_F (ConfigurationTargetTest, aSavedPresetHoldsOnlyFiniteParameterValues)
{
    // Texts that parse as no finite number and a true infinity, each put in turn as the width's
    // value.
    for (const auto& value : { juce::var ("nan"), juce::var ("NaN dB"), juce::var ("-1e999"), juce::var (std::numeric_limits<double>::infinity()) })
    {
        SCOPED_TRACE (value.toString());
        live().getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", value, nullptr);

        // Each save goes to the same file, so every case reads what it just wrote.
        ASSERT_TRUE (save ("Saved").wasOk());
        // Parsed with JUCE's own reader to read the written value as a number.
        const auto xml = juce::parseXML (getUserRootFolder().getChildFile ("Saved.preset"));
        ASSERT_NE (xml, nullptr);
        // The width's default, 1.0, was written in its place.
        EXPECT_EQ (xml->getChildByName ("params")->getChildByName ("0")->getChildByName ("value")->getDoubleAttribute ("value"), 1.0);

        // The live state is the database's to mend, not the writer's.
        EXPECT_FALSE (std::isfinite ((double) live().getChildWithName ("params").getChildWithName ("0").getChildWithName ("value")["value"]));
        // Clears any errors the save logged, so they do not reach the next case.
        takePendingErrors();
    }
}

// The load's answer reaches the error display and, with the user's consent, an error report:
// nothing the refused file holds (its element names, attributes, text) goes into it.
TEST_F (ConfigurationTargetTest, theAnswerToARefusedPresetHoldsNothingReadFromIt)
{
    // Names, attributes and text that must not reach any answer.
    const char* documents[] = {
        "<ACME_Corp_Secret_Root><params/></ACME_Corp_Secret_Root>",
        "<current><ACME_Corp_Secret x=\"1\" ACME_Secret_attribute></current>",
        // A control character inside a tag name; the literal is split so that \x01 ends where it should.
        ("<current ACME_Secret=\"1\"><a\x01"
         "ACME_Secret/></current>"),
    };

    // Each document is written and loaded in turn.
    for (const auto* document : documents)
    {
        SCOPED_TRACE (document);
        writePreset ("Refused.preset", document);
        // Clears earlier errors so only this load's entries are checked.
        takePendingErrors();

        const auto result = load ("Refused.preset");
        ASSERT_TRUE (result.failed());

        // The returned message and every error the load logged are checked alike.
        juce::StringArray answers { result.getErrorMessage() };

        for (const auto& entry : takePendingErrors())
            answers.add (entry.message);

        // Neither word from the documents appears in any of them.
        for (const auto& answer : answers)
            for (const auto* secret : { "ACME", "Secret" })
                EXPECT_FALSE (answer.contains (secret)) << answer;
    }
}

} // namespace
} // namespace qvf
