#include "qvf_plugin/store/GlobalConfig.h"

#include "qvf_core/AudioSampleFile.h"
#include "qvf_core/BoundedFileReader.h"
#include "qvf_core/OutsideNames.h"
#include "qvf_core/OutsideXml.h"
#include "qvf_core/PlatformFolders.h"
#include "qvf_core/SerializedObjects.h"

#include "support/AllocationCounter.h"
#include "support/HostileDocuments.h"
#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/ScopedAllocationFailure.h"
#include "support/ScopedFileSizeLimit.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace
{
/** One plug-in instance's view of the settings: its own store root and settings object. */
struct Instance
{
    explicit Instance (juce::StringArray settingNames = {})
        : config (std::make_unique<qvf::GlobalConfig> (qvf::ValueTreeLocation ("/config", root), std::move (settingNames)))
    {
    }

    juce::ValueTree node() const { return config->getConfigTree(); }

    juce::ValueTree root { "store" };
    std::unique_ptr<qvf::GlobalConfig> config;
};

constexpr const char* fullDiskEntryName = "globalConfigSaveOnAFullDisk";

/** The child: an instance that reads the settings, changes one, and writes (at its tick and again
    when destroyed) while no file may grow past the limit given. Prints what was logged and
    whether the change is still waiting to be written. */
int saveOnAFullDisk (const juce::StringArray& arguments)
{
    const qvf::test::ScopedFileSizeLimit limit ((rlim_t) arguments[0].getLargeIntValue());
    Instance a;
    a.node().setProperty ("width_v2", 1234, nullptr);
    a.config->timerCallback();

    for (const auto& error : qvf::test::takePendingErrors())
        std::printf ("logged %d: %s\n", error.level, error.message.toRawUTF8());

    std::printf ("%s\n", a.config->isDirty() ? "still dirty" : "clean");
    return 0;
}

const qvf::test::SelfChildProcess::Entry fullDiskEntry (fullDiskEntryName, saveOnAFullDisk);

class GlobalConfigTest : public ::testing::Test
{
protected:
    void SetUp() override { qvf::test::takePendingErrors(); }

    juce::File settingsFile() const
    {
        return home.getDataFolder().getChildFile ("settings.dat");
    }

    juce::String readSettingsBytes() const
    {
        juce::MemoryBlock bytes;
        settingsFile().loadFileAsData (bytes);
        return bytes.toString();
    }

    /** Writes the file as another process would, with a modification time of its own. */
    void writeSettings (const juce::String& text)
    {
        // As juce::File::replaceWithText writes it, line breaks as CR LF.
        juce::MemoryOutputStream bytes;
        bytes.writeText (text, false, false, "\r\n");
        writeSettings (bytes.getMemoryBlock());
    }

    /** As writeSettings, byte for byte. */
    void writeSettings (const juce::MemoryBlock& bytes)
    {
        // Replaced whole, as juce::File does (whose own call deletes a file of no bytes).
        ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
        juce::TemporaryFile written (settingsFile(), juce::TemporaryFile::useHiddenFile);
        ASSERT_TRUE (written.getFile().create().wasOk());
        ASSERT_TRUE (written.getFile().appendData (bytes.getData(), bytes.getSize()));
        ASSERT_TRUE (written.overwriteTargetFileWithTemporary());
        ASSERT_TRUE (qvf::setFileModificationTimeMs (settingsFile(), externalWriteTime += 1000));
    }

    /** What is logged of a settings file refused for the reason. */
    juce::String refusedMessage (const juce::String& reason) const
    {
        return "Refused to read the settings file " + settingsFile().getFullPathName() + ": " + reason + ".";
    }

    qvf::test::ScopedTemporaryHome home;
    juce::int64 externalWriteTime = 1700000000000;
};

TEST_F (GlobalConfigTest, withoutAFileNothingIsLoggedAndTheFirstChangeIsWrittenAtTheNextTick)
{
    Instance a;

    EXPECT_EQ (a.config->getSettingsFile(), settingsFile());
    EXPECT_TRUE (a.node().hasType ("config"));
    EXPECT_EQ (a.node().getNumProperties(), 0);
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());

    a.config->timerCallback();
    EXPECT_FALSE (settingsFile().exists()) << "a clean node is not written";

    a.node().setProperty ("send_crash_reports", true, nullptr);
    EXPECT_TRUE (a.config->isDirty());

    a.config->timerCallback();
    EXPECT_FALSE (a.config->isDirty());
    ASSERT_TRUE (settingsFile().existsAsFile());

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("config"));
    EXPECT_EQ (xml->getStringAttribute ("send_crash_reports"), "1");
}

