// A folder's matching files, kept while the folder is unchanged: every answer is what JUCE's own
// listing gives at that moment, whether it was listed or kept.
#include "qvf_plugin/presets/FolderListingCache.h"

#include "qvf_core/PlatformFolders.h"

#include <gtest/gtest.h>

namespace
{
using qvf::FolderListingCache;

class FolderListingCacheTest : public ::testing::Test
{
protected:
    void TearDown() override { root.deleteRecursively(); }

    /** What JUCE lists now, in the order the cache answers. */
    static juce::StringArray listedNow (const juce::File& folder, const juce::String& wildcard)
    {
        return namesOf (folder.findChildFiles (juce::File::findFiles, false, wildcard));
    }

    static juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;

        for (const auto& file : files)
            names.add (file.getFullPathName());

        names.sort (false);
        return names;
    }

    static juce::StringArray cached (const juce::File& folder, const juce::String& wildcard)
    {
        return namesOf (FolderListingCache::findFiles (folder, wildcard));
    }

    /** Dates the folder a minute back, as a library not touched for a while. */
    static void settle (const juce::File& folder)
    {
        ASSERT_TRUE (qvf::setFileModificationTimeMs (folder, juce::Time::currentTimeMillis() - 60000));
    }

    const juce::File root = juce::File::createTempFile ("listing");
};

TEST_F (FolderListingCacheTest, everyAnswerIsTheFolderAsItIsNow)
{
    const auto folder = root.getChildFile ("presets");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const juce::String wildcard ("*.[pP][rR][eE][sS][eE][tT]");

    ASSERT_TRUE (folder.getChildFile ("Default.preset").create().wasOk());
    ASSERT_TRUE (folder.getChildFile ("Wide.PRESET").create().wasOk());
    ASSERT_TRUE (folder.getChildFile (".hidden.preset").create().wasOk());
    ASSERT_TRUE (folder.getChildFile ("notes.txt").create().wasOk());
    ASSERT_TRUE (folder.getChildFile ("folder.preset").createDirectory().wasOk());
    ASSERT_TRUE (folder.getChildFile ("Default.preset").createSymbolicLink (folder.getChildFile ("Link.preset"), false));
    settle (folder);

    // Each step changes the folder (or nothing) and asks twice: once listing, once kept.
    const std::function<void()> steps[] = {
        [] {},
        [&]
        { ASSERT_TRUE (folder.getChildFile ("Saved.preset").create().wasOk()); },
        [&]
        { settle (folder); },
        [&]
        { ASSERT_TRUE (folder.getChildFile ("Wide.PRESET").deleteFile()); },
        [&]
        { ASSERT_TRUE (folder.getChildFile ("Saved.preset").moveFileTo (folder.getChildFile ("Renamed.preset"))); },
        [&]
        { settle (folder); },
    };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));
        steps[i]();
        const auto expected = listedNow (folder, wildcard);
        EXPECT_EQ (cached (folder, wildcard), expected);
        EXPECT_EQ (cached (folder, wildcard), expected);
        EXPECT_EQ (cached (folder, "*"), listedNow (folder, "*")) << "each wildcard is a listing of its own";
    }
}

// Writes within one tick of the file system's clock share a modification time: a folder that
// changed moments ago is listed again even when its stamp has not moved.
TEST_F (FolderListingCacheTest, aFolderChangedMomentsAgoIsListedAgainUnderTheSameStamp)
{
    const auto folder = root.getChildFile ("recent");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    ASSERT_TRUE (folder.getChildFile ("A.preset").create().wasOk());
    const auto now = juce::Time::currentTimeMillis();
    ASSERT_TRUE (qvf::setFileModificationTimeMs (folder, now));
    ASSERT_EQ (cached (folder, "*.preset").size(), 1);

    ASSERT_TRUE (folder.getChildFile ("B.preset").create().wasOk());
    ASSERT_TRUE (qvf::setFileModificationTimeMs (folder, now));
    EXPECT_EQ (cached (folder, "*.preset"), listedNow (folder, "*.preset"));
    EXPECT_EQ (cached (folder, "*.preset").size(), 2);
}

TEST_F (FolderListingCacheTest, whatIsNoFolderListsNothing)
{
    ASSERT_TRUE (root.createDirectory().wasOk());
    const auto file = root.getChildFile ("a.preset");
    ASSERT_TRUE (file.create().wasOk());

    for (const auto& notAFolder : { juce::File(), root.getChildFile ("missing"), file })
        EXPECT_TRUE (FolderListingCache::findFiles (notAFolder, "*").isEmpty()) << notAFolder.getFullPathName();

    // A folder that goes away after it was listed is not answered from what was kept.
    const auto gone = root.getChildFile ("gone");
    ASSERT_TRUE (gone.createDirectory().wasOk());
    ASSERT_TRUE (gone.getChildFile ("x.preset").create().wasOk());
    settle (gone);
    ASSERT_EQ (FolderListingCache::findFiles (gone, "*").size(), 1);
    ASSERT_TRUE (gone.deleteRecursively());
    EXPECT_TRUE (FolderListingCache::findFiles (gone, "*").isEmpty());
}

// More folders than are kept, two folders whose listings each take more than half the bytes kept,
// and one whose listing takes more than all of them: the answers stay the folders' own.
TEST_F (FolderListingCacheTest, beyondItsBoundsEveryAnswerIsStillTheFoldersOwn)
{
    juce::Array<juce::File> folders;

    for (int i = 0; i < FolderListingCache::maxFolders + 8; ++i)
    {
        const auto folder = root.getChildFile ("f" + juce::String (i));
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (folder.getChildFile (juce::String (i) + ".preset").create().wasOk());
        settle (folder);
        folders.add (folder);
    }

    // Long names: each path takes more than 200 bytes of the budget.
    const auto fill = [&] (const juce::String& name, std::size_t bytes)
    {
        const auto folder = root.getChildFile (name);
        ASSERT_TRUE (folder.createDirectory().wasOk());

        for (std::size_t i = 0; i <= bytes / 200; ++i)
            ASSERT_TRUE (folder.getChildFile (juce::String (i).paddedLeft ('n', 200) + ".preset").create().wasOk());

        settle (folder);
        folders.add (folder);
    };

    fill ("half0", FolderListingCache::maxBytesKept / 2);
    fill ("half1", FolderListingCache::maxBytesKept / 2);
    fill ("big", FolderListingCache::maxBytesKept);

    for (int round = 0; round < 2; ++round)
        for (const auto& folder : folders)
            ASSERT_EQ (cached (folder, "*.preset"), listedNow (folder, "*.preset")) << folder.getFullPathName();
}
} // namespace
