// The parameter database between the store and a host, against a processor that records what the
// host hears.
#include "corelib/qvf_plugin/interthread/RecordingProcessor.h"
#include "corelib/qvf_plugin/store/StoreTestSupport.h"

#include "support/MessageLoop.h"
#include "support/PendingErrors.h"
#include "support/ScopedErrorLog.h"

#include <gtest/gtest.h>

namespace
{
using qvf::AutomationStatus;
using qvf::PluginParameterDatabase;
using qvf::Store;
using qvf::test::RecordingProcessor;
using qvf::test::StoreHarness;

juce::String joined (const juce::StringArray& events)
{
    return events.joinIntoString (", ");
}

// Host, store, automation status and database, built in the processor base's order.
class DatabaseTest : public ::testing::Test
{
protected:
    explicit DatabaseTest (
        qvf::test::FunctionInitialiser::Function definition = [] (Store& s)
        { qvf::test::defineStereoParameters (s); },
        std::function<void (StoreHarness&)> beforeDatabase = {})
        : harness (std::move (definition))
    {
        if (beforeDatabase)
            beforeDatabase (harness);

        database = std::make_unique<PluginParameterDatabase> (automation, *harness.store, processor, qvf::test::getTestProductIdentity().numHostParameters);
        processor.attach (database.get());
    }

    ~DatabaseTest() override
    {
        processor.attach (nullptr);
        database.reset();
    }

    juce::ValueTree valueNode (int index) const
    {
        return harness.current().getChildWithName ("params").getChildWithName (juce::String (index)).getChildWithName ("value");
    }

    double stored (int index) const { return valueNode (index)["value"]; }

    // What a control bound to the parameter does when it is moved.
    void writeFromControl (int index, double plain) { valueNode (index).setProperty ("value", plain, nullptr); }

    float target (int index) const
    {
        return database->getSmoother().getEntry (index).target->load (std::memory_order_relaxed);
    }

    bool waitForStored (int index, double expected)
    {
        return qvf::test::pumpUntil ([=]
                                     { return stored (index) == expected; },
                                     2000);
    }

    /** Waits until the timer has copied the host's values into the store at least once: a value
        the host sets on a parameter other than index reaches the store in the same tick as
        index's. */
    bool waitForATickBeside (int index)
    {
        const int other = (index + 1) % database->getNumParameters();
        const auto moved = stored (other) == 0.0 ? 0.5f : 0.0f;
        processor.setParameter (other, database->getRepresentation (other)->normalise (moved));
        return waitForStored (other, moved);
    }

    RecordingProcessor processor;
    StoreHarness harness;
    AutomationStatus automation { processor, qvf::test::getTestProductIdentity().numHostParameters };
    std::unique_ptr<PluginParameterDatabase> database;
};

TEST_F (DatabaseTest, startsFromTheStoredValuesAndHasNothingToCopy)
{
    const float normalised[] = { 1.0f / 3.0f, 0.5f, 0.5f };
    const float plain[] = { 1.0f, 0.0f, 0.0f };
    const char* names[] = { "Stereo Width", "Stereo Rotation", "Stereo Pan" };

    auto& smoother = database->getSmoother();
    ASSERT_EQ (smoother.getNumEntries(), 3);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (database->getRepresentation (i)->name, names[i]);
        EXPECT_FLOAT_EQ (database->getNormalisedTarget (i), normalised[i]);
        EXPECT_EQ (smoother.getEntry (i).representation, database->getRepresentation (i));
        EXPECT_EQ (smoother.getEntry (i).valueCopy, plain[i]); // no ramp from zero in the first block
        EXPECT_EQ (smoother.getEntry (i).value, plain[i]);
    }

    int storeChanges = 0;
    struct Counter : juce::ValueTree::Listener
    {
        explicit Counter (int& c) : count (c) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        int& count;
    } counter (storeChanges);
    auto current = harness.current();
    current.addListener (&counter);

    qvf::test::pumpMessages (3 * PluginParameterDatabase::timerIntervalMs);
    current.removeListener (&counter);

    EXPECT_EQ (storeChanges, 0);
    EXPECT_EQ (joined (processor.takeEvents()), "");
}