// The data folder may be missing, or go while the host runs: the first write makes it again.
TEST_F (GlobalConfigTest, aSaveMakesAMissingDataFolder)
{
    Instance a;
    home.getDataFolder().deleteRecursively();
    ASSERT_FALSE (home.getDataFolder().exists());

    a.node().setProperty ("width_v2", 400, nullptr);
    a.config->timerCallback();

    EXPECT_FALSE (a.config->isDirty());
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

TEST_F (GlobalConfigTest, theFileIsUtf8XmlWithItsDeclarationAndCrLfLineEnds)
{
    Instance a;
    a.node().setProperty ("width_v2", 400, nullptr);
    a.node().setProperty ("height_v2", 600, nullptr);
    a.node().setProperty ("library_directory", "/home/user/Presets & more", nullptr);
    juce::ValueTree tour ("tour");
    tour.setProperty ("step", 3, nullptr);
    a.node().appendChild (tour, nullptr);

    a.config->timerCallback();

    EXPECT_EQ (readSettingsBytes(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "\r\n"
               "<config width_v2=\"400\" height_v2=\"600\" library_directory=\"/home/user/Presets &amp; more\">\r\n"
               "  <tour step=\"3\"/>\r\n"
               "</config>\r\n");
}

TEST_F (GlobalConfigTest, aValidFileReplacesTheSettingsNodeWithoutMakingItDirty)
{
    writeSettings ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config RunTourOnOpen=\"0\"><tour step=\"2\"/></config>\r\n");

    Instance a;

    EXPECT_EQ (a.node()["RunTourOnOpen"], juce::var ("0"));
    EXPECT_EQ (a.node().getChildWithName ("tour")["step"], juce::var ("2"));
    EXPECT_FALSE (a.config->isDirty());
    EXPECT_EQ (a.root.getNumChildren(), 1);
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

TEST_F (GlobalConfigTest, aFileThatIsNotSettingsIsRejectedOnceAndLeftAlone)
{
    struct Row
    {
        const char* description;
        const char* content;
        const char* reason;
    };

    const Row rows[] = {
        { "not XML", "this is not XML", "it holds no element" },
        { "empty", "", "it is not well-formed XML" },
        { "another root", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<current x=\"1\"/>\r\n", "its root element is not \"config\"" },
        { "root differing in case", "<CONFIG x=\"1\"/>", "its root element is not \"config\"" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        writeSettings (row.content);

        Instance a;

        const auto pending = qvf::test::takePendingErrors();
        ASSERT_EQ (pending.size(), 1u);
        EXPECT_EQ (pending[0].level, 2);
        EXPECT_EQ (pending[0].message, refusedMessage (row.reason));

        // Nothing is grafted into the store; the settings node stays as it was.
        ASSERT_EQ (a.root.getNumChildren(), 1);
        EXPECT_TRUE (a.node().hasType ("config"));
        EXPECT_EQ (a.node().getNumProperties(), 0);

        a.config->timerCallback();
        EXPECT_TRUE (qvf::test::takePendingErrors().empty()) << "the same broken file is not reported at every tick";

        writeSettings ("<config x=\"fixed\"/>");
        a.config->timerCallback();
        EXPECT_EQ (a.node()["x"], juce::var ("fixed")) << "a new write is read";
        EXPECT_TRUE (qvf::test::takePendingErrors().empty());
    }
}

TEST_F (GlobalConfigTest, anotherInstancesWriteIsReadByACleanInstanceWithinTwoTicks)
{
    Instance a, b;

    a.node().setProperty ("SPLASH_SCREEN_DATE", "2024-05-01", nullptr);
    a.config->timerCallback(); // a writes
    b.config->timerCallback(); // b reads

    EXPECT_EQ (b.node()["SPLASH_SCREEN_DATE"], juce::var ("2024-05-01"));
    EXPECT_FALSE (b.config->isDirty()) << "reading is not a change to write back";
    ASSERT_EQ (b.root.getNumChildren(), 1);
    EXPECT_TRUE (b.root.getChild (0) == b.node()) << "b's settings object follows the new node";
}

TEST_F (GlobalConfigTest, twoInstancesChangingDifferentSettingsInOneIntervalKeepBoth)
{
    Instance a, b;

    // Each round changes one setting in each instance before either ticks, then lets them write
    // in turn; which of them writes first alternates. Some rounds remove a setting.
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);
        auto& first = round % 2 == 0 ? a : b;
        auto& second = round % 2 == 0 ? b : a;
        const auto firstKey = "first_" + juce::String (round);
        const auto secondKey = "second_" + juce::String (round);

        first.node().setProperty (firstKey, round, nullptr);
        second.node().setProperty (secondKey, round, nullptr);

        if (round >= 3)
            second.node().removeProperty ("first_" + juce::String (round - 3), nullptr);

        first.config->timerCallback();
        second.config->timerCallback(); // dirty: does not read first, but keeps its change

        const auto xml = juce::parseXML (settingsFile());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute (firstKey), juce::String (round));
        EXPECT_EQ (xml->getStringAttribute (secondKey), juce::String (round));
        EXPECT_FALSE (xml->hasAttribute ("first_" + juce::String (round - 3)));

        // At their next ticks both see both changes.
        first.config->timerCallback();
        second.config->timerCallback();

        for (auto* instance : { &a, &b })
        {
            EXPECT_EQ (instance->node()[juce::Identifier (firstKey)].toString(), juce::String (round));
            EXPECT_EQ (instance->node()[juce::Identifier (secondKey)].toString(), juce::String (round));
            EXPECT_FALSE (instance->node().hasProperty ("first_" + juce::String (round - 3)));
            EXPECT_FALSE (instance->config->isDirty());
        }
    }
}

TEST_F (GlobalConfigTest, whenTwoInstancesChangeOneSettingTheLaterWriteWins)
{
    Instance a, b;

    a.node().setProperty ("width_v2", 300, nullptr);
    b.node().setProperty ("width_v2", 500, nullptr);

    a.config->timerCallback(); // a writes its node
    b.config->timerCallback(); // b, dirty, writes its change without reading a's

    EXPECT_EQ (b.node()["width_v2"], juce::var (500));
    EXPECT_FALSE (b.config->isDirty());

    // Written back to back, both files may carry the same modification time; a still sees b's.
    a.config->timerCallback();
    EXPECT_EQ (a.node()["width_v2"], juce::var ("500"));
}

