/*
 * Tests the router's name numbering and its synchronous delivery. Names get numbers from zero, in
 * order of first request, per instance and case-sensitively, and the numbering survives removing
 * handlers. Delivery calls catch-all handlers first, then the number's handlers in the order they
 * were added, once per addition. Removal takes a handler's address out of every list. The last
 * test has the first handler change the lists during a send, to pin down what that delivery still
 * calls.
 */
#include "qvf_plugin/interthread/MessageRouter.h"

#include "corelib/qvf_plugin/interthread/RecordingHandler.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using qvf::test::RecordingHandler;
using Log = RecordingHandler::Log;

TEST (MessageRouter, namesAreNumberedFromZeroPerInstanceAndMapBack)
{
    qvf::MessageRouter router;

    EXPECT_EQ (router.getMessageId ("notify/error"), 0);
    EXPECT_EQ (router.getMessageId ("system/toggle_edit_gui"), 1);
    EXPECT_EQ (router.getMessageId ("notify/error"), 0);
    EXPECT_EQ (router.getMessageName (1), "system/toggle_edit_gui");
    EXPECT_EQ (router.getMessageName (0), "notify/error");
    // The repeated request for "notify/error" used up no number, so the third distinct name gets
    // 2.
    EXPECT_EQ (router.getMessageId ("notify/show_about"), 2); // asking again handed out nothing

    EXPECT_TRUE (router.getMessageName (3).isEmpty());
    // Names exist only once getMessageId hands them out, so in a fresh router a predefined number
    // has none.
    EXPECT_TRUE (router.getMessageName (qvf::MessageIds::savePreset).isEmpty());

    qvf::MessageRouter otherInstance;
    // Numbering belongs to each instance: a name's number here says nothing about another router.
    EXPECT_EQ (otherInstance.getMessageId ("system/toggle_edit_gui"), 0);
}

TEST (MessageRouter, namesDifferingOnlyInCaseAreDistinctMessages)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler lower ("lower", log), upper ("upper", log);

    const int lowerId = router.getMessageId ("notify/error");
    const int upperId = router.getMessageId ("Notify/Error");
    ASSERT_NE (lowerId, upperId);

    router.addHandler (lowerId, &lower);
    router.addHandler (upperId, &upper);
    router.sendMessage ({ upperId, {} });

    EXPECT_EQ (log, (Log { "upper:" + juce::String (upperId) }));
}

TEST (MessageRouter, numberWithoutHandlersReachesOnlyTheCatchAllHandlers)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler all ("all", log), five ("five", log);
    router.addCatchAllHandler (&all);
    router.addHandler (5, &five);

    // 77 has no handler list of its own, so only the catch-all handler sees it.
    router.sendMessage ({ 77, {} });

    EXPECT_EQ (log, (Log { "all:77" }));
}

TEST (MessageRouter, catchAllHandlersRunFirstThenTheNumbersHandlersInSubscriptionOrder)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler a ("a", log), b ("b", log), all ("all", log);
    // b is added before a and the log shows b first, so order follows subscription.
    router.addHandler (3, &b);
    router.addHandler (3, &a);
    router.addCatchAllHandler (&all);

    router.sendMessage ({ 3, "payload" });

    EXPECT_EQ (log, (Log { "all:3", "b:3", "a:3" }));
}

TEST (MessageRouter, handlerAddedTwiceIsCalledTwiceAndOneRemovalTakesOutBoth)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler a ("a", log), b ("b", log), c ("c", log);
    router.addHandler (5, &a);
    router.addHandler (5, &b);
    router.addHandler (5, &a);
    router.addHandler (5, &c);
    // a is also a catch-all handler, so the first "a:5" comes from the catch-all list, followed by
    // the numbered list a, b, a, c.
    router.addCatchAllHandler (&a);

    router.sendMessage ({ 5, {} });
    EXPECT_EQ (log, (Log { "a:5", "a:5", "b:5", "a:5", "c:5" }));

    log.clear();
    // One removal takes a out of the numbered list twice and out of the catch-all list.
    router.removeHandler (&a);
    router.sendMessage ({ 5, {} });
    EXPECT_EQ (log, (Log { "b:5", "c:5" }));
}

