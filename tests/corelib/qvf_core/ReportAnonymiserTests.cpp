// What a report may still say once the names of its user are taken out: the product's own folder
// names, known extensions, the system's paths; never the home folder or a name the user chose.
#include "qvf_core/ReportAnonymiser.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
using qvf::ReportAnonymiser;

class ReportAnonymiserTest : public ::testing::Test
{
protected:
    ReportAnonymiserTest()
    {
        // As the preset target registers them.
        for (const auto* name : { "Library", "Presets", "main" })
            ReportAnonymiser::addReadableName (name);

        ReportAnonymiser::addReadableExtension ("preset");
    }

    /** The text with "$HOME" standing for the (temporary) home folder. */
    juce::String withHome (const char* text) const
    {
        return juce::String::fromUTF8 (text).replace ("$HOME", home.getHome().getFullPathName());
    }

    qvf::test::ScopedTemporaryHome home;
};

TEST_F (ReportAnonymiserTest, theHomeFolderAndEveryNameAUserChoseAreReplaced)
{
    struct Case
    {
        const char* text;
        const char* anonymous; // null: only that no secret is left
    };

    const Case cases[] = {
        { "$HOME/.local/share/TestMaker/Framework Test Product/Library/Presets/main/My Secret Client Project/Mix for ACME Corp.preset",
          "~/.local/share/TestMaker/Framework Test Product/Library/Presets/main/<name>/<name>.preset" },
        { "Error loading (This preset file could not be read: the preset file $HOME/My Secret/Mix for ACME Corp.preset: line 3 is not XML).",
          "Error loading (This preset file could not be read: the preset file ~/<name>/<name>.preset: line 3 is not XML)." },
        { "moving '$HOME/Presets/Vol. 2.preset' to '$HOME/Presets/v1.5 Wide.preset'",
          "moving '~/Presets/<name>.preset' to '~/Presets/<name>.preset'" },
        { "sample /mnt/Projects/ACME Corp/kick drum.wav has 9 channels",
          "sample /<name>/<name>/<name>/<name>.wav has 9 channels" },
        { "ProcCwd: $HOME/Clients/ACME Corp\nProcMaps:\n 7f00-7f01 r-xp /usr/lib/x86_64-linux-gnu/libc.so.6\n",
          "ProcCwd: ~/<name>/<name>\nProcMaps:\n 7f00-7f01 r-xp /usr/lib/x86_64-linux-gnu/libc.so.6\n" },
        { " 7f02-7f03 r-xp $HOME/.vst3/Framework Test Product.vst3/Contents/x86_64-linux/Framework Test Product.so",
          " 7f02-7f03 r-xp ~/.vst3/Framework Test Product.vst3/Contents/x86_64-linux/Framework Test Product.so" },
        { "PATH=/usr/bin:$HOME/Secret Tools/bin", "PATH=/usr/bin:~/<name>/<name>" },
        { "HOME=$HOME", "HOME=~" },
        { "file $HOMEsecret/ACME.preset", nullptr }, // another folder than the home, whatever its depth
        { "/tmp/ACME/take.mp3 and/or 1/2", "/<name>/<name>/<name>/<name>/<name>" },
        { "no path here: and/or 50% 1/2 ~tilde", "no path here: and/or 50% 1/2 ~tilde" },
        { "ERROR [src/Thing.cpp/77] Thing failed", "ERROR [src/Thing.cpp/77] Thing failed" },
    };

    for (const auto& c : cases)
    {
        const auto text = withHome (c.text);
        const auto anonymous = ReportAnonymiser::anonymise (text);

        if (c.anonymous != nullptr)
        {
            EXPECT_EQ (anonymous, c.anonymous) << text;
        }

        for (const auto* secret : { "ACME", "Secret", "Mix", "Client", "Vol", "Wide", "kick", "take" })
            EXPECT_FALSE (anonymous.contains (secret)) << anonymous;

        EXPECT_FALSE (anonymous.contains (home.getRoot().getFullPathName())) << anonymous;
    }
}