TEST_F (GlobalConfigTest, changedChildrenReplaceTheFilesChildrenAndKeepOtherSettings)
{
    Instance a, b;

    juce::ValueTree tour ("tour");
    tour.setProperty ("step", 1, nullptr);
    a.node().appendChild (tour, nullptr);
    a.config->timerCallback();
    b.config->timerCallback(); // b reads the tour

    a.node().setProperty ("RunTourOnOpen", false, nullptr);
    b.node().getChildWithName ("tour").setProperty ("step", 2, nullptr);
    a.config->timerCallback();
    b.config->timerCallback();

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("RunTourOnOpen"), "0");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    EXPECT_EQ (xml->getChildByName ("tour")->getStringAttribute ("step"), "2");
}

TEST_F (GlobalConfigTest, anInstanceNeverReadsBackItsOwnWrite)
{
    Instance a;
    a.node().setProperty ("x", 1, nullptr);
    a.config->timerCallback();

    const auto nodeAfterWrite = a.node();
    a.config->timerCallback();
    a.config->timerCallback();

    EXPECT_TRUE (a.node() == nodeAfterWrite);
    EXPECT_EQ (a.node()["x"], juce::var (1)) << "still the int it was set to, not text read back";
}

TEST_F (GlobalConfigTest, theDestructorSavesUnwrittenChanges)
{
    {
        Instance a;
        a.node().setProperty ("RunTourOnOpen", false, nullptr);
    }

    const auto xml = juce::parseXML (settingsFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("RunTourOnOpen"), "0");
}

TEST_F (GlobalConfigTest, aFailedSaveIsLoggedOnceAndRetriedUntilItSucceeds)
{
    Instance a;
    // A non-empty folder where the file belongs: nothing can replace it.
    ASSERT_TRUE (settingsFile().getChildFile ("keep").create().wasOk());

    a.node().setProperty ("x", 1, nullptr);
    a.config->timerCallback();

    const auto pending = qvf::test::takePendingErrors();
    ASSERT_EQ (pending.size(), 1u);
    EXPECT_EQ (pending[0].level, 2);
    EXPECT_EQ (pending[0].message, "Could not write to configuration file " + settingsFile().getFullPathName());
    EXPECT_TRUE (a.config->isDirty());

    a.config->timerCallback();
    EXPECT_TRUE (qvf::test::takePendingErrors().empty()) << "a lasting failure is reported once";
    EXPECT_TRUE (a.config->isDirty());

    ASSERT_TRUE (settingsFile().deleteRecursively());
    a.config->timerCallback();

    EXPECT_FALSE (a.config->isDirty());
    ASSERT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (juce::parseXML (settingsFile())->getStringAttribute ("x"), "1");
}

TEST_F (GlobalConfigTest, aFullDiskKeepsTheOldFileByteIdenticalReportsTheErrorAndKeepsTheChange)
{
    {
        Instance a;

        for (int i = 0; i < 60; ++i)
            a.node().setProperty ("setting_" + juce::String (i), juce::String::repeatedString ("x", 80), nullptr);
    }

    const auto before = readSettingsBytes();
    ASSERT_GT (before.length(), 6000);

    // A rewrite with one page free.
    const auto outcome = qvf::test::SelfChildProcess::run (fullDiskEntryName, { "4096" }, 60000);

    ASSERT_TRUE (outcome.isCleanExit()) << outcome.describe();
    EXPECT_EQ (readSettingsBytes(), before);
    EXPECT_TRUE (outcome.output.contains ("logged 2: Could not write to configuration file " + settingsFile().getFullPathName()))
        << outcome.output;
    EXPECT_TRUE (outcome.output.contains ("still dirty")) << outcome.output;
    EXPECT_EQ (settingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1)
        << "no temporary file is left behind";

    Instance a;
    EXPECT_EQ (a.node().getNumProperties(), 60) << "the next start reads every setting";
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

TEST_F (GlobalConfigTest, storedObjectsTravelThroughTheFileAndTheLiveNodeKeepsItsOwn)
{
    Instance a, b;
    juce::AudioBuffer<float> samples (1, 4);
    samples.clear();
    const auto sample = qvf::AudioSampleFile::create (samples, 44100.0, "click.wav");
    a.node().setProperty ("click", juce::var (sample.get()), nullptr);

    a.config->timerCallback();
    b.config->timerCallback();

    EXPECT_EQ (a.node()["click"].getObject(), sample.get()) << "only a copy is serialised";
    EXPECT_EQ (a.node().getNumChildren(), 0);

    auto* restored = dynamic_cast<qvf::AudioSampleFile*> (b.node()["click"].getObject());
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->getFileName(), "click.wav");
    EXPECT_EQ (b.node().getNumChildren(), 1) << "the stored-object node stays where it was read";
}

