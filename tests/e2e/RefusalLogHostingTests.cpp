// Through the built bundle: what an instance refuses as it is made (the settings file, the
// "Default" preset) or as the host restores a state is a line of the plug-in's error log that
// says why, whatever the length of the home folder the paths lie under, and every line names its
// source file by its path in the project, nothing of the build machine's folders.
#include "HostedPlugin.h"

#include "qvf_core/OutsideXml.h"
#include "qvf_core/SystemErrorBuffer.h"

#include "support/MessageLoop.h"
#include "support/ScopedLongHome.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <unistd.h>

using qvf::test::HostedPlugin;

namespace
{
/** The length of the home folder that cut the reasons off log lines. */
constexpr int refusedUnderHomeLength = 2839;

/** One way an instance refuses what it reads: the file put in its way before it is made (a path
    in the product's data folder, made as large as the cap plus one byte, taking no room on the
    disk), or the text of the state the host then restores; what the line names as the source,
    and the words of the reason. */
struct HostedRefusal
{
    const char* what;
    const char* fileOverTheCap;
    const char* hostStateText;
    const char* source;
    const char* reason;
};

const HostedRefusal hostedRefusals[] = {
    { "a settings file over the size cap", "settings.dat", nullptr, "settings.dat:", "it is larger than the 96 MiB the program reads" },
    { "a Default preset over the size cap", "Library/Presets/main/Default.preset", nullptr, "Default.preset:", "it is larger than the 96 MiB the program reads" },
    { "a host state JUCE's parser cannot read", nullptr, "<e ?/>", "the state the host restored:", "it is not well-formed XML" },
};

class RefusalLogHosting : public ::testing::TestWithParam<HostedRefusal>
{
};

/** The source file a line of the error log names ("<time> - <LEVEL> - <file> (<line>) ..."). */
juce::String sourceNamedBy (const juce::String& line)
{
    static const std::regex pattern (R"(^.* - (INFO|ERROR|SERIOUS ERROR) - (\S*) \(\d*\) .*$)");
    std::smatch match;
    const auto text = line.toStdString();
    return std::regex_match (text, match, pattern) ? juce::String (match[2].str()) : juce::String ("(unparsed)");
}
} // namespace

TEST_P (RefusalLogHosting, isALineOfTheErrorLogThatSaysWhyAndNamesNoBuildFolder)
{
    const auto& refusal = GetParam();
    const qvf::test::ScopedLongHome home (refusedUnderHomeLength);
    ASSERT_EQ (home.getHome().getFullPathName().length(), refusedUnderHomeLength);

    // The plug-in keeps its own copy of the framework: what it logs is read from its error log,
    // which it appends to when the file exists at its first log line.
    const auto errorLog = home.getHome().getChildFile (qvf::SystemErrorBuffer::errorLogFileName);
    ASSERT_TRUE (errorLog.create());

    if (refusal.fileOverTheCap != nullptr)
    {
        const auto file = home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone").getChildFile (refusal.fileOverTheCap);
        ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (file.create().wasOk());
        ASSERT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) qvf::OutsideXml::maximumDocumentBytes + 1), 0);
    }

    {
        auto plugin = HostedPlugin::instantiate();
        ASSERT_NE (plugin, nullptr);

        if (refusal.hostStateText != nullptr)
        {
            const auto hostState = HostedPlugin::withPluginText (HostedPlugin::saveState (*plugin), refusal.hostStateText);
            plugin->setStateInformation (hostState.getData(), (int) hostState.getSize());
        }

        // Refused: the instance holds its built-in width.
        EXPECT_NEAR (plugin->getParameters()[0]->getValue(), 1.0f / 3.0f, 1.0e-6f);
    }

    // Hosting reads the bundle's classes through an instance of its own, which refuses the files
    // as well: each refusal is a line of its own, and every one says why.
    const auto lines = juce::StringArray::fromLines (errorLog.loadFileAsString().trim());
    int refusals = 0;
    const juce::File sourceFolder (QVF_TEST_SOURCE_DIR);

    for (const auto& line : lines)
    {
        SCOPED_TRACE (line);

        // JUCE's own words on what it cannot parse follow at information level.
        if (line.contains (" - ERROR - ") && line.contains (refusal.source))
        {
            ++refusals;
            EXPECT_TRUE (line.trimEnd().endsWith (juce::String (refusal.reason) + "."));
        }

        const auto source = sourceNamedBy (line);
        EXPECT_FALSE (juce::File::isAbsolutePath (source));
        EXPECT_TRUE (sourceFolder.getChildFile (source).existsAsFile()) << source;
        EXPECT_FALSE (line.contains (sourceFolder.getFullPathName()));
    }

    EXPECT_GE (refusals, 1) << lines.joinIntoString ("\n");
}

INSTANTIATE_TEST_SUITE_P (EveryReaderAnInstanceMeets,
                          RefusalLogHosting,
                          ::testing::ValuesIn (hostedRefusals),
                          [] (const ::testing::TestParamInfo<HostedRefusal>& row)
                          { return juce::String (row.param.what).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ").toStdString(); });

// No host or edition writes a byte-order mark before the state's XML, but one there changes nothing
// of the document: the state is restored.
TEST (RefusalLogHosting, aHostStateBeginningWithAByteOrderMarkIsRestoredAsWithout)
{
    const qvf::test::ScopedTemporaryHome home;
    auto source = HostedPlugin::instantiate();
    ASSERT_NE (source, nullptr);
    source->getParameters()[0]->setValueNotifyingHost (0.75f);
    HostedPlugin::processSilence (*source);
    const auto saved = HostedPlugin::saveState (*source);
    const auto tree = HostedPlugin::readPluginState (saved);
    ASSERT_TRUE (tree.isValid());

    auto plugin = HostedPlugin::instantiate();
    ASSERT_NE (plugin, nullptr);
    const auto withMark = HostedPlugin::withPluginText (saved, juce::String::fromUTF8 ("\xef\xbb\xbf") + tree.toXmlString());
    plugin->setStateInformation (withMark.getData(), (int) withMark.getSize());

    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return std::abs (plugin->getParameters()[0]->getValue() - 0.75f) < 1.0e-6f; }));
}