// A setting the store holds before the database is built: the first block starts from it, with no
// ramp from zero, or from the default where it is not a finite number.
struct RestoredSetting
{
    int index;
    juce::var restored;
    float plain;      // where the first block starts
    float normalised; // what the host reads
    double stored;    // what the store holds then
};

class RestoredStateTest : public DatabaseTest, public ::testing::WithParamInterface<RestoredSetting>
{
protected:
    RestoredStateTest()
        : DatabaseTest ([] (Store& s)
                        { qvf::test::defineStereoParameters (s); },
                        [] (StoreHarness& h)
                        {
                            h.current().getChildWithName ("params").getChildWithName (juce::String (GetParam().index)).getChildWithName ("value").setProperty ("value", GetParam().restored, nullptr);
                        })
    {
    }
};

TEST_P (RestoredStateTest, firstBlockStartsFromTheRestoredSettingOrTheDefaultForANonFiniteOne)
{
    const auto& r = GetParam();
    EXPECT_EQ (database->getSmoother().getEntry (r.index).valueCopy, r.plain);
    EXPECT_EQ (target (r.index), r.plain);
    EXPECT_FLOAT_EQ (database->getNormalisedTarget (r.index), r.normalised);
    EXPECT_EQ (stored (r.index), r.stored);
}

INSTANTIATE_TEST_SUITE_P (PluginParameterDatabase, RestoredStateTest,
                          ::testing::Values (RestoredSetting { 0, 2.5, 2.5f, 2.5f / 3.0f, 2.5 },
                                             RestoredSetting { 2, "inf", 0.0f, 0.5f, 0.0 }));

TEST_F (DatabaseTest, hostValueReachesTheTargetAtOnceAndTheStoreWithinATickWithoutEcho)
{
    processor.setParameter (0, 0.5f);
    EXPECT_EQ (target (0), 1.5f);
    EXPECT_EQ (stored (0), 1.0);

    ASSERT_TRUE (waitForStored (0, 1.5));
    qvf::test::pumpMessages (2 * PluginParameterDatabase::timerIntervalMs);
    EXPECT_EQ (joined (processor.takeEvents()), "");
    EXPECT_EQ (stored (0), 1.5);
}

struct ControlWrite
{
    int index;
    double written;
    const char* heard; // what the host hears
    double settled;    // what the store holds once the host's value came back
};

class ControlWriteTest : public DatabaseTest, public ::testing::WithParamInterface<ControlWrite>
{
};

TEST_P (ControlWriteTest, reachesTheHostInsideAGestureAndSettlesInRange)
{
    const auto& w = GetParam();
    writeFromControl (w.index, w.written);

    EXPECT_EQ (joined (processor.takeEvents()), w.heard);
    EXPECT_EQ (target (w.index), (float) w.settled);
    EXPECT_EQ (stored (w.index), w.settled) << "the store holds the value in range as soon as the write returns";

    // Saved before the timer ticks, and ticked, the value stays as the control wrote it.
    auto saved = harness.current().createCopy();
    database->writeHostValuesInto (saved);
    EXPECT_EQ ((double) saved.getChildWithName ("params").getChildWithName (juce::String (w.index)).getChildWithName ("value")["value"], w.settled);

    ASSERT_TRUE (waitForATickBeside (w.index));
    EXPECT_EQ (stored (w.index), w.settled);
    EXPECT_EQ (target (w.index), (float) w.settled);
    EXPECT_EQ (joined (processor.takeEvents()), "");
}

INSTANTIATE_TEST_SUITE_P (PluginParameterDatabase, ControlWriteTest,
                          ::testing::Values (ControlWrite { 0, 1.5, "begin 0, change 0 0.5, end 0", 1.5 },
                                             ControlWrite { 1, 0.5, "begin 1, change 1 0.75, end 1", 0.5 },
                                             ControlWrite { 2, 2.0, "begin 2, change 2 1, end 2", 1.0 },   // clamped
                                             ControlWrite { 1, -3.0, "begin 1, change 1 0, end 1", -1.0 }, // clamped
                                             ControlWrite { 0, 3.0, "begin 0, change 0 1, end 0", 3.0 },
                                             // comes back from the host's 0..1 range as -0.024999976
                                             ControlWrite { 1, -0.025, "begin 1, change 1 0.4875, end 1", -0.025 }));