// A stored object this edition cannot rebuild stays in the settings as it came and the next save
// writes it again, where it was dropped from the tree that was read, and lost at that save.
TEST_F (GlobalConfigTest, aStoredObjectThisEditionCannotRebuildIsSavedAgainAsItCame)
{
    for (const juce::String stored : { "<serialized_object payload=\"x\" object_type=\"later_object\" object_version=\"2\" object_property_name=\"later\"/>",
                                       "<serialized_object sample_data=\"\" sample_filename=\"a.wav\" sample_rate=\"44100.0\" object_type=\"audiosamplefile\" "
                                       "object_version=\"1\" object_property_name=\"empty\"/>" })
    {
        SCOPED_TRACE (stored);
        writeSettings ("<config width_v2=\"400\">" + stored + "</config>");

        Instance a;
        EXPECT_EQ (a.node()["width_v2"], juce::var ("400"));
        EXPECT_EQ (a.node().getNumProperties(), 1);

        a.node().setProperty ("width_v2", 500, nullptr);
        a.config->timerCallback();

        const auto written = juce::parseXML (settingsFile());
        ASSERT_NE (written, nullptr);
        EXPECT_EQ (written->getStringAttribute ("width_v2"), "500");
        const auto* kept = written->getChildByName ("serialized_object");
        ASSERT_NE (kept, nullptr);
        EXPECT_TRUE (kept->isEquivalentTo (juce::parseXML (stored).get(), false));
        qvf::test::takePendingErrors();
    }
}

namespace
{
/** A stored one-channel sample of the frames, as the program writes it under the property. */
juce::ValueTree storedSample (int frames, const char* property)
{
    juce::AudioBuffer<float> samples (1, frames);
    samples.clear();
    juce::ValueTree holder ("holder");
    holder.setProperty (property, juce::var (qvf::AudioSampleFile::create (samples, 44100.0, "s.wav").get()), nullptr);
    qvf::serializeObjectsInTree (holder);
    return holder.getChild (0).createCopy();
}

/** The file's bytes, as a save writes them, of the settings with the width. */
juce::String settingsBytes (const juce::ValueTree& settings, int width)
{
    auto copy = settings.createCopy();
    copy.setProperty ("width_v2", width, nullptr);
    juce::MemoryOutputStream bytes;
    copy.createXml()->writeTo (bytes);
    return bytes.toString();
}

int framesHeld (const juce::ValueTree& node, const char* property)
{
    const auto* sample = dynamic_cast<qvf::AudioSampleFile*> (node[property].getObject());
    return sample != nullptr && sample->getBuffer() != nullptr ? sample->getBuffer()->getNumSamples() : 0;
}
} // namespace

// Stored objects keep their places through the settings file: a save writes each where it was
// read, and of two naming one property the first is held at every read. Saved after the other
// children, a rebuilt sample moved, and two naming one property swapped at every read and save.
TEST_F (GlobalConfigTest, storedObjectsKeepTheirPlacesThroughTheFile)
{
    juce::ValueTree settings ("config");
    settings.appendChild (juce::ValueTree ("first"), nullptr);
    settings.appendChild (storedSample (3, "click"), nullptr);
    settings.appendChild (storedSample (5, "click"), nullptr);
    settings.appendChild (juce::ValueTree ("last"), nullptr);

    writeSettings (settingsBytes (settings, 400));

    for (const auto width : { 500, 400, 500 })
    {
        SCOPED_TRACE (width);
        Instance a;
        EXPECT_EQ (framesHeld (a.node(), "click"), 3);

        a.node().setProperty ("width_v2", width, nullptr);
        a.config->timerCallback();
        EXPECT_EQ (readSettingsBytes(), settingsBytes (settings, width));
    }

    qvf::test::takePendingErrors();
}

// A stored object standing for a setting the program reads (consent to send crash reports, read
// as true) refuses the file with its reason: nothing of it is taken, and the next save keeps it
// aside as it was.
TEST_F (GlobalConfigTest, aFileWhoseStoredObjectStandsForASettingIsRefusedAndKeptAside)
{
    juce::ValueTree settings ("config");
    settings.appendChild (storedSample (3, "send_crash_reports"), nullptr);
    const auto bytes = settingsBytes (settings, 400);
    writeSettings (bytes);

    Instance a ({ "width_v2", "send_crash_reports" });
    EXPECT_EQ (a.node().getNumProperties(), 0);
    EXPECT_EQ (a.node().getNumChildren(), 0);

    const auto errors = qvf::test::takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].message, refusedMessage ("a stored object stands for \"send_crash_reports\", a setting the program reads"));

    a.node().setProperty ("width_v2", 500, nullptr);
    a.config->timerCallback();
    EXPECT_EQ (settingsFile().getSiblingFile ("settings.dat.refused").loadFileAsString(), bytes);
}

// A host opening a session makes many instances one after another from the same file: each
// gets the file's settings in a tree and with stored objects of its own, and a file replaced
// since is read afresh.
TEST_F (GlobalConfigTest, instancesMadeOneAfterAnotherEachGetTheFileInATreeAndObjectsOfTheirOwn)
{
    {
        Instance writer;
        juce::AudioBuffer<float> samples (1, 4);
        samples.clear();
        writer.node().setProperty ("click", juce::var (qvf::AudioSampleFile::create (samples, 44100.0, "click.wav").get()), nullptr);
        writer.node().setProperty ("width_v2", 400, nullptr);
        writer.config->timerCallback();
    }

    // Written a while ago, as a session finds it.
    ASSERT_TRUE (qvf::setFileModificationTimeMs (settingsFile(), externalWriteTime));

    Instance a, b;

    for (auto* instance : { &a, &b })
    {
        EXPECT_EQ (instance->node()["width_v2"], juce::var ("400"));
        EXPECT_NE (dynamic_cast<qvf::AudioSampleFile*> (instance->node()["click"].getObject()), nullptr);
    }

    EXPECT_FALSE (a.node() == b.node());
    EXPECT_NE (a.node()["click"].getObject(), b.node()["click"].getObject());

    a.node().setProperty ("width_v2", 500, nullptr);
    EXPECT_EQ (b.node()["width_v2"], juce::var ("400")) << "the trees are not shared";

    writeSettings ("<config width_v2=\"600\"/>");
    Instance c;
    EXPECT_EQ (c.node()["width_v2"], juce::var ("600"));
    EXPECT_FALSE (c.node().hasProperty ("click"));
}

