#include "qvf_core/OutsideNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using qvf::OutsideNames;

/** Documents of names no other document of the process brought, each kept with its text. */
struct Documents
{
    std::unique_ptr<OutsideNames> make (int count)
    {
        auto names = std::make_unique<OutsideNames>();

        for (int i = 0; i < count; ++i)
        {
            const auto& text = texts.emplace_back ("outside_names_threading_" + std::to_string (next++));
            names->add (text.data(), text.data() + text.size());
        }

        return names;
    }

    std::deque<std::string> texts;
    int next = 0;
};

/** Counts the calls it gets after it was removed. */
struct CountingHolder : OutsideNames::Holder
{
    void freeWhatIsLetGo() override
    {
        faults += removed.load() ? 1 : 0;
        calls.fetch_add (1);
    }

    std::atomic<bool> removed { false };
    std::atomic<int>& calls;
    std::atomic<int>& faults;

    CountingHolder (std::atomic<int>& callsToCount, std::atomic<int>& faultsToCount) : calls (callsToCount),
                                                                                       faults (faultsToCount) {}
};
} // namespace

// Instances come and go on one thread while another admits documents that need the room the
// register has no more of: a holder is asked while it is there, and never once it has been
// removed, which waits for a call under way to end.
TEST (OutsideNamesThreading, holdersComingAndGoingAreNeverAskedOnceRemoved)
{
    Documents documents;
    std::vector<std::unique_ptr<OutsideNames>> full;

    for (juce::String refusal; refusal.isEmpty();)
    {
        ASSERT_LE ((int) full.size(), OutsideNames::maximumNamesHeld / OutsideNames::maximumNewNamesInDocument + 1);
        full.push_back (documents.make (OutsideNames::maximumNewNamesInDocument));
        refusal = full.back()->admit();
    }

    std::atomic<int> calls { 0 }, faults { 0 };
    std::atomic<bool> admitting { true };
    const auto refused = documents.make (OutsideNames::maximumNewNamesInDocument);

    std::thread host ([&]
                      {
        while (admitting.load())
            faults += OutsideNames::isRefusalForRoom (refused->admit()) ? 0 : 1; });

    constexpr int comings = 2000, callsWanted = 100;

    for (int i = 0; i < comings || (calls.load() < callsWanted && i < 1000 * comings); ++i)
    {
        auto holder = std::make_unique<CountingHolder> (calls, faults);
        OutsideNames::addHolder (*holder);
        std::this_thread::yield();
        OutsideNames::removeHolder (*holder);
        holder->removed = true;
    }

    admitting = false;
    host.join();

    EXPECT_GE (calls.load(), callsWanted);
    EXPECT_EQ (faults.load(), 0);
}
