// The knob template bound to a named attribute of a panel's definition, with the product knob and
// the tempo-division knob as its slider classes.
#include "qvf_plugin/xci/controls/PluginParameterKnob.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/ui/controls/PanoWranglerKnob.h"
#include "panowrangler/ui/controls/TempoSyncSlider.h"

#include "support/HostRecorder.h"
#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SliderRunawayGuard.h"
#include "support/SyntheticMouse.h"

#include "qvf_plugin/store/DefinitionIds.h"

#include <gtest/gtest.h>

#include <limits>

// Silences deprecated-declaration warnings on GCC-like compilers for the rest of this file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
namespace ids = qvf::DefinitionIds;
using ParameterKnob = qvf::PluginParameterKnob<PanoWranglerKnob>;

/** Notes, at each gesture call, whether the processor's gesture flag was already set. */
struct FlagRecorder : qvf::test::HostRecorder
{
    // The recorder reads the processor's gesture flags; it does not own them.
    explicit FlagRecorder (qvf::AutomationStatus& s) : status (s) {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
    {
        HostRecorder::audioProcessorParameterChangeGestureBegin (p, index);
        // Notes the flag as the host hears the begin. Each test expects it to be set already by
        // then.
        flagAtBegin = status.isInGesture (index);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
    {
        HostRecorder::audioProcessorParameterChangeGestureEnd (p, index);
        // Notes the flag as the host hears the end. Each test expects it to be cleared already by
        // then.
        flagAtEnd = status.isInGesture (index);
    }

    qvf::AutomationStatus& status;
    // Both start at the values a test treats as failures, so a missing begin or end call cannot
    // pass unnoticed.
    bool flagAtBegin = false, flagAtEnd = true;
};

/** A panel element in the instance's own definition, whose attributes the knobs name. */
class KnobTemplate : public ::testing::Test
{
protected:
    // Points the element context at the processor and its store, so knobs write through the
    // processor's store and gestures reach this recorder.
    KnobTemplate()
    {
        context.processor = &processor;
        context.store = &processor.store;
        processor.addListener (&host);
    }

    // The recorder is declared after the processor and is destroyed first, so it must be removed
    // from the processor before then.
    ~KnobTemplate() override { processor.removeListener (&host); }

    // Repeated calls reuse the same attribute node and overwrite its values. A void paramId leaves
    // "param_id" unset, which gives the knob no host parameter.
    void addAttribute (const juce::String& name, const juce::var& binding, const juce::var& paramId,
                       double min = -1.0, double max = 1.0, double defaultValue = 0.0, double skew = 1.0)
    {
        auto node = definition.getAttributes().getOrCreateChildWithName (name, nullptr);
        node.setProperty (ids::binding, binding, nullptr);

        if (! paramId.isVoid())
            node.setProperty (ids::paramId, paramId, nullptr);

        node.setProperty ("min", min, nullptr);
        node.setProperty ("max", max, nullptr);
        node.setProperty ("defaultvalue", defaultValue, nullptr);
        node.setProperty ("skew", skew, nullptr);
    }

    std::unique_ptr<ParameterKnob> build (const juce::String& attribute)
    {
        // The first argument becomes the knob's name and component ID, as checked further down.
        auto knob = std::make_unique<ParameterKnob> ("Knob", context, definition, attribute);
        parent.addAndMakeVisible (*knob);
        // A 90 by 90 knob puts its centre at (45, 45), which the mouse helpers use.
        knob->setBounds (0, 0, 90, 90);
        definition.runAttributeCallbacks();
        // The binding is connected and any queued store updates are delivered. Then the recorded
        // events are cleared, so each test sees only the events its own actions cause.
        qvf::test::pumpMessages (50);
        host.events.clear();
        return knob;
    }

    juce::ValueTree storeNode (const juce::String& path)
    {
        return qvf::ValueTreeLocation (path, processor.store.getRoot()).resolve();
    }

public:
    // The event's time is now. It counts as a drag whenever position differs from downAt.
    juce::MouseEvent event (juce::Component& target, juce::Point<float> position, juce::Point<float> downAt,
                            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &target, &target, now, downAt, now, clicks, position != downAt);
    }

    using Action = std::function<void (KnobTemplate&, juce::Slider&)>;

protected:
    qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor processor;
    qvf::ObjConfig context;
    qvf::UiDefinition definition { processor.store.getDefinitionTree(), "Panel", "test_panel" };
    juce::Component parent;
    FlagRecorder host { processor.automationStatus };
};

const juce::Point<float> knobCentre (45.0f, 45.0f);

// Drags straight up 30 then 60 pixels from the centre, which moves the value.
void drag (KnobTemplate& t, juce::Slider& knob)
{
    knob.mouseDown (t.event (knob, knobCentre, knobCentre));
    knob.mouseDrag (t.event (knob, knobCentre.translated (0.0f, -30.0f), knobCentre));
    knob.mouseDrag (t.event (knob, knobCentre.translated (0.0f, -60.0f), knobCentre));
    knob.mouseUp (t.event (knob, knobCentre.translated (0.0f, -60.0f), knobCentre));
}

void doubleClick (KnobTemplate&, juce::Slider& knob)
{
    qvf::test::doubleClick (knob, knobCentre);
}

void altClick (KnobTemplate& t, juce::Slider& knob)
{
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    knob.mouseDown (t.event (knob, knobCentre, knobCentre, alt));
    knob.mouseUp (t.event (knob, knobCentre, knobCentre, alt));
}

// One wheel step up with no modifier keys held.
void wheelStep (KnobTemplate& t, juce::Slider& knob)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.5f;
    knob.mouseWheelMove (t.event (knob, knobCentre, knobCentre, {}), wheel);
}