TEST_F (DatabaseTest, aStoredValueInRangeIsPlayedAndKeptExactlyThoughTheHostsRangeRoundsIt)
{
    // -0.025 comes back from the host's 0..1 range as -0.024999976.
    writeFromControl (1, -0.025);
    EXPECT_EQ (target (1), -0.025f);

    juce::ValueTree state ("current");
    juce::ValueTree parameter { juce::Identifier ("1") };
    parameter.appendChild (juce::ValueTree ("value").setProperty ("value", "-.025", nullptr), nullptr);
    state.getOrCreateChildWithName ("params", nullptr).appendChild (parameter, nullptr);
    ASSERT_TRUE (harness.store->getCurrent().replaceWith (state));
    EXPECT_EQ (target (1), -0.025f);
    EXPECT_EQ (valueNode (1)["value"].toString(), "-.025") << "the state read keeps its own text";

    ASSERT_TRUE (waitForATickBeside (1));
    EXPECT_EQ (valueNode (1)["value"].toString(), "-.025") << "the timer keeps it too";
}

TEST_F (DatabaseTest, writesDuringADragOpenNoFurtherGestures)
{
    automation.beginGesture (2);
    writeFromControl (2, 0.5);
    writeFromControl (2, -0.5);
    writeFromControl (0, 3.0); // another parameter, not dragged, gets its own gesture
    automation.endGesture (2);

    EXPECT_EQ (joined (processor.takeEvents()),
               "begin 2, change 2 0.75, change 2 0.25, begin 0, change 0 1, end 0, end 2");
}

TEST_F (DatabaseTest, stateSwapNotifiesTheHostOfEveryParameterWithoutGestures)
{
    juce::ValueTree state ("current");
    auto params = state.getOrCreateChildWithName ("params", nullptr);

    for (auto [index, value] : { std::pair { 0, 3.0 }, { 1, -4.0 }, { 2, 0.5 } })
    {
        juce::ValueTree parameter { juce::Identifier (juce::String (index)) };
        parameter.appendChild (juce::ValueTree ("value").setProperty ("value", value, nullptr), nullptr);
        params.appendChild (parameter, nullptr);
    }

    ASSERT_TRUE (harness.store->getCurrent().replaceWith (state));

    const auto events = processor.takeEvents();
    ASSERT_FALSE (events.isEmpty());

    for (const auto& e : events)
        EXPECT_TRUE (e.startsWith ("change ")) << e;

    EXPECT_EQ (joined (juce::StringArray (events.end() - 3, 3)), "change 0 1, change 1 0, change 2 0.75");
    EXPECT_EQ (target (0), 3.0f);
    EXPECT_EQ (target (1), -1.0f);
    EXPECT_EQ (target (2), 0.5f);
    EXPECT_EQ (stored (1), -1.0) << "a value out of the range holds its bound as soon as the swap returns";
}

TEST_F (DatabaseTest, valuesUnderNodesThatNameNoParameterAreIgnored)
{
    const char* paths[] = { "/current/params/3/value[value]", "/current/params/-1/value[value]",
                            "/current/params/abc/value[value]", "/current/params/01/value[value]",
                            "/current/params/2147483648/value[value]", "/current/params[value]" };

    for (const auto* path : paths)
    {
        SCOPED_TRACE (path);
        const qvf::ValueTreeLocation location (path, harness.root());
        auto node = location.resolve();
        ASSERT_TRUE (node.isValid());
        processor.takeEvents(); // a new node below "params" re-sends every parameter

        node.setProperty ("value", 0.25, nullptr);
        EXPECT_EQ (joined (processor.takeEvents()), "");
    }
}

