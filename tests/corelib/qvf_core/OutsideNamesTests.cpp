#include "qvf_core/OutsideNames.h"

#include "support/AllocationCounter.h"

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
            given.push_back (fresh());

        for (int round = 0; round < 2; ++round)
            for (const auto* text : given)
                names->add (text->data(), text->data() + text->size());

        return names;
    }

    const std::string* last() const { return &texts.back(); }

    /** A name no document has used yet, kept as the others. */
    const std::string* fresh (const std::string& suffix = {}) { return &texts.emplace_back ("outside_names_test_" + std::to_string (next++) + suffix); }

private:
    std::deque<std::string> texts;
    static inline int next = 0;
};
} // namespace

// One document brings at most so many names new to the process, however often it gives each (a
// refusal for the document alone, not for the room others take), and names held already cost a
// document nothing.
TEST (OutsideNamesTest, aDocumentBringsAtMostTheBoundOfNewNamesAndThoseHeldCostNothing)
{
    NameSource source;
    // Names that documents before this one let go stay registered until an admission needs their
    // room: one that needs it now lets them go, so that the judgements below need none.
    EXPECT_EQ (source.document (OutsideNames::maximumNewNamesInDocument)->admit(), juce::String());
    const int before = OutsideNames::getNumHeld();

    const auto beyond = source.document (OutsideNames::maximumNewNamesInDocument + 1)->admit();
    EXPECT_TRUE (beyond.contains ("names new to this process")) << beyond;
    EXPECT_FALSE (OutsideNames::isRefusalForRoom (beyond));

    const auto atBound = source.document (OutsideNames::maximumNewNamesInDocument);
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

namespace
{
/** Admits documents of so many new names each, held, until the process refuses one for want of
    room (the refused one is not kept), then one of the names that still fit under
    maximumNamesHeld; they hold the names until this goes. */
struct FilledRegister
{
    FilledRegister (NameSource& source, int namesEach)
    {
        while (refusal.isEmpty())
        {
            if ((int) held.size() > OutsideNames::maximumNamesHeld / namesEach + 64)
            {
                ADD_FAILURE() << "no bound for the process";
                return;
            }

            auto next = source.document (namesEach);
            refusal = next->admit();

            if (refusal.isEmpty())
                held.push_back (std::move (next));
        }

        // The refusal let go of every name nothing held.
        if (const auto room = OutsideNames::maximumNamesHeld - OutsideNames::getNumHeld(); room > 0)
        {
            held.push_back (source.document (room));
            EXPECT_EQ (held.back()->admit(), juce::String());
        }
    }

    std::vector<std::unique_ptr<OutsideNames>> held;
    juce::String refusal;
};
} // namespace

// Names let go leave JUCE's pool as well as the register: the pool's copies are freed when a
// document needs their room, not at JUCE's own sweep half a minute later, when the pool would
// have grown by them meanwhile.
TEST (OutsideNamesTest, namesLetGoAreSweptFromThePool)
{
    NameSource source;
    FilledRegister filled (source, OutsideNames::maximumNewNamesInDocument);
    filled.held.clear();

    const int held = OutsideNames::getNumHeld();
    const auto next = source.document (OutsideNames::maximumNewNamesInDocument);
    const qvf::test::AllocationCounter memory;
    ASSERT_EQ (next->admit(), juce::String());
    const long released = held + OutsideNames::maximumNewNamesInDocument - OutsideNames::getNumHeld();

    // Each name let go frees its place in the register, and its text once the pool is swept.
    ASSERT_GE (released, OutsideNames::maximumNewNamesInDocument);
    EXPECT_GE (memory.getFrees(), 2 * released);
}

// Instances holding large states cannot make another refuse a small one: a document of a few
// dozen new names, as a later edition's state brings, takes room that each live instance keeps
// beyond the bound, which large documents never take; that room is bounded by the instances.
TEST (OutsideNamesTest, aSmallDocumentIsTakenWhateverLargeOnesHold)
{
    const OutsideNames::InstanceRoom instance;
    NameSource source;
    FilledRegister filled (source, OutsideNames::maximumNewNamesInDocument - 1);
    ASSERT_TRUE (OutsideNames::isRefusalForRoom (filled.refusal)) << filled.refusal;

    const auto small = source.document (40);
    EXPECT_EQ (small->admit(), juce::String());
    EXPECT_TRUE (OutsideNames::isRefusalForRoom (source.document (OutsideNames::namesKeptPerInstance + 1)->admit()));

    // The room kept is bounded too.
    FilledRegister smallOnes (source, OutsideNames::namesKeptPerInstance);
    EXPECT_TRUE (OutsideNames::isRefusalForRoom (smallOnes.refusal)) << smallOnes.refusal;
    EXPECT_LE (OutsideNames::getNumHeld(), OutsideNames::maximumNamesHeld + OutsideNames::namesKeptPerInstance);
}

// The program's own names never count against the bound: a document of them is taken however
// many names other documents hold, also when documents brought some of them before the program
// held them.
TEST (OutsideNamesTest, theProgramsOwnNamesAreTakenWhateverOtherDocumentsHold)
{
    NameSource source;
    std::vector<const std::string*> broughtBefore, ownNames;
    juce::XmlElement own (juce::String (*source.fresh()));
    ownNames.push_back (source.last());

    for (int i = 0; i < 19; ++i)
    {
        broughtBefore.push_back (source.fresh());
        ownNames.push_back (source.last());
        ownNames.push_back (source.fresh ("_attribute"));
        own.createNewChildElement (juce::String (*broughtBefore.back()))->setAttribute (juce::Identifier (juce::String (*ownNames.back())), 1);
    }

    const auto earlier = source.document (0, broughtBefore);
    ASSERT_EQ (earlier->admit(), juce::String());
    OutsideNames::holdOwnNames (own);

    FilledRegister filled (source, OutsideNames::maximumNewNamesInDocument);
    ASSERT_TRUE (OutsideNames::isRefusalForRoom (filled.refusal)) << filled.refusal;

    const auto ownDocument = source.document (0, ownNames);
    const int held = OutsideNames::getNumHeld();
    EXPECT_EQ (ownDocument->admit(), juce::String());
    EXPECT_EQ (OutsideNames::getNumHeld(), held);
}

// Each live instance keeps a room of its own, of exactly namesKeptPerInstance names, beside the
// bound: with the register full of large documents, as many documents of that many new names are
// taken as there are instances, and the next is refused.
TEST (OutsideNamesTest, everyLiveInstanceKeepsRoomForOneDocumentOfAsManyNewNamesAsItKeeps)
{
    constexpr int instances = 3;
    const OutsideNames::InstanceRoom rooms[instances];
    NameSource source;
    FilledRegister large (source, OutsideNames::maximumNewNamesInDocument);
    ASSERT_EQ (OutsideNames::getNumHeld(), OutsideNames::maximumNamesHeld);

    FilledRegister small (source, OutsideNames::namesKeptPerInstance);
    EXPECT_TRUE (OutsideNames::isRefusalForRoom (small.refusal)) << small.refusal;
    EXPECT_EQ ((int) small.held.size(), instances);
    EXPECT_EQ (OutsideNames::getNumHeld(), OutsideNames::maximumNamesHeld + instances * OutsideNames::namesKeptPerInstance);
}

// What copies a tree for another to keep (the audio thread's copy of a state) asks which names
// only documents from outside brought: those a document brought, while it holds them, never the
// program's own (also one a document brought before the program held it) nor one no document
// brought.
TEST (OutsideNamesTest, namesOnlyDocumentsBroughtAreToldFromTheProgramsOwnAndOthers)
{
    NameSource source;
    const auto* brought = source.fresh();
    const auto* ownLater = source.fresh();
    const auto document = source.document (0, { brought, ownLater });
    ASSERT_EQ (document->admit(), juce::String());
    OutsideNames::holdOwnNames (juce::XmlElement (juce::String (*ownLater)));

    const auto isFromOutside = [] (const std::string* name)
    { return OutsideNames::Lookup().isFromOutside (juce::Identifier (juce::String (*name))); };

    EXPECT_TRUE (isFromOutside (brought));
    EXPECT_FALSE (isFromOutside (ownLater));
    EXPECT_FALSE (isFromOutside (source.fresh()));
}