// Two writes within one tick of the file system's clock share a modification time; when the
// second rewrites the file in place, even the inode stays. A file written that recently is read
// again by the next instance rather than taken for the one read before.
TEST_F (GlobalConfigTest, aFileRewrittenInPlaceWithinOneClockTickIsReadAgain)
{
    writeSettings ("<config width_v2=\"400\"/>");
    const auto now = juce::Time::currentTimeMillis();
    ASSERT_TRUE (qvf::setFileModificationTimeMs (settingsFile(), now));
    const Instance a;
    ASSERT_EQ (a.node()["width_v2"], juce::var ("400"));

    {
        juce::FileOutputStream inPlace (settingsFile());
        ASSERT_TRUE (inPlace.openedOk());
        ASSERT_TRUE (inPlace.setPosition (0) && inPlace.truncate().wasOk());
        inPlace.writeText ("<config width_v2=\"500\"/>", false, false, nullptr);
    }

    ASSERT_TRUE (qvf::setFileModificationTimeMs (settingsFile(), now));
    const Instance b;
    EXPECT_EQ (b.node()["width_v2"], juce::var ("500"));
}

TEST_F (GlobalConfigTest, twoInstancesConvergeOnTheirOwnTimers)
{
    Instance a, b;

    a.node().setProperty ("library_directory", "/data/presets", nullptr);

    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return b.node()["library_directory"] == juce::var ("/data/presets"); }));
}
} // namespace

// The settings file is read at every construction and whenever it changes: a hostile document is
// refused at once and logged, nothing of it (nor of a file it names) reaches the settings, and the file is
// not written over. Neither is a settings file that is a FIFO or leads to /dev/zero read at all.
TEST_F (GlobalConfigTest, aHostileSettingsFileIsRefusedLoggedAndLeftAlone)
{
    // An instance reads the settings file in good time, takes nothing of it and logs the refusal.
    const auto expectRefused = [] (size_t documentSize)
    {
        qvf::test::takePendingErrors();
        const auto start = qvf::test::HostileDocuments::processorMs();
        const qvf::test::AllocationCounter memory;
        Instance a;
        a.config->timerCallback();
        EXPECT_LT (qvf::test::HostileDocuments::processorMs() - start, qvf::test::HostileDocuments::answerBoundMs);
        EXPECT_LE (memory.getPeakBytes(), qvf::test::HostileDocuments::peakBytesBound (documentSize));

        EXPECT_EQ (a.node().getNumProperties(), 0);
        EXPECT_EQ (a.node().getNumChildren(), 0);
        EXPECT_FALSE (a.node().toXmlString().contains (qvf::test::HostileDocuments::secret));
        EXPECT_FALSE (qvf::test::takePendingErrors().empty());
    };

    const qvf::test::HostileDocuments hostile;

    for (const auto& document : hostile.documents ("config"))
    {
        SCOPED_TRACE (document.name);
        writeSettings (document.text);
        const auto bytes = readSettingsBytes();
        expectRefused ((size_t) document.text.getNumBytesAsUTF8());
        EXPECT_EQ (readSettingsBytes(), bytes);
    }

    const std::function<bool()> makers[] = {
        [&]
        { return ::mkfifo (settingsFile().getFullPathName().toRawUTF8(), 0600) == 0; },
        [&]
        { return juce::File ("/dev/zero").createSymbolicLink (settingsFile(), true); },
    };

    for (const auto& make : makers)
    {
        settingsFile().deleteFile();
        ASSERT_TRUE (make());
        expectRefused (0);
    }

    settingsFile().deleteFile();
}

