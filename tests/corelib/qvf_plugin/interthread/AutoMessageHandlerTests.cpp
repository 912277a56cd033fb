#include "qvf_plugin/interthread/AutoMessageHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using Log = std::vector<juce::String>;

/** The router form and the proxy form must behave alike; each fixture owns what its form needs. */
template <typename RouterType>
struct RouterHandle;

template <>
struct RouterHandle<qvf::MessageRouter>
{
    qvf::MessageRouter router;
    qvf::MessageRouter& handle() { return router; }
};

template <>
struct RouterHandle<qvf::MessageRouterProxy>
{
    qvf::MessageRouter router;
    qvf::MessageRouterProxy proxy { router };
    qvf::MessageRouterProxy& handle() { return proxy; }
};

template <typename RouterType>
class AutoMessageHandlerTest : public ::testing::Test
{
protected:
    using Handler = qvf::AutoMessageHandler<RouterType>;

    std::function<void (const qvf::Msg&)> record (const juce::String& name)
    {
        return [this, name] (const qvf::Msg& message)
        { log.push_back (name + ":" + message.value.toString()); };
    }

    RouterHandle<RouterType> setup;
    qvf::MessageRouter& router = setup.router;
    Log log;
};

using RouterForms = ::testing::Types<qvf::MessageRouter, qvf::MessageRouterProxy>;
TYPED_TEST_SUITE (AutoMessageHandlerTest, RouterForms);

TYPED_TEST (AutoMessageHandlerTest, runsTheFunctionSubscribedToTheMessagesName)
{
    typename TestFixture::Handler handler (this->setup.handle());
    handler.insertHandler ("notify/error", "shows errors", this->record ("A"));
    handler.addHandler ("notify/other", this->record ("B"));

    this->router.sendMessage ({ this->router.getMessageId ("notify/error"), "boom" });

    EXPECT_EQ (this->log, (Log { "A:boom" }));
}

TYPED_TEST (AutoMessageHandlerTest, subscribingANameAgainReplacesTheFunctionWhichThenRunsTwice)
{
    typename TestFixture::Handler handler (this->setup.handle());
    handler.addHandler ("notify/error", this->record ("A"));
    handler.addHandler ("notify/error", this->record ("B"));

    this->router.sendMessage ({ this->router.getMessageId ("notify/error"), "x" });

    EXPECT_EQ (this->log, (Log { "B:x", "B:x" }));
}

TYPED_TEST (AutoMessageHandlerTest, subscriptionByNumberLeavesTheNamesAlone)
{
    typename TestFixture::Handler handler (this->setup.handle());
    handler.addHandlerById (qvf::MessageIds::savePreset, "opens the save dialog", this->record ("save"));

    this->router.sendMessage ({ qvf::MessageIds::savePreset, "plugin_presets" });

    EXPECT_EQ (this->log, (Log { "save:plugin_presets" }));
    EXPECT_TRUE (this->router.getMessageName (qvf::MessageIds::savePreset).isEmpty());
    EXPECT_EQ (this->router.getMessageId ("first/name"), 0);
}

// Keys are "**static**" + name or "**static**" + number in decimal: a name spelling a number
// shares its key (the later subscription takes the entry over), and entries are tried in key
// order, stopping at the first whose number matches.
TYPED_TEST (AutoMessageHandlerTest, subscriptionKeysDecideWhichFunctionAnswers)
{
    struct Case
    {
        juce::String name; // subscribed first, with function "byName"; gets number 0
        int number;        // subscribed second, with function "byNumber"
        Log expectedForName, expectedForNumber;
    };

    const std::vector<Case> cases {
        { "5", 5, {}, { "byNumber:n" } },   // same key: the entry now answers 5 only
        { "-7", -7, {}, { "byNumber:n" } }, // negative numbers keep their minus sign
        { "8000", 8000, {}, { "byNumber:n" } },
        { "+7", 7, { "byName:a" }, { "byNumber:n" } },  // distinct keys, distinct numbers
        { "a", 0, { "byNumber:a", "byNumber:a" }, {} }, // both answer 0: "**static**0" sorts first
        { "!", 0, { "byName:a", "byName:a" }, {} },     // "!" sorts before any digit
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        RouterHandle<TypeParam> fresh;
        Log answers;
        auto record = [&answers] (const juce::String& function)
        {
            return [&answers, function] (const qvf::Msg& message)
            {
                answers.push_back (function + ":" + message.value.toString());
            };
        };

        typename TestFixture::Handler handler (fresh.handle());
        handler.addHandler (testCase.name, record ("byName"));
        handler.addHandlerById (testCase.number, {}, record ("byNumber"));
        ASSERT_EQ (fresh.router.getMessageId (testCase.name), 0);

        fresh.router.sendMessage ({ 0, "a" });
        EXPECT_EQ (answers, testCase.expectedForName);

        answers.clear();

        if (testCase.number != 0)
        {
            fresh.router.sendMessage ({ testCase.number, "n" });
            EXPECT_EQ (answers, testCase.expectedForNumber);
        }
    }
}

TYPED_TEST (AutoMessageHandlerTest, destroyedHandlerNoLongerReceivesAnything)
{
    auto handler = std::make_unique<typename TestFixture::Handler> (this->setup.handle());
    typename TestFixture::Handler survivor (this->setup.handle());
    handler->addHandler ("notify/error", this->record ("gone"));
    survivor.addHandler ("notify/error", this->record ("kept"));

    handler.reset();
    this->router.sendMessage ({ this->router.getMessageId ("notify/error"), "x" });

    EXPECT_EQ (this->log, (Log { "kept:x" }));
}

TYPED_TEST (AutoMessageHandlerTest, functionMayResubscribeItsOwnMessageWhileRunning)
{
    typename TestFixture::Handler handler (this->setup.handle());
    handler.addHandler ("notify/error", [this, &handler] (const qvf::Msg& message)
                        {
                            handler.addHandler ("notify/error", this->record ("second"));
                            this->log.push_back ("first:" + message.value.toString()); });

    this->router.sendMessage ({ this->router.getMessageId ("notify/error"), "x" });

    // The second subscription joined the list being delivered, so it answers in the same send.
    EXPECT_EQ (this->log, (Log { "first:x", "second:x" }));
}
} // namespace
