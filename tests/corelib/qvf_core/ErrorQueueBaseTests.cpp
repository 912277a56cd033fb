/*
 * Checks the error queue through its public calls: an empty queue answers the shared empty entry,
 * entries compare equal whatever their owner, a full queue of five refuses more while keeping the
 * oldest first, and a removal takes only the first equal entry.
 */
#include "qvf_core/ErrorQueueBase.h"

#include <gtest/gtest.h>

namespace
{
// Fixes level, line and source so that each test varies only the message and the owner, which
// defaults to null.
qvf::ErrorEntry makeEntry (const juce::String& message, qvf::ErrorQueueBase* owner = nullptr)
{
    qvf::ErrorEntry entry;
    entry.message = message;
    entry.levelName = "ERROR";
    entry.line = "10";
    entry.sourcePath = "x.cpp";
    entry.level = 2;
    entry.owner = owner;
    return entry;
}

TEST (ErrorQueueBase, anEmptyQueueGivesTheEmptyEntry)
{
    qvf::ErrorQueueBase queue;

    const auto first = queue.getFirst();
    EXPECT_TRUE (first.isEmpty());
    EXPECT_EQ (first, qvf::ErrorEntry::getEmpty());
    EXPECT_EQ (first.owner, nullptr);
}

TEST (ErrorQueueBase, entriesEqualWhateverTheirOwner)
{
    qvf::ErrorQueueBase a, b;

    EXPECT_EQ (makeEntry ("m", &a), makeEntry ("m", &b));
    EXPECT_NE (makeEntry ("m"), makeEntry ("n"));

    auto otherLevel = makeEntry ("m");
    otherLevel.levelName = "NOTICE";
    EXPECT_NE (makeEntry ("m"), otherLevel);
}

TEST (ErrorQueueBase, holdsAtMostFiveAndRefusesTheSixth)
{
    qvf::ErrorQueueBase queue;

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (queue.addEntry (makeEntry (juce::String (i))));

    EXPECT_FALSE (queue.addEntry (makeEntry ("6th")));
    EXPECT_EQ (queue.size(), 5);
    EXPECT_EQ (queue.getFirst().message, "0");
}

TEST (ErrorQueueBase, removeTakesOnlyTheFirstEqualEntry)
{
    qvf::ErrorQueueBase queue;
    queue.addEntry (makeEntry ("a"));
    queue.addEntry (makeEntry ("b"));
    queue.addEntry (makeEntry ("a"));

    // This entry names the queue as its owner yet still matches the unowned first "a", because
    // equality ignores owner; the later "a" stays, leaving b then a.
    queue.removeEntry (makeEntry ("a", &queue));
    EXPECT_EQ (queue.size(), 2);
    EXPECT_EQ (queue.getFirst().message, "b");

    queue.removeEntry (makeEntry ("missing"));
    EXPECT_EQ (queue.size(), 2);
}
} // namespace