// The settings file is judged by what it costs read and once written again: a file holding an
// attribute that JUCE's writer would make too costly to read (8,200 quotes, each written as a
// six-byte reference) is refused at the first read, saying why, and one within the bounds is
// taken, written again with a setting changed, and read back by the next instance with every
// setting kept.
TEST_F (GlobalConfigTest, aFileTakenIsWrittenAgainInAFormTheNextInstanceTakesWithEverySettingKept)
{
    const auto fileWith = [] (int quotes)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<config RunTourOnOpen=\"0\" note='"
               + juce::String::repeatedString ("\"", quotes) + "'><tour step=\"2\"/></config>\r\n";
    };

    writeSettings (fileWith (8200));
    {
        Instance a;
        EXPECT_EQ (a.node().getNumProperties(), 0);
        const auto errors = qvf::test::takePendingErrors();
        ASSERT_FALSE (errors.empty());
        EXPECT_TRUE (errors[0].message.contains ("too many references")) << errors[0].message;

        // A change written over the refused file keeps that file aside, as it was.
        a.node().setProperty ("consent", "1", nullptr);
        a.config->timerCallback();
        EXPECT_EQ (settingsFile().getSiblingFile ("settings.dat.refused").loadFileAsString(), fileWith (8200));
        EXPECT_TRUE (readSettingsBytes().contains ("consent=\"1\""));
    }

    writeSettings (fileWith (8000));
    {
        Instance a;
        ASSERT_EQ (a.node()["note"].toString().length(), 8000);
        a.node().setProperty ("consent", "1", nullptr);
        a.config->timerCallback();
    }

    EXPECT_GT (settingsFile().getSize(), 8000 * 6);
    Instance b;
    EXPECT_EQ (b.node()["consent"], juce::var ("1"));
    EXPECT_EQ (b.node()["RunTourOnOpen"], juce::var ("0"));
    EXPECT_EQ (b.node()["note"], juce::var (juce::String::repeatedString ("\"", 8000)));
    EXPECT_EQ (b.node().getChildWithName ("tour")["step"], juce::var ("2"));
    EXPECT_TRUE (qvf::test::takePendingErrors().empty());
}

namespace
{
/** Holds documents of names no other document has used until the process holds all the names
    from outside it may (instances keeping room aside), so that a document bringing one more is
    refused for want of room; the names are let go when this goes. */
class FullNameRegister
{
public:
    FullNameRegister()
    {
        for (juce::String refusal; refusal.isEmpty();)
        {
            if ((int) held.size() > 2 * qvf::OutsideNames::maximumNamesHeld / qvf::OutsideNames::maximumNewNamesInDocument)
            {
                ADD_FAILURE() << "no bound for the process";
                return;
            }

            refusal = admit (qvf::OutsideNames::maximumNewNamesInDocument);
        }

        // The refusal let go of every name nothing held: what still fits fills the rest.
        if (const auto room = qvf::OutsideNames::maximumNamesHeld - qvf::OutsideNames::getNumHeld(); room > 0)
        {
            EXPECT_EQ (admit (room), juce::String());
        }
    }

    /** A name no document has used yet. */
    static std::string freshName() { return "global_config_test_" + std::to_string (next++); }

private:
    juce::String admit (int count)
    {
        auto names = std::make_unique<qvf::OutsideNames>();

        for (int i = 0; i < count; ++i)
        {
            const auto& name = texts.emplace_back (freshName());
            names->add (name.data(), name.data() + name.size());
        }

        auto refusal = names->admit();

        if (refusal.isEmpty())
            held.push_back (std::move (names));

        return refusal;
    }

    std::deque<std::string> texts;
    std::vector<std::unique_ptr<qvf::OutsideNames>> held;
    static inline int next = 0;
};
} // namespace

// A file refused for the process's own state, not for what it holds, may be sound: while the
// names of other documents leave no room for its own, or memory runs out reading it, the
// instance runs on its current settings and never moves or writes over the file (the refusal
// logged), and once the process can read it again, its settings and the instance's change are
// both kept.
TEST_F (GlobalConfigTest, aFileTheProcessCannotReadNowIsLeftAloneAndReadOnceItCan)
{
    struct Row
    {
        const char* description;
        std::function<std::shared_ptr<void>()> makeCause;
    };

    const Row rows[] = {
        { "the names of other documents fill the register", []
          { return std::make_shared<FullNameRegister>(); } },
        { "memory runs out", []
          { return std::make_shared<qvf::test::ScopedAllocationFailure> (1 << 20); } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);

        if (std::string (row.description) == "memory runs out" && ! qvf::test::ScopedAllocationFailure::isAvailable())
            continue;

        const juce::String name (FullNameRegister::freshName());
        writeSettings ("<config " + name + "=\"kept\" large=\"" + juce::String::repeatedString ("x", 2 << 20) + "\"/>");
        const auto bytes = readSettingsBytes();
        qvf::test::takePendingErrors();

        auto cause = row.makeCause();
        Instance a;
        EXPECT_EQ (a.node().getNumProperties(), 0);
        EXPECT_FALSE (qvf::test::takePendingErrors().empty());

        a.node().setProperty ("consent", "1", nullptr);

        for (int tick = 0; tick < 2 * qvf::GlobalConfig::postponedReadTicks; ++tick)
            a.config->timerCallback();

        EXPECT_TRUE (a.config->isDirty());
        EXPECT_EQ (a.node()["consent"], juce::var ("1"));
        cause.reset();
        EXPECT_EQ (readSettingsBytes(), bytes);
        EXPECT_FALSE (settingsFile().getSiblingFile ("settings.dat.refused").exists());

        // The last read was tried at the last of those ticks: the next comes so many ticks later.
        for (int tick = 1; tick < qvf::GlobalConfig::postponedReadTicks; ++tick)
            a.config->timerCallback();

        EXPECT_TRUE (a.config->isDirty());
        EXPECT_TRUE (readSettingsBytes() == bytes) << "the file is written before its next read";
        a.config->timerCallback();
        EXPECT_FALSE (a.config->isDirty());
        const auto written = readSettingsBytes();
        EXPECT_TRUE (written.contains (name + "=\"kept\"")) << written.substring (0, 200);
        EXPECT_TRUE (written.contains ("consent=\"1\""));
        EXPECT_FALSE (settingsFile().getSiblingFile ("settings.dat.refused").exists());

        for (int tick = 0; tick < 2; ++tick)
            a.config->timerCallback();

        EXPECT_EQ (a.node()[juce::Identifier (name)], juce::var ("kept"));
    }
}