struct UserAction
{
    const char* name;
    KnobTemplate::Action act;
};
} // namespace

TEST_F (KnobTemplate, everyUserActionIsOneGestureWithTheFlagSetAroundIt)
{
    // Attribute "pan" is tied to host parameter 2 and stored under params/2.
    addAttribute ("pan", "/current/params/2/value[value]", 2, -1.0, 1.0, 0.0, 1.0);
    const UserAction actions[] = { { "drag", drag }, { "double-click", doubleClick }, { "alt-click", altClick }, { "wheel", wheelStep } };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.name);
        auto knob = build ("pan");
        // Starting at 0.6 means every action, including a return to the default 0, changes the
        // value.
        knob->setValue (0.6, juce::sendNotificationSync);
        host.events.clear();
        // The flags are reset to their failing values before each action.
        host.flagAtBegin = false;
        host.flagAtEnd = true;

        action.act (*this, *knob);

        const auto events = host.events.joinIntoString (",");
        // Exactly one begin and one end for parameter 2, with the begin first and the end last.
        EXPECT_TRUE (events.startsWith ("begin 2,")) << events;
        EXPECT_TRUE (events.endsWith (",end 2")) << events;
        EXPECT_EQ (events.indexOf ("begin"), events.lastIndexOf ("begin")) << events;
        EXPECT_EQ (events.indexOf ("end"), events.lastIndexOf ("end")) << events;
        EXPECT_TRUE (host.flagAtBegin);
        EXPECT_FALSE (host.flagAtEnd);
        // After the gesture the processor's flag for parameter 2 is clear.
        EXPECT_FALSE (processor.automationStatus.isInGesture (2));
        EXPECT_NE (knob->getValue(), 0.6);
        // Whatever the action, the store ends up holding the knob's final value.
        EXPECT_DOUBLE_EQ ((double) storeNode ("/current/params/2/value")["value"], knob->getValue());
    }
}

