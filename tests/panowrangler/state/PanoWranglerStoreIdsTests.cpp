/*
 * Checks that each routing and output mode constant equals the number hosts and presets store for
 * it. Output modes 2 and 3 reuse the numbers of swap and mid-side routing.
 */
#include "panowrangler/state/PanoWranglerStoreIds.h"

#include <gtest/gtest.h>

namespace
{
namespace storeIds = PanoWranglerStoreIds;

TEST (PanoWranglerStoreIds, routingAndOutputModesKeepTheNumbersHostsAndPresetsStore)
{
    const struct
    {
        int mode, stored;
    } cases[] = {
        { storeIds::straightRouting, 0 },
        { storeIds::monoRouting, 1 },
        { storeIds::swapRouting, 2 },
        { storeIds::midSideRouting, 3 },
        { storeIds::sideMidRouting, 4 },
        { storeIds::monoOutput, 2 },
        { storeIds::sideOutput, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.mode, c.stored);
}
} // namespace