// Each file that could not be read is kept under a name of its own: a second refusal never
// replaces the file the first kept, and once as many are kept as the program keeps, a file that
// cannot be read is not replaced at all (logged) while the settings wait to be saved.
TEST_F (GlobalConfigTest, everyUnreadableFileIsKeptAsideAndNoneKeptBeforeIsReplaced)
{
    const auto broken = [] (int number)
    { return "this is not XML, number " + juce::String (number); };

    const auto keptAs = [this] (int number)
    {
        return settingsFile().getSiblingFile (number == 1 ? juce::String ("settings.dat.refused") : "settings.dat.refused-" + juce::String (number));
    };

    for (int number = 1; number <= qvf::GlobalConfig::maximumFilesKeptAside + 1; ++number)
    {
        SCOPED_TRACE (number);
        writeSettings (broken (number));
        Instance a;
        a.node().setProperty ("consent", juce::String (number), nullptr);
        a.config->timerCallback();

        if (number <= qvf::GlobalConfig::maximumFilesKeptAside)
        {
            EXPECT_EQ (keptAs (number).loadFileAsString(), broken (number));
            EXPECT_TRUE (readSettingsBytes().contains ("consent=\"" + juce::String (number) + "\""));
        }
        else
        {
            EXPECT_TRUE (a.config->isDirty());
            EXPECT_EQ (readSettingsBytes(), broken (number));
            const auto errors = qvf::test::takePendingErrors();
            ASSERT_FALSE (errors.empty());
            EXPECT_TRUE (errors.back().message.contains ("such files are kept beside it already")) << errors.back().message;
        }

        for (int earlier = 1; earlier < juce::jmin (number, qvf::GlobalConfig::maximumFilesKeptAside + 1); ++earlier)
            EXPECT_EQ (keptAs (earlier).loadFileAsString(), broken (earlier));

        a.config.reset();
        qvf::test::takePendingErrors();
    }
}

// A save that finds the file changed by another program into one it cannot read keeps that file
// aside and says why it was not read, once, though no tick read it first.
TEST_F (GlobalConfigTest, aSaveThatKeepsAnUnreadFileAsideSaysOnceWhyItWasNotRead)
{
    {
        Instance a;
        a.node().setProperty ("consent", "1", nullptr);
        a.config->timerCallback();
        a.node().setProperty ("consent", "2", nullptr);
        writeSettings ("not xml");
        qvf::test::takePendingErrors();
    }

    const auto errors = qvf::test::takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].message, refusedMessage (qvf::OutsideXml::noElementReason));
    EXPECT_EQ (settingsFile().getSiblingFile ("settings.dat.refused").loadFileAsString(), "not xml");
    EXPECT_TRUE (readSettingsBytes().contains ("consent=\"2\""));
}

// The settings file keeps every setting as an attribute of its root: one cut short anywhere
// before its root is complete (a full disk while another program copied it, a sync cut off), or
// ended early there by a zero byte, was taken with the settings before the cut, and the next save
// wrote over the rest. Every such file is refused and kept aside, byte for byte, before the next
// save; one cut only in the line break after its root is taken with every setting.
TEST_F (GlobalConfigTest, aSettingsFileCutAnywhereIsKeptAsideBeforeTheNextSaveWithNothingLost)
{
    {
        Instance writer;
        writer.node().setProperty ("width_v2", 285, nullptr);
        writer.node().setProperty ("height_v2", 600, nullptr);
        writer.node().setProperty ("library_directory", "/home/user/Presets & more", nullptr);
        writer.node().setProperty ("consent", 1, nullptr);
        writer.config->timerCallback();
    }

    juce::MemoryBlock whole;
    ASSERT_TRUE (settingsFile().loadFileAsData (whole));
    const auto text = whole.toString();
    const auto rootEnd = (size_t) text.lastIndexOfChar ('>') + 1;
    ASSERT_TRUE (text.endsWith ("/>\r\n")) << text;

    const auto keptAside = settingsFile().getSiblingFile ("settings.dat.refused");
    const auto expectKeptAside = [&] (const juce::MemoryBlock& bytes)
    {
        writeSettings (bytes);
        Instance a;
        EXPECT_EQ (a.node().getNumProperties(), 0);
        EXPECT_FALSE (qvf::test::takePendingErrors().empty());

        a.node().setProperty ("RunTourOnOpen", 0, nullptr);
        a.config->timerCallback();

        juce::MemoryBlock kept;
        EXPECT_TRUE (keptAside.loadFileAsData (kept));
        // Compared by size first: JUCE compares two empty blocks' bytes through null pointers.
        EXPECT_TRUE (kept.getSize() == bytes.getSize() && (bytes.isEmpty() || kept == bytes));
        EXPECT_TRUE (readSettingsBytes().contains ("RunTourOnOpen=\"0\""));
        keptAside.deleteFile();
    };

    for (size_t length = 0; length < whole.getSize(); ++length)
    {
        SCOPED_TRACE ("cut after " + juce::String ((int) length) + " bytes");
        const juce::MemoryBlock cut (whole.getData(), length);

        if (length < rootEnd)
        {
            expectKeptAside (cut);
        }
        else
        {
            writeSettings (cut);
            Instance a;
            EXPECT_EQ (a.node()["width_v2"], juce::var ("285"));
            EXPECT_EQ (a.node()["consent"], juce::var ("1"));
            EXPECT_EQ (a.node().getNumProperties(), 4);
            EXPECT_TRUE (qvf::test::takePendingErrors().empty());
        }
    }

    // A zero byte ends the text inside the root's start tag: the file is kept aside whole.
    auto endedByZero = whole;
    endedByZero[text.indexOf (" consent=")] = 0;
    SCOPED_TRACE ("ended by a zero byte");
    expectKeptAside (endedByZero);
}

