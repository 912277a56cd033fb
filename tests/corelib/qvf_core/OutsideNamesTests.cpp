#include "qvf_core/OutsideNames.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

using qvf::OutsideNames;

namespace
{
/** Names no other document of the process has used, whichever tests ran before and however
    often, kept where the views of a document point at them. */
class NameSource
{
public:
    /** A document of count new names, each given twice, and then the names of also. */
    std::unique_ptr<OutsideNames> document (int count, const std::vector<const std::string*>& also = {})
    {
        auto names = std::make_unique<OutsideNames>();
        std::vector<const std::string*> given (also);

        for (int i = 0; i < count; ++i)
            given.push_back (&texts.emplace_back ("outside_names_test_" + std::to_string (next++)));

        for (int round = 0; round < 2; ++round)
            for (const auto* text : given)
                names->add (text->data(), text->data() + text->size());

        return names;
    }

    const std::string* last() const { return &texts.back(); }

private:
    std::deque<std::string> texts;
    static inline int next = 0;
};
} // namespace

// One document brings at most so many names new to the process, however often it gives each; a
// judgement alone registers nothing, and names held already cost a document nothing.
TEST (OutsideNamesTest, aDocumentBringsAtMostTheBoundOfNewNamesAndThoseHeldCostNothing)
{
    NameSource source;
    // Names that documents before this one let go stay registered until a judgement needs their
    // room: one that needs it now lets them go, so that the judgements below need none.
    EXPECT_EQ (source.document (OutsideNames::maximumNewNamesInDocument)->findRefusal(), juce::String());
    const int before = OutsideNames::getNumHeld();

    const auto beyond = source.document (OutsideNames::maximumNewNamesInDocument + 1);
    EXPECT_TRUE (beyond->findRefusal().contains ("names new to this process")) << beyond->findRefusal();
    EXPECT_TRUE (beyond->admit().isNotEmpty());

    const auto atBound = source.document (OutsideNames::maximumNewNamesInDocument);
    EXPECT_EQ (atBound->findRefusal(), juce::String());
    EXPECT_EQ (OutsideNames::getNumHeld(), before);
    EXPECT_EQ (atBound->admit(), juce::String());
    // (Names that other documents let go may have made room.)
    const int after = OutsideNames::getNumHeld();
    EXPECT_LE (after, before + OutsideNames::maximumNewNamesInDocument);
    EXPECT_GE (after, OutsideNames::maximumNewNamesInDocument);

    // A name held already, as another instance restoring the same state brings, and so many new.
    const auto again = source.document (OutsideNames::maximumNewNamesInDocument, { source.last() });
    EXPECT_EQ (again->admit(), juce::String());
    EXPECT_LE (OutsideNames::getNumHeld(), after + OutsideNames::maximumNewNamesInDocument);
}

// The process holds at most so many names from outside: documents held one after another are
// taken until the next would pass the bound, which is refused with that reason; a name nothing
// holds any more is let go when a document needs its room.
TEST (OutsideNamesTest, theProcessHoldsNoMoreNamesFromOutsideThanItsBoundAndLetsGoOfThoseNothingHolds)
{
    NameSource source;
    std::vector<std::unique_ptr<OutsideNames>> held;
    juce::String refusal;

    while (refusal.isEmpty())
    {
        ASSERT_LE ((int) held.size(), OutsideNames::maximumNamesHeld / OutsideNames::maximumNewNamesInDocument) << "no bound for the process";
        held.push_back (source.document (OutsideNames::maximumNewNamesInDocument));
        refusal = held.back()->admit();
        EXPECT_LE (OutsideNames::getNumHeld(), OutsideNames::maximumNamesHeld);
    }

    EXPECT_TRUE (refusal.contains ("names from other documents")) << refusal;
    EXPECT_GT (OutsideNames::getNumHeld() + OutsideNames::maximumNewNamesInDocument, OutsideNames::maximumNamesHeld);

    // The first document's tree is gone: its names make room for the next.
    held.erase (held.begin());
    const auto next = source.document (OutsideNames::maximumNewNamesInDocument);
    EXPECT_EQ (next->admit(), juce::String());
    EXPECT_LE (OutsideNames::getNumHeld(), OutsideNames::maximumNamesHeld);
}
