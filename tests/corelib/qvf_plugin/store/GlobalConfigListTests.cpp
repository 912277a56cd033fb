/*
 * Checks the process-wide list reached through juce::SharedResourcePointer: each ScopedEntry puts
 * a GlobalConfig on the list while it lives, and getFirst and getSetting answer from the entry
 * added first that is still there. An empty list gives nullptr and a void setting.
 */
#include "qvf_plugin/store/GlobalConfigList.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
TEST (GlobalConfigList, codeWithoutAStoreReadsTheFirstEntryAndGetsNothingFromAnEmptyList)
{
    qvf::test::ScopedTemporaryHome home;
    juce::SharedResourcePointer<qvf::GlobalConfigList> list;
    ASSERT_EQ (list->size(), 0);
    EXPECT_EQ (list->getFirst(), nullptr);
    EXPECT_TRUE (list->getSetting ("library_directory").isVoid());

    juce::ValueTree firstRoot ("store"), secondRoot ("store");
    qvf::GlobalConfig first (qvf::ValueTreeLocation ("/config", firstRoot));
    qvf::GlobalConfig second (qvf::ValueTreeLocation ("/config", secondRoot));
    first.getConfigTree().setProperty ("library_directory", "/first", nullptr);
    second.getConfigTree().setProperty ("library_directory", "/second", nullptr);

    auto firstEntry = std::make_unique<qvf::GlobalConfigList::ScopedEntry> (first);
    const qvf::GlobalConfigList::ScopedEntry secondEntry (second);

    EXPECT_EQ (list->size(), 2);
    EXPECT_EQ (list->getFirst(), &first);
    EXPECT_EQ (list->getSetting ("library_directory"), juce::var ("/first"));
    EXPECT_TRUE (list->getSetting ("missing").isVoid());

    // Destroying the first entry takes it off the list, so the second answers from its own tree
    // and "/second" comes back.
    firstEntry.reset();

    EXPECT_EQ (list->size(), 1);
    EXPECT_EQ (list->getFirst(), &second);
    EXPECT_EQ (list->getSetting ("library_directory"), juce::var ("/second"));
}
} // namespace
