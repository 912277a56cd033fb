#include "panowrangler/plugin/PanoWranglerIdentity.h"

#include "qvf_core/PlatformFolders.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

// The identity reaches disk and other machines: the data folders hold every user's presets and
// settings, crash reports are matched by the bundle identifier. These must never drift.
TEST (PanoWranglerIdentity, thePersistedFactsStayAsShipped)
{
    const auto& identity = PanoWranglerIdentity::get();

    EXPECT_EQ (identity.name, "PanoWrangler Keystone");
    EXPECT_EQ (identity.maker, "Tonal Bazaar");
    EXPECT_EQ (identity.bundleIdentifier, "com.tonalbazaar.panowrangler");
    EXPECT_EQ (identity.numHostParameters, 3);
    EXPECT_TRUE (identity.version.matchesWildcard ("*.*.*", false)) << identity.version;

    const qvf::test::ScopedTemporaryHome home;
    qvf::installProductIdentity (identity);
    EXPECT_EQ (qvf::getUserDataFolder(), home.getDataHome().getChildFile ("Veltrane/PanoWrangler Keystone"));
}