// A document may hold a parameter's node twice, or a node of its name outside "params": the
// program plays the first under "params" and keeps the others as they came, as anything else it
// does not read. A value in them that was no number was written over with the parameter's value
// as the state was taken, and a number reached the host, so that the state saved was not the
// state taken.
TEST_F (DatabaseTest, nodesOfAParametersNameBesideItsOwnAreKeptAsTheyCameAndNeverReachTheHost)
{
    for (const auto& kept : { juce::var ("0a8.0"), juce::var (0.5) })
    {
        SCOPED_TRACE (kept.toString());

        juce::ValueTree state ("current");
        auto params = state.getOrCreateChildWithName ("params", nullptr);
        auto other = state.getOrCreateChildWithName ("other", nullptr);
        const auto parameterNode = [] (int index, const juce::var& value)
        {
            juce::ValueTree parameter { juce::Identifier (juce::String (index)) };
            parameter.appendChild (juce::ValueTree ("value").setProperty ("value", value, nullptr), nullptr);
            return parameter;
        };

        params.appendChild (parameterNode (1, 0.25), nullptr);
        params.appendChild (parameterNode (1, kept), nullptr);
        other.appendChild (parameterNode (1, kept), nullptr);

        processor.takeEvents();
        ASSERT_TRUE (harness.store->getCurrent().replaceWith (state));

        const auto live = harness.current();
        const auto second = live.getChildWithName ("params").getChild (1).getChildWithName ("value");
        const auto outside = live.getChildWithName ("other").getChild (0).getChildWithName ("value");
        ASSERT_EQ (live.getChildWithName ("params").getChild (1).getType().toString(), "1");
        EXPECT_EQ (target (1), 0.25f);
        EXPECT_EQ (second["value"], kept);
        EXPECT_EQ (outside["value"], kept);

        for (const auto& event : processor.takeEvents())
            if (event.startsWith ("change 1 "))
            {
                EXPECT_EQ (event, "change 1 0.625");
            }

        // Written afterwards, as an undo or an observer might: still nothing travels.
        for (auto node : { second, outside })
        {
            node.setProperty ("value", -0.75, nullptr);
            node.setProperty ("value", kept, nullptr);
        }

        EXPECT_EQ (joined (processor.takeEvents()), "");
        EXPECT_EQ (target (1), 0.25f);

        auto saved = live.createCopy();
        database->writeHostValuesInto (saved);
        EXPECT_TRUE (saved.isEquivalentTo (live)) << saved.toXmlString();
    }
}

TEST_F (DatabaseTest, hostIndicesOutsideTheParametersAreIgnored)
{
    for (int index : { 3, -1, 100 })
    {
        database->setFromHost (index, 0.5f);
        EXPECT_EQ (database->getRepresentation (index), nullptr);
        EXPECT_EQ (database->getNormalisedTarget (index), 0.0f);
    }

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (target (i), (float) stored (i));
}

TEST_F (DatabaseTest, gestureCallsOutsideTheParametersAreIgnored)
{
    for (int index : { 3, -1, 1000 })
    {
        automation.beginGesture (index);
        EXPECT_FALSE (automation.isInGesture (index));
        automation.endGesture (index);
    }

    EXPECT_EQ (joined (processor.takeEvents()), "");

    automation.beginGesture (1);
    EXPECT_TRUE (automation.isInGesture (1));
    automation.endGesture (1);
    EXPECT_FALSE (automation.isInGesture (1));
    EXPECT_EQ (joined (processor.takeEvents()), "begin 1, end 1");
}

TEST (PluginParameterDatabase, missingDefinitionIsLoggedAndGetsAPlaceholder)
{
    RecordingProcessor processor;
    StoreHarness harness ([] (Store& s)
                          { qvf::test::defineStereoParameters (s, true); });

    juce::File logFile;

    {
        const qvf::test::ScopedErrorLog errorLog (harness.home);
        logFile = errorLog.getFile();
        ASSERT_TRUE (logFile.existsAsFile());
        qvf::test::takePendingErrors();

        AutomationStatus automation (processor, qvf::test::getTestProductIdentity().numHostParameters);
        PluginParameterDatabase database (automation, *harness.store, processor, qvf::test::getTestProductIdentity().numHostParameters);

        const auto* placeholder = database.getRepresentation (1);
        ASSERT_NE (placeholder, nullptr);
        EXPECT_EQ (placeholder->name, "Unused Parameter");
        EXPECT_EQ (placeholder->index, 1);
        EXPECT_EQ (placeholder->minimum, 0.0f);
        EXPECT_EQ (placeholder->maximum, 1.0f);
        EXPECT_EQ (placeholder->defaultValue, 0.0f);
        EXPECT_EQ (placeholder->skew, 1.0f);
        EXPECT_EQ (database.getRepresentation (0)->name, "Stereo Width");
    } // the error log is off again: nothing more is written into the temporary home

    const auto log = logFile.loadFileAsString();
    EXPECT_TRUE (log.contains ("INFO - ")) << log;
    EXPECT_TRUE (log.contains ("Parameter 1 has no definition")) << log;
    EXPECT_FALSE (log.contains ("Parameter 0")) << log;
    EXPECT_TRUE (qvf::test::takePendingErrors().empty()); // information only: nothing for the user
}
} // namespace

