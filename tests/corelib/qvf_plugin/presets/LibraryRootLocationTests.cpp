/*
 * Checks that building a LibraryRootLocation over a disk folder either creates the folder or
 * reports it, as its flags say. A user root is made, and if it cannot be made, an error is both
 * filed for display and written to the log. A missing factory root is only logged at INFO level.
 * Each case runs in its own temporary home with its own error log, so log lines never carry over
 * between cases.
 */
#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/presets/LibraryRootLocation.h"

#include "qvf_core/LogMessage.h"

#include "support/PendingErrors.h"
#include "support/ScopedErrorLog.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

namespace qvf
{
namespace
{
TEST (LibraryRootLocation, createsOrReportsTheRootFolderAsItsFlagsSay)
{
    // shown: filed for the editor's error display; logged: the level of the line in the error log.
    struct Case
    {
        const char* name;
        int flags;
        bool existsBefore;
        bool blockedByAFile;
        bool existsAfter;
        bool shown;
        const char* logged;
    };

    // In the second case, a plain file at "a/b" stops "a/b/Presets/main" from being created.
    for (auto c : { Case { "user root made", LibraryRootLocation::userRootFlags, false, false, true, false, nullptr },
                    Case { "user root that cannot be made", LibraryRootLocation::userRootFlags, false, true, false, true, "ERROR" },
                    Case { "factory root not installed", LibraryRootLocation::factoryRootFlags, false, false, false, false, "INFO" },
                    Case { "factory root there", LibraryRootLocation::factoryRootFlags, true, false, true, false, nullptr },
                    Case { "user root there", LibraryRootLocation::userRootFlags, true, false, true, false, nullptr } })
    {
        SCOPED_TRACE (c.name);
        test::ScopedTemporaryHome home;
        const test::ScopedErrorLog errorLog (home);
        const auto& logFile = errorLog.getFile();
        ASSERT_TRUE (logFile.existsAsFile());

        const auto folder = home.getRoot().getChildFile ("a/b/Presets/main");

        if (c.existsBefore)
            folder.createDirectory();

        if (c.blockedByAFile)
        {
            // Making "a/b" a file means the directory below it cannot be created.
            ASSERT_TRUE (home.getRoot().getChildFile ("a/b").create().wasOk());
        }

        // Drains errors left from earlier work, so the count below covers only this construction.
        test::takePendingErrors();
        juce::ReferenceCountedObjectPtr<LibraryRootLocation> location =
            new LibraryRootLocation (new LibraryDiskFile (folder, "Root", nullptr, true), c.flags);

        EXPECT_EQ (folder.isDirectory(), c.existsAfter);
        EXPECT_EQ (location->getFlags(), c.flags);

        const auto errors = test::takePendingErrors();
        ASSERT_EQ (errors.size(), c.shown ? 1u : 0u);
        // The displayed error's text and the end of the log line are both this prefix followed by
        // the folder's full path.
        const auto message = LibraryRootLocation::missingRootMessage + folder.getFullPathName();

        if (c.shown)
        {
            EXPECT_EQ (errors[0].level, LogLevel::error);
            EXPECT_EQ (errors[0].message, message);
        }

        juce::StringArray lines;
        logFile.readLines (lines);
        lines.removeEmptyStrings();

        if (c.logged == nullptr)
        {
            EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString ("\n");
        }
        else
        {
            ASSERT_EQ (lines.size(), 1);
            // The level word sits between " - " separators in the log line.
            EXPECT_TRUE (lines[0].contains (juce::String (" - ") + c.logged + " - ")) << lines[0];
            EXPECT_TRUE (lines[0].endsWith (message)) << lines[0];
        }
    }
}
} // namespace
} // namespace qvf