TEST_F (ReportAnonymiserTest, aNameHoldingALineBreakIsHiddenWholeWhetherOrNotItIsOnDisk)
{
    // A library folder, private as the preset target registers it.
    const auto library = home.getHome().getChildFile (".local/share/TestMaker/Library/Presets/main");
    ASSERT_TRUE (library.createDirectory());
    ReportAnonymiser::addPrivateFolder (library.getFullPathName());
    const juce::String libraryText ("~/.local/share/TestMaker/Library/Presets/main/");

    struct Case
    {
        const char* name;       // below the library; "/" separates a folder from its file
        const char* anonymised; // what stands for it when it is on disk
    };

    const Case cases[] = {
        { "Alpha\nBravo.preset", "<name>.preset" },
        { "Alpha\r\nBravo.preset", "<name>.preset" },
        { "Alpha\rBravo.preset", "<name>.preset" },
        { "Alpha\n  Bravo.preset", "<name>.preset" }, // an indented continuation
        { "Alpha\nBravo\nCharlie.preset", "<name>.preset" },
        { "Alpha\nBravo/Charlie.preset", "<name>/<name>.preset" },
        { "Alpha\nBravo/Charlie\nDelta.preset", "<name>/<name>.preset" },
        { "Alpha\nBravo", "<name>" }, // a folder: no extension ends it
        { "Alpha\n", "<name>" },
        { "Alpha\tBravo.preset", "<name>.preset" },
    };

    for (const bool onDisk : { true, false })
    {
        for (const auto& c : cases)
        {
            const auto name = juce::String::fromUTF8 (c.name);
            SCOPED_TRACE ((onDisk ? "on disk: " : "not on disk: ") + name.replace ("\n", "\\n").replace ("\r", "\\r"));
            const auto file = library.getChildFile (name);

            if (onDisk)
            {
                ASSERT_TRUE (file.create().wasOk());
            }

            const auto text = "Could not load " + file.getFullPathName() + "\nThe rest loaded.\n";
            const auto anonymous = ReportAnonymiser::anonymise (text);

            for (const auto* secret : { "Alpha", "Bravo", "Charlie", "Delta" })
                EXPECT_FALSE (anonymous.contains (secret)) << anonymous;

            // On disk, the name's end is known: the text after it stays readable.
            if (onDisk)
            {
                EXPECT_EQ (anonymous, "Could not load " + libraryText + c.anonymised + "\nThe rest loaded.\n");
            }

            library.deleteRecursively();
            ASSERT_TRUE (library.createDirectory());
        }
    }

    // A folder whose name the disk confirms ends where its line does, brackets aside: what
    // follows stays readable.
    ASSERT_TRUE (library.getChildFile ("Alpha Pads").createDirectory());
    EXPECT_EQ (ReportAnonymiser::anonymise ("Empty folder (" + library.getChildFile ("Alpha Pads").getFullPathName() + ")\nThe rest loaded."),
               "Empty folder (" + libraryText + "<name>)\nThe rest loaded.");
}

// An ending of a user-chosen folder's name would tell something of the name.
TEST_F (ReportAnonymiserTest, aFolderNameIsHiddenWholeEvenWhenItEndsLikeAFile)
{
    const auto presets = home.getHome().getChildFile ("Presets");
    ASSERT_TRUE (presets.getChildFile ("Drums.preset").createDirectory());
    ASSERT_TRUE (presets.getChildFile ("Kick.preset").replaceWithText ("a file"));

    struct Case
    {
        const char* text;
        const char* anonymous;
    };

    const Case cases[] = {
        { "Empty folder: $HOME/Presets/Pads.preset/", "Empty folder: ~/Presets/<name>/" },
        { "moving '$HOME/Presets/Pads.preset/Warm.preset'", "moving '~/Presets/<name>/<name>.preset'" },
        { "the folder $HOME/Presets/Vol. 2.wav/Pads.preset/x", "the folder ~/Presets/<name>/<name>/<name>" },
        // Written without a "/" at its end, a folder is known from the disk.
        { "Could not list $HOME/Presets/Drums.preset", "Could not list ~/Presets/<name>" },
        { "Could not load $HOME/Presets/Kick.preset", "Could not load ~/Presets/<name>.preset" },
        { "Could not load $HOME/Presets/Snare.preset", "Could not load ~/Presets/<name>.preset" }, // not on disk
        // The product's own folders stay readable.
        { "$HOME/.vst3/Framework Test Product.vst3/Contents", "~/.vst3/Framework Test Product.vst3/Contents" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ReportAnonymiser::anonymise (withHome (c.text)), juce::String (c.anonymous)) << c.text;
}

TEST_F (ReportAnonymiserTest, aHomeFolderWhoseEndRepeatsItsStartIsReplacedOncePerPlace)
{
    for (const auto* homePath : { "/srv/srv", "/data/data/data" })
    {
        const qvf::test::ScopedEnvironmentVariable homeVariable ("HOME", juce::String (homePath));
        const auto text = juce::String ("cwd ") + homePath + "/srv/Client\nlog " + homePath + "\n";

        EXPECT_EQ (ReportAnonymiser::anonymise (text), "cwd ~/<name>/<name>\nlog ~\n") << homePath;
    }
}

TEST_F (ReportAnonymiserTest, theSourcePathsOfLoggedLinesStayReadable)
{
    const juce::String line ("ERROR [" __FILE__ "/12] Error loading");
    EXPECT_EQ (ReportAnonymiser::anonymise (line), line);
}
} // namespace