TEST (MessageRouter, removingAnUnknownHandlerChangesNothing)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler a ("a", log), stranger ("stranger", log);
    router.addHandler (1, &a);

    router.removeHandler (&stranger);
    router.sendMessage ({ 1, {} });

    EXPECT_EQ (log, (Log { "a:1" }));
}

TEST (MessageRouter, removeAllHandlersSilencesEveryMessageButKeepsTheNames)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler a ("a", log), all ("all", log);
    const int id = router.getMessageId ("notify/error");
    router.addHandler (id, &a);
    router.addCatchAllHandler (&all);

    // Clears every handler list but keeps the name table, so the next new name continues at id +
    // 1.
    router.removeAllHandlers();
    router.sendMessage ({ id, {} });

    EXPECT_TRUE (log.empty());
    EXPECT_EQ (router.getMessageId ("notify/error"), id);
    EXPECT_EQ (router.getMessageId ("notify/next"), id + 1);
}

// Handlers change the very list being delivered; the delivery must neither call a removed (here:
// destroyed) handler nor skip or repeat the others.
TEST (MessageRouter, deliveryStaysValidWhileHandlersChangeTheList)
{
    // Each case names the action h0 takes on message 9 and the log expected from one send of 9 to
    // h0 through h3.
    struct Case
    {
        const char* what;
        std::function<void (qvf::MessageRouter&, std::vector<std::unique_ptr<RecordingHandler>>&)> actionOfFirst;
        Log expected;
    };

    const std::vector<Case> cases {
        { "first destroys the third",
          [] (auto& router, auto& handlers)
          {
              router.removeHandler (handlers[2].get());
              // h2 is removed and destroyed before delivery reaches it, so calling it would touch
              // freed memory; the log must skip it.
              handlers[2].reset();
          },
          { "h0:9", "h1:9", "h3:9" } },
        { "first removes itself",
          [] (auto& router, auto& handlers)
          { router.removeHandler (handlers[0].get()); },
          { "h0:9", "h1:9", "h2:9", "h3:9" } },
        { "first removes the second and adds it back at the end",
          [] (auto& router, auto& handlers)
          {
              // Adding h1 back puts it at the end; the running delivery still reaches it once,
              // after h3.
              router.removeHandler (handlers[1].get());
              router.addHandler (9, handlers[1].get());
          },
          { "h0:9", "h2:9", "h3:9", "h1:9" } },
        { "first empties every list",
          [] (auto& router, auto&)
          { router.removeAllHandlers(); },
          { "h0:9" } },
        { "first sends another message that removes the fourth",
          [] (auto& router, auto& handlers)
          {
              // The nested send of 10 runs h3 at once, inside h0's call, and h3 removes itself
              // from every list, so the outer delivery of 9 ends after h2.
              router.addHandler (10, handlers[3].get());
              handlers[3]->onMessage = [&router, &handlers] (const qvf::Msg&)
              {
                  router.removeHandler (handlers[3].get());
              };
              router.sendMessage ({ 10, {} });
          },
          { "h0:9", "h3:10", "h1:9", "h2:9" } },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.what);
        qvf::MessageRouter router;
        Log log;
        std::vector<std::unique_ptr<RecordingHandler>> handlers;

        // Each case gets a fresh router and four handlers, all on 9, added in order h0 to h3.
        for (int i = 0; i < 4; ++i)
        {
            handlers.push_back (std::make_unique<RecordingHandler> ("h" + juce::String (i), log));
            router.addHandler (9, handlers.back().get());
        }

        // The action runs only for message 9, so the nested message 10 in the last case does not
        // trigger it again.
        handlers[0]->onMessage = [&] (const qvf::Msg& message)
        {
            if (message.id == 9)
                testCase.actionOfFirst (router, handlers);
        };

        router.sendMessage ({ 9, {} });
        EXPECT_EQ (log, testCase.expected);
    }
}
} // namespace
