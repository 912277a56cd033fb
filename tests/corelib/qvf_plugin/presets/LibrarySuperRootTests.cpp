/*
 * Checks the super root that gathers the user and factory roots under one node: its listing and
 * child lookup, its refusal of every change, how it describes itself, and what its copies keep.
 * The fixture registers two disk roots in SetUp and clears them in TearDown. Copies made inside a
 * test need the same clearing before the test ends.
 */
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/presets/LibrarySuperRoot.h"

#include "corelib/qvf_plugin/presets/PresetTestSupport.h"
#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

namespace qvf
{
namespace
{
/** A super root over a user and a factory root whose folders both end in "main". */
class LibrarySuperRootTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        userFolder.createDirectory();
        factoryFolder.createDirectory();
        // Registration order is the listing order, and getChild returns the first match. So the
        // user root, added first, wins the lookup for "main".
        superRoot->addRoot (new LibraryDiskFile (userFolder, "User Presets", superRoot, true));
        superRoot->addRoot (new LibraryDiskFile (factoryFolder, "Factory Presets", superRoot, true));
    }

    void TearDown() override { superRoot->clearRoots(); }

    static std::vector<juce::String> rootNamesOf (LibraryFile& node)
    {
        LibraryFile::List roots;
        node.getSubFolders (roots);
        std::vector<juce::String> names;

        for (auto* root : roots)
            names.push_back (root->getName());

        return names;
    }

    test::ScopedTemporaryHome home;
    juce::File userFolder = home.getRoot().getChildFile ("user/Presets/main");
    juce::File factoryFolder = home.getRoot().getChildFile ("factory/Presets/main");
    juce::ReferenceCountedObjectPtr<LibrarySuperRoot> superRoot = new LibrarySuperRoot ("root");
};

TEST_F (LibrarySuperRootTest, listsItsRootsInRegistrationOrderAndFindsTheFirstByExactName)
{
    EXPECT_EQ (rootNamesOf (*superRoot), (std::vector<juce::String> { "User Presets", "Factory Presets" }));

    // Lookup is by folder name, exact and case-sensitive. Both roots end in "main", so the first
    // registered is returned. "Main" and the display name "User Presets" find nothing.
    auto main = superRoot->getChild ("main");
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->getName(), "User Presets");
    EXPECT_EQ (superRoot->getChild ("Main"), nullptr);
    EXPECT_EQ (superRoot->getChild ("User Presets"), nullptr);

    LibraryFile::List files;
    // The super root holds no files of its own, so listing presets directly on it yields nothing.
    superRoot->getFiles (files, "preset");
    EXPECT_TRUE (files.isEmpty());
}

TEST_F (LibrarySuperRootTest, refusesEveryChangeWithItsOwnMessage)
{
    juce::String text = "unchanged";
    // Snapshot of everything on disk, compared after the calls to show the refusals created, moved
    // or erased nothing.
    const auto before = test::listTree (home.getRoot());

    struct Case
    {
        juce::Result result;
        const char* message;
    };

    // Each call returns a failed result with its own message. The failing read leaves text as it
    // was.
    for (const auto& c : { Case { superRoot->create(), "Unknown Error" },
                           Case { superRoot->read (text), "Unexpected" },
                           Case { superRoot->write ("t"), "Read-only location cannot have things written to it" },
                           Case { superRoot->moveTo (superRoot->getChild ("main")), "Read-only location cannot be moved" },
                           Case { superRoot->erase(), "Read-only location cannot be erased" },
                           Case { superRoot->createFolder(), "Read-only location cannot have folder structure created" } })
        EXPECT_EQ (c.result.getErrorMessage(), c.message);

    EXPECT_EQ (text, "unchanged");
    EXPECT_EQ (test::listTree (home.getRoot()), before);
}

TEST_F (LibrarySuperRootTest, describesItselfAsAnAlwaysPresentReadOnlyFolder)
{
    EXPECT_TRUE (superRoot->isFolder());
    EXPECT_TRUE (superRoot->isReadOnly());
    EXPECT_TRUE (superRoot->isTopLevel());
    EXPECT_TRUE (superRoot->exists());
    EXPECT_EQ (superRoot->getParent(), nullptr);
    EXPECT_EQ (superRoot->getFileName(), "root");
    EXPECT_EQ (superRoot->getName(), "root");
    EXPECT_EQ (superRoot->getDescription(), "SuperRoot - internal location");
    // isSameAs holds for any other super root whatever its name, and fails for the disk root found
    // as "main".
    EXPECT_TRUE (superRoot->isSameAs (new LibrarySuperRoot ("other")));
    EXPECT_FALSE (superRoot->isSameAs (superRoot->getChild ("main")));
}

TEST_F (LibrarySuperRootTest, copiesKeepTheRoots)
{
    test::takePendingErrors();

    // withName gives a copy under the new name with the same roots, and files no error.
    auto renamed = superRoot->withName ("Library");
    EXPECT_EQ (renamed->getName(), "Library");
    EXPECT_EQ (rootNamesOf (*renamed), (std::vector<juce::String> { "User Presets", "Factory Presets" }));
    EXPECT_TRUE (test::takePendingErrors().empty());

    // Not meant to be called: reported, yet still usable.
    auto withExtension = superRoot->withExtension ("preset");
    // withExtension keeps the name "root" and both roots, and files exactly one error of level 2
    // carrying unexpectedCallMessage.
    EXPECT_EQ (withExtension->getName(), "root");
    EXPECT_EQ (rootNamesOf (*withExtension), (std::vector<juce::String> { "User Presets", "Factory Presets" }));

    const auto errors = test::takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].level, 2);
    EXPECT_EQ (errors[0].message, LibrarySuperRoot::unexpectedCallMessage);

    // Each copy holds the same roots and needs its own clearing, since TearDown clears only the
    // fixture's super root.
    dynamic_cast<LibrarySuperRoot&> (*renamed).clearRoots();
    dynamic_cast<LibrarySuperRoot&> (*withExtension).clearRoots();
}
} // namespace
} // namespace qvf