// A name where something stands already is taken, whatever stands there: a file that could not
// be read is kept under the next free name, and what stood at the first is left as it was.
TEST_F (GlobalConfigTest, aFileThatCouldNotBeReadIsKeptUnderTheNextNameWhereAnythingStandsAtTheFirst)
{
    const auto first = settingsFile().getSiblingFile ("settings.dat.refused");
    const auto other = settingsFile().getSiblingFile ("elsewhere");

    struct Row
    {
        const char* description;
        std::function<bool()> place;
        std::function<bool()> isAsPlaced;
    };

    const Row rows[] = {
        { "a folder", [&]
          { return first.createDirectory().wasOk(); },
          [&]
          { return first.isDirectory() && ! first.isSymbolicLink(); } },
        { "a link to a file", [&]
          { return other.replaceWithText ("the user's") && other.createSymbolicLink (first, true); },
          [&]
          { return first.isSymbolicLink() && first.getLinkedTarget() == other && other.loadFileAsString() == "the user's"; } },
        { "a link to nothing", [&]
          { return juce::File ("/nonexistent/settings").createSymbolicLink (first, true); },
          [&]
          { return first.isSymbolicLink() && first.getNativeLinkedTarget() == "/nonexistent/settings"; } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.description);
        writeSettings ("this is not XML");
        ASSERT_TRUE (row.place());

        Instance a;
        a.node().setProperty ("consent", "1", nullptr);
        a.config->timerCallback();

        EXPECT_FALSE (a.config->isDirty());
        EXPECT_TRUE (readSettingsBytes().contains ("consent=\"1\""));
        EXPECT_EQ (settingsFile().getSiblingFile ("settings.dat.refused-2").loadFileAsString(), "this is not XML");
        EXPECT_TRUE (row.isAsPlaced());

        a.config.reset();
        qvf::test::takePendingErrors();
        ASSERT_TRUE (settingsFile().getParentDirectory().deleteRecursively (false));
    }
}

// Once a save has replaced the file that could not be read, the next saves write the file
// taken as it is, and keep nothing aside again.
TEST_F (GlobalConfigTest, afterTheUnreadFileIsReplacedLaterSavesKeepNothingAside)
{
    writeSettings ("this is not XML");
    Instance a;

    for (int change = 0; change < 3; ++change)
    {
        a.node().setProperty ("consent", change, nullptr);
        a.config->timerCallback();
        EXPECT_TRUE (readSettingsBytes().contains ("consent=\"" + juce::String (change) + "\""));
    }

    EXPECT_EQ (settingsFile().getSiblingFile ("settings.dat.refused").loadFileAsString(), "this is not XML");
    EXPECT_FALSE (settingsFile().getSiblingFile ("settings.dat.refused-2").exists());
}

// A file in UTF-16 grows by half again once decoded: one whose text would pass the bound on a
// document is refused by its size before any of it is decoded, in little more memory than its
// bytes.
TEST_F (GlobalConfigTest, aUtf16FileWhoseTextWouldPassTheBoundIsRefusedBeforeItIsDecoded)
{
    // Each character of this script is two bytes in UTF-16, three in UTF-8.
    const auto characters = (int) (qvf::OutsideXml::maximumDocumentBytes / 3 + 1024);
    juce::MemoryOutputStream bytes;
    bytes.writeByte ((char) 0xff);
    bytes.writeByte ((char) 0xfe);

    for (const auto c : juce::String ("<config note=\""))
        bytes.writeShort ((short) c);

    for (int i = 0; i < characters; ++i)
        bytes.writeShort ((short) 0x4e00);

    for (const auto c : juce::String ("\"/>"))
        bytes.writeShort ((short) c);

    ASSERT_LT ((juce::int64) bytes.getDataSize(), qvf::OutsideXml::maximumDocumentBytes);
    ASSERT_TRUE (settingsFile().getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (settingsFile().replaceWithData (bytes.getData(), bytes.getDataSize()));
    qvf::test::takePendingErrors();

    const qvf::test::AllocationCounter memory;
    {
        Instance a;
        EXPECT_EQ (a.node().getNumProperties(), 0);
    }

    // Decoded, the text alone would take one and a half times the file's bytes beside the file's
    // own; the file read may take twice its size for a moment where a block that grows is copied
    // (the sanitizers' allocator moves every one).
    EXPECT_LT (memory.getPeakBytes(), (long long) bytes.getDataSize() * 9 / 4);
    qvf::BoundedFileReader::Options options;
    options.maximumBytes = qvf::OutsideXml::maximumDocumentBytes;
    const auto errors = qvf::test::takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].message, refusedMessage (qvf::BoundedFileReader::describe (qvf::BoundedFileReader::Outcome::tooLarge, options)));
}
