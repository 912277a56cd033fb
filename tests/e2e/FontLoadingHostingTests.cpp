// A host that makes instances without opening their editors (scanning plug-ins, loading a project,
// rendering offline) must not pay for the system's fonts: on Linux, JUCE reads every font file it
// can find the first time it needs a typeface, embedded ones included. Only the editor may start
// that scan.
//
// JUCE takes its font folders from JUCE_FONT_PATH when it is set, so the child process below is
// given a folder of its own holding one font file and watches that folder for opened files.
#include "HostedPlugin.h"

#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SelfChildProcess.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

using qvf::test::HostedPlugin;
using qvf::test::SelfChildProcess;

namespace
{
constexpr const char* probeEntryName = "watchFontFilesWhileHosting";
constexpr int instancesMade = 8;

// The child's exit codes.
constexpr int fontsOpenedByInstances = 1;
constexpr int cannotHost = 3;
constexpr int editorOpenedNoFont = 4;

/** Opened files in one folder, seen through inotify. */
class OpenedFileWatch
{
public:
    explicit OpenedFileWatch (const juce::File& folder)
        : descriptor (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        if (descriptor >= 0)
            inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), IN_OPEN);
    }

    ~OpenedFileWatch()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    bool isWatching() const noexcept { return descriptor >= 0; }

    /** The names of the files opened since the last call. */
    juce::StringArray takeOpenedFiles()
    {
        juce::StringArray names;
        alignas (inotify_event) char buffer[4096];

        for (;;)
        {
            const auto length = ::read (descriptor, buffer, sizeof (buffer));

            if (length <= 0)
                return names;

            for (ssize_t offset = 0; offset < length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
                names.add (event->len > 0 ? juce::String (event->name) : juce::String ("(the folder)"));
                offset += (ssize_t) sizeof (inotify_event) + (ssize_t) event->len;
            }
        }
    }

private:
    int descriptor;
};

/** The child: makes instances as a host loading a project does, plays a block through each, and
    checks that no font file was opened; then opens one editor, which must. The folder JUCE takes
    its fonts from is the first argument. */
int watchFontFilesWhileHosting (const juce::StringArray& arguments)
{
    OpenedFileWatch watch { juce::File (arguments[0]) };

    if (! watch.isWatching())
        return cannotHost;

    auto instances = HostedPlugin::instantiatePlaying (instancesMade);

    if (instances.empty())
        return cannotHost;

    qvf::test::pumpMessages (200); // the instances' timers run a few times

    if (const auto opened = watch.takeOpenedFiles(); ! opened.isEmpty())
    {
        std::printf ("making instances opened font files: %s\n", opened.joinIntoString (", ").toRawUTF8());
        return fontsOpenedByInstances;
    }

    auto* editor = instances.front()->createEditorIfNeeded();

    if (editor == nullptr)
        return cannotHost;

    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);

    // The editor draws text on its first paint at the latest.
    juce::StringArray opened;

    for (int waited = 0; waited < 10000 && opened.isEmpty(); waited += 50)
    {
        qvf::test::pumpMessages (50);
        opened = watch.takeOpenedFiles();
    }

    qvf::test::pumpMessages (200);
    delete editor;
    qvf::test::pumpMessages (50);
    instances.clear();

    return opened.isEmpty() ? editorOpenedNoFont : 0;
}

const SelfChildProcess::Entry probeEntry (probeEntryName, watchFontFilesWhileHosting);
} // namespace

TEST (FontLoadingHosting, makingInstancesOpensNoFontFileUntilAnEditorOpens)
{
    const qvf::test::ScopedTemporaryHome home;
    const auto fontFolder = juce::File::createTempFile ("fonts");
    ASSERT_TRUE (fontFolder.createDirectory());
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf")
                     .copyFileTo (fontFolder.getChildFile ("probe.ttf")));

    const qvf::test::ScopedEnvironmentVariable fontPath ("JUCE_FONT_PATH", fontFolder.getFullPathName());
    const auto outcome = SelfChildProcess::run (probeEntryName, { fontFolder.getFullPathName() }, 120000);
    fontFolder.deleteRecursively();

    EXPECT_NE (outcome.exitCode, fontsOpenedByInstances) << outcome.describe();
    EXPECT_NE (outcome.exitCode, editorOpenedNoFont) << "the watch saw no font file opened even by the editor: " << outcome.describe();
    EXPECT_TRUE (outcome.isCleanExit()) << outcome.describe();
}