TEST_F (KnobTemplate, aKnobDeletedInTheMiddleOfADragClosesTheGestureItOpened)
{
    addAttribute ("pan", "/current/params/2/value[value]", 2, -1.0, 1.0, 0.0, 1.0);
    auto knob = build ("pan");
    juce::Slider& slider = *knob;

    // A press and one drag step open the gesture without releasing the mouse.
    slider.mouseDown (event (slider, knobCentre, knobCentre));
    slider.mouseDrag (event (slider, knobCentre.translated (0.0f, -30.0f), knobCentre));
    ASSERT_TRUE (processor.automationStatus.isInGesture (2));

    // Destroying the knob while it is still held must send the end that the missing mouse-up would
    // have sent.
    knob.reset(); // the panel goes with its editor before the button comes up

    const auto events = host.events.joinIntoString (",");
    EXPECT_TRUE (events.startsWith ("begin 2,")) << events;
    EXPECT_TRUE (events.endsWith (",end 2")) << events;
    EXPECT_FALSE (processor.automationStatus.isInGesture (2));
}

TEST_F (KnobTemplate, theKnobsValueIsStoredAsTheDoubleItIs)
{
    addAttribute ("amount", "/current/other/test[amount]", {}, -1.0, 1.0);
    auto knob = build ("amount");

    // 1/3 and -0.7 would change if narrowed to float, so exact equality shows the double is stored
    // unchanged.
    for (const auto value : { 0.1, 1.0 / 3.0, -0.7 })
    {
        knob->setValue (value, juce::sendNotificationSync);
        EXPECT_EQ ((double) storeNode ("/current/other/test")["amount"], value);
    }
}

TEST_F (KnobTemplate, withoutAHostParameterTheValueIsWrittenWithoutAnyGesture)
{
    // No "param_id", and indices outside the three host parameters.
    const juce::var paramIds[] = { juce::var(), 7, 3, -5 };

    for (const auto& id : paramIds)
    {
        SCOPED_TRACE (id.toString());
        addAttribute ("amount", "/current/other/test[amount]", id);
        auto knob = build ("amount");
        drag (*this, *knob);
        doubleClick (*this, *knob);

        EXPECT_TRUE (host.events.isEmpty()) << host.events.joinIntoString (",");
        // A void var converts to 0 here.
        EXPECT_FALSE (processor.automationStatus.isInGesture ((int) id));
        EXPECT_DOUBLE_EQ ((double) storeNode ("/current/other/test")["amount"], knob->getValue());
    }
}

TEST_F (KnobTemplate, rangeDefaultAndSkewComeFromTheAttribute)
{
    addAttribute ("rate", "/current/other/test[rate]", {}, 0.5, 20.0, 2.0, 0.3);
    auto knob = build ("rate");

    EXPECT_EQ (knob->getMinimum(), 0.5);
    EXPECT_EQ (knob->getMaximum(), 20.0);
    EXPECT_EQ (knob->getDoubleClickReturnValue(), 2.0);
    EXPECT_DOUBLE_EQ (knob->getSkewFactor(), 0.3);
    EXPECT_EQ (knob->getName(), "Knob");
    EXPECT_EQ (knob->getComponentID(), "Knob");
    EXPECT_EQ (knob->getTarget(), knob.get());
}

// A write made directly to the store must move the knob without the knob writing anything in
// return.
TEST_F (KnobTemplate, aStoreChangeMovesTheKnobWithoutWritingBack)
{
    addAttribute ("amount", "/current/other/test[amount]", {}, 0.0, 1.0);
    auto knob = build ("amount");

    struct Counter : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++writes; }
        int writes = 0;
    } counter;

    auto node = storeNode ("/current/other/test");
    node.addListener (&counter);
    // This is the test's own write, so a count of exactly 1 means the knob added none.
    node.setProperty ("amount", 0.25, nullptr);

    // The knob follows through the message loop, so the test pumps messages until the new value
    // arrives.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return knob->getValue() == 0.25; }));
    qvf::test::pumpMessages (50);
    EXPECT_EQ (counter.writes, 1);
    node.removeListener (&counter);
}

