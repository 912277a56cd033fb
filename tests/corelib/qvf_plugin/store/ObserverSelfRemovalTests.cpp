// Observers that end their own subscription, or a neighbour's, from inside a callback: widgets do
// exactly this. Run under AddressSanitizer, any use of a freed list fails these cases.
#include "qvf_plugin/store/ValueTreeActions.h"
#include "qvf_plugin/store/ValueTreeFixation.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

using qvf::ValueTreeFixation;
using qvf::ValueTreeLocation;

namespace
{
struct SelfRemovalTest : public ::testing::Test
{
    SelfRemovalTest() { root.appendChild (juce::ValueTree ("current"), nullptr); }

    std::unique_ptr<ValueTreeFixation> makeFixation()
    {
        return std::make_unique<ValueTreeFixation> (ValueTreeLocation ("/current/other[gain]", root));
    }

    juce::ValueTree node() { return ValueTreeLocation ("/current/other", root).find(); }

    void setGain (const juce::var& value) { node().setProperty ("gain", value, nullptr); }

    juce::ValueTree root { "store" };
};
} // namespace

// Every case: a callback destroys the list it runs from; the callbacks after it in that list (and
// the calls recorded after it in its queue) never run, and nothing touches freed memory.
TEST_F (SelfRemovalTest, aListDestroyedByItsOwnCallbackEndsTheCallSafely)
{
    struct Case
    {
        const char* what;
        bool duringHoldReplay;
    };

    for (const auto c : { Case { "during a call", false }, Case { "during a hold replay", true } })
    {
        SCOPED_TRACE (c.what);
        auto fixation = makeFixation();
        std::vector<int> calls;

        fixation->propertyActions.add ([&] (juce::ValueTree&, const juce::Identifier&)
                                       {
                                           calls.push_back (1);
                                           fixation.reset(); });
        fixation->propertyActions.add ([&] (juce::ValueTree&, const juce::Identifier&)
                                       { calls.push_back (2); });

        if (c.duringHoldReplay)
        {
            qvf::sharedFlag.hold();
            setGain (1);
            setGain (2);
            EXPECT_TRUE (calls.empty());
            qvf::sharedFlag.release();
        }
        else
        {
            setGain (1);
        }

        EXPECT_EQ (fixation, nullptr);
        EXPECT_EQ (calls, std::vector<int> { 1 });

        setGain (3);
        EXPECT_EQ (calls, std::vector<int> { 1 });
    }
}

// Fixations bound to one node share one listening handle: each hears every change once, in the
// order they joined, also when one of them destroys another on the way.
TEST_F (SelfRemovalTest, fixationsOfOneNodeAreToldOnceEachInJoinOrderWhateverTheyRemove)
{
    std::array<std::unique_ptr<ValueTreeFixation>, 3> fixations { makeFixation(), makeFixation(), makeFixation() };
    std::vector<int> calls;

    for (int i = 0; i < 3; ++i)
        fixations[(size_t) i]->propertyActions.add ([&calls, i] (juce::ValueTree&, const juce::Identifier&)
                                                    { calls.push_back (i); });

    setGain (1);
    EXPECT_EQ (calls, (std::vector<int> { 0, 1, 2 }));

    // The first removes its neighbour; a newcomer joins during the call and waits for the next.
    std::unique_ptr<ValueTreeFixation> newcomer;
    fixations[0]->propertyActions.add ([&] (juce::ValueTree&, const juce::Identifier&)
                                       {
                                           fixations[1].reset();

                                           if (newcomer == nullptr)
                                           {
                                               newcomer = makeFixation();
                                               newcomer->propertyActions.add ([&] (juce::ValueTree&, const juce::Identifier&) { calls.push_back (3); });
                                           } });
    calls.clear();
    setGain (2);
    EXPECT_EQ (calls, (std::vector<int> { 0, 2 }));

    calls.clear();
    setGain (3);
    EXPECT_EQ (calls, (std::vector<int> { 0, 2, 3 }));

    // The last removes one that was already told, then itself.
    fixations[2]->propertyActions.add ([&] (juce::ValueTree&, const juce::Identifier&)
                                       {
                                           fixations[0].reset();
                                           fixations[2].reset(); });
    calls.clear();
    setGain (4);
    EXPECT_EQ (calls, (std::vector<int> { 0, 2, 3 }));

    calls.clear();
    setGain (5);
    EXPECT_EQ (calls, (std::vector<int> { 3 }));
}

// A re-bind (the node deleted and made again) reaches every fixation once, in join order, and one
// that ends a neighbour's subscription on the way does no harm.
TEST_F (SelfRemovalTest, aRebindTellsEachFixationOnceInJoinOrder)
{
    std::array<std::unique_ptr<ValueTreeFixation>, 3> fixations { makeFixation(), makeFixation(), makeFixation() };
    std::vector<int> calls;

    for (int i = 0; i < 3; ++i)
        fixations[(size_t) i]->refixActions.add ([&calls, i]
                                                 { calls.push_back (i); });

    fixations[0]->refixActions.add ([&]
                                    { fixations[2].reset(); });

    auto other = node();
    other.getParent().removeChild (other, nullptr);

    EXPECT_EQ (calls, (std::vector<int> { 0, 1 }));
    EXPECT_TRUE (node().isValid());
}

// An action item whose callback destroys the owner of every item.
TEST_F (SelfRemovalTest, anActionItemMayDestroyItsOwner)
{
    auto actions = std::make_unique<qvf::ValueTreeActions>();
    int calls = 0;

    actions->add (std::make_unique<qvf::ValueTreeActions::ActionItem> (ValueTreeLocation ("/current/other[gain]", root),
                                                                       [&] (const juce::var&)
                                                                       {
                                                                           ++calls;
                                                                           actions.reset();
                                                                       }));
    setGain (1);
    setGain (2);

    EXPECT_EQ (actions, nullptr);
    EXPECT_EQ (calls, 1);
}