//==============================================================================
// Stored values that are not finite numbers, as a damaged preset or host state holds them: in
// text, as XML gives them, and as a number.
namespace
{
// Not finite, or no decimal number at all: no prefix of a text counts as the number.
const juce::var nonFiniteValues[] = { "nan", "NaN dB", "inf", "-inf", "-1e999", "1e999", "1e400", std::numeric_limits<double>::quiet_NaN(),
                                      "", " ", "0x10", "2.5abc", "1.5 dB", "e5", "1e", ".", "-", "1..2", "1,5" };
} // namespace

TEST_F (DatabaseTest, aStoredValueThatIsNotAFiniteNumberIsIgnoredAndTheParameterKeepsItsValue)
{
    processor.setParameter (0, 0.5f); // width 1.5
    ASSERT_TRUE (waitForStored (0, 1.5));

    for (const auto& value : nonFiniteValues)
    {
        SCOPED_TRACE (value.toString());

        // A whole state: the other parameters load.
        juce::ValueTree state ("current");
        auto params = state.getOrCreateChildWithName ("params", nullptr);

        for (auto [index, stored] : { std::pair { 0, value }, { 1, juce::var (0.5) } })
        {
            juce::ValueTree parameter { juce::Identifier (juce::String (index)) };
            parameter.appendChild (juce::ValueTree ("value").setProperty ("value", stored, nullptr), nullptr);
            params.appendChild (parameter, nullptr);
        }

        processor.takeEvents();
        ASSERT_TRUE (harness.store->getCurrent().replaceWith (state));

        // The host may hear the width again, but only as it was.
        for (const auto& event : processor.takeEvents())
            if (event.startsWith ("change 0 "))
            {
                EXPECT_EQ (event, "change 0 0.5");
            }

        EXPECT_EQ (target (0), 1.5f);
        EXPECT_EQ (stored (0), 1.5);
        EXPECT_EQ (target (1), 0.5f);

        // One value, as a control or an observer writes it.
        writeFromControl (1, 0.25);
        valueNode (1).setProperty ("value", value, nullptr);

        EXPECT_EQ (joined (processor.takeEvents()), "begin 1, change 1 0.625, end 1");
        EXPECT_EQ (target (1), 0.25f);
        EXPECT_EQ (stored (1), 0.25);

        // Nothing is left for the timer to carry either way.
        qvf::test::pumpMessages (2 * PluginParameterDatabase::timerIntervalMs);
        EXPECT_EQ (stored (0), 1.5);
        EXPECT_EQ (stored (1), 0.25);
        EXPECT_EQ (joined (processor.takeEvents()), "");
    }
}

TEST (PluginParameterDatabaseValues, storedValuesReadAsFiniteSinglePrecisionNumbersOrNotAtAll)
{
    struct Case
    {
        juce::var stored;
        std::optional<float> plain;
    };

    const Case cases[] = {
        { "1.5", 1.5f },
        { " -2.5e1\t\n", -25.0f }, // blanks around the number aside
        { "+.5", 0.5f },
        { "3.", 3.0f },
        { "1E2", 100.0f },
        { 2, 2.0f },
        { {}, 0.0f }, // missing
        { "1e300", std::numeric_limits<float>::max() },
        { -1.0e300, -std::numeric_limits<float>::max() },
        { std::numeric_limits<double>::infinity(), std::nullopt },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PluginParameterDatabase::readPlainValue (c.stored), c.plain) << c.stored.toString();

    for (const auto& value : nonFiniteValues)
        EXPECT_EQ (PluginParameterDatabase::readPlainValue (value), std::nullopt) << value.toString();
}
