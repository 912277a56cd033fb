// Cases for tests/shards, never run by the suite itself: each does one thing a case can end with,
// so that a shard made of some of them shows how CTest reads that shard.
#include <gtest/gtest.h>

TEST (ShardOutcomeCases, aCaseThatPasses)
{
    SUCCEED();
}

TEST (ShardOutcomeCases, aCaseThatSkips)
{
    GTEST_SKIP() << "skipped on purpose";
}

TEST (ShardOutcomeCases, aCaseThatFails)
{
    FAIL() << "failed on purpose";
}