// Presets store values as text: a stored "NaN" would leave a slider notifying itself for ever (and
// writing NaN back). The loop is pumped for a bounded time, so such a knob fails instead of hanging.
TEST_F (KnobTemplate, aStoredValueThatIsNoFiniteNumberLeavesTheKnobAndWritesNothingBack)
{
    addAttribute ("amount", "/current/other/test[amount]", {}, -1.0, 1.0);
    auto knob = build ("amount");
    auto node = storeNode ("/current/other/test");

    struct Writes : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        int count = 0;
    } writes;

    const juce::var rows[] = { "NaN", "nan dB", "inf", "-inf", std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity() };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.toString());
        // Each row starts from a known finite value that the knob has already taken.
        node.setProperty ("amount", 0.25, nullptr);
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return knob->getValue() == 0.25; }));
        qvf::test::pumpMessages (50); // the knob's own notification of 0.25 comes after its value

        node.addListener (&writes);
        writes.count = 0;
        // Guards against the knob notifying itself over and over, so a looping knob fails instead
        // of hanging the test.
        qvf::test::SliderRunawayGuard guard (*knob);
        node.setProperty ("amount", row, nullptr);
        qvf::test::pumpMessages (100);
        node.removeListener (&writes);

        EXPECT_FALSE (guard.ranAway()) << "the knob keeps notifying itself";
        EXPECT_EQ (knob->getValue(), 0.25);
        // The only write is the row itself; a second one would be the knob writing back.
        EXPECT_EQ (writes.count, 1) << "the knob wrote its value back";
    }
}

TEST_F (KnobTemplate, anAttributeWithoutAUsableRangeOrSkewLeavesTheKnobInert)
{
    struct Case
    {
        double min, max, skew;
    };
    // A zero-width range, an inverted range, skew 0 and a negative skew.
    const Case cases[] = { { 0.0, 0.0, 1.0 }, { 1.0, 0.0, 1.0 }, { 0.0, 1.0, 0.0 }, { 0.0, 1.0, -2.0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.min) + " " + juce::String (c.max) + " " + juce::String (c.skew));
        // A stored value exists before the knob is built, so the knob's value must stay finite
        // even with no usable range.
        storeNode ("/current/other/test").setProperty ("amount", 0.5, nullptr);
        addAttribute ("amount", "/current/other/test[amount]", 2, c.min, c.max, 0.0, c.skew);
        auto knob = build ("amount");

        EXPECT_FALSE (knob->isEnabled());
        EXPECT_TRUE (std::isfinite (knob->getValue()));
        // Setting the value, dragging and writing to the store are all tried on the disabled knob.
        knob->setValue (knob->getMaximum(), juce::sendNotificationSync);
        drag (*this, *knob);
        storeNode ("/current/other/test").setProperty ("amount", 0.75, nullptr);
        qvf::test::pumpMessages (50);

        // The store keeps the test's 0.75. The knob wrote neither its maximum nor a dragged value.
        EXPECT_EQ ((double) storeNode ("/current/other/test")["amount"], 0.75);
        // No gesture reaches the host, even though the attribute names parameter 2.
        EXPECT_TRUE (host.events.isEmpty());
    }
}

TEST_F (KnobTemplate, aReplacedKnobHearsNoFurtherStoreChanges)
{
    addAttribute ("amount", "/current/other/test[amount]", {}, 0.0, 1.0);
    auto first = build ("amount");
    // Only the first knob is destroyed before the second is built.
    first.reset();
    auto second = build ("amount");

    // The first knob's callback is gone: under AddressSanitizer a call would reach freed memory.
    storeNode ("/current/other/test").setProperty ("amount", 0.4, nullptr);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return second->getValue() == 0.4; }));
}

TEST (TempoSyncSliderTest, theTextNamesTheTempoDivisionRow)
{
    // Values past either end give the end rows: 25 gives "16" and -3 gives "1/128". A fractional
    // value such as 11.7 also selects a row.
    const std::pair<double, const char*> rows[] = { { 0.0, "1/128" }, { 24.0, "16" }, { 25.0, "16" }, { 11.7, "1/4" }, { -3.0, "1/128" } };
    TempoSyncSlider slider;

    for (const auto& [value, text] : rows)
        EXPECT_EQ (slider.getTextFromValue (value), text) << value;
}
