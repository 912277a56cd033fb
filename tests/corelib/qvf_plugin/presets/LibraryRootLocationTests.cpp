#include "qvf_plugin/presets/LibraryDiskFile.h"
#include "qvf_plugin/presets/LibraryRootLocation.h"

#include "support/PendingErrors.h"
#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

namespace qvf
{
namespace
{
TEST (LibraryRootLocation, createsOrReportsTheRootFolderAsItsFlagsSay)
{
    struct Case { int flags; bool existsBefore; bool existsAfter; bool reported; };

    for (auto c : { Case { LibraryRootLocation::userRootFlags, false, true, false },
                    Case { LibraryRootLocation::factoryRootFlags, false, false, true },
                    Case { LibraryRootLocation::factoryRootFlags, true, true, false },
                    Case { LibraryRootLocation::userRootFlags, true, true, false } })
    {
        SCOPED_TRACE (c.flags);
        test::ScopedTemporaryHome home;
        const auto folder = home.getRoot().getChildFile ("a/b/Presets/main");

        if (c.existsBefore)
            folder.createDirectory();

        test::takePendingErrors();
        juce::ReferenceCountedObjectPtr<LibraryRootLocation> location =
            new LibraryRootLocation (new LibraryDiskFile (folder, "Root", nullptr, true), c.flags);

        EXPECT_EQ (folder.isDirectory(), c.existsAfter);
        EXPECT_EQ (location->getFlags(), c.flags);

        const auto errors = test::takePendingErrors();
        ASSERT_EQ (errors.size(), c.reported ? 1u : 0u);

        if (c.reported)
        {
            EXPECT_EQ (errors[0].level, 2);
            EXPECT_EQ (errors[0].message, LibraryRootLocation::missingRootMessage + folder.getFullPathName());
        }
    }
}
} // namespace
} // namespace qvf
