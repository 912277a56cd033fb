/*
 * Checks the product's rotary knob in two ways. The ProductKnob fixture builds the product's whole
 * definition against a real processor and store, picks a knob of the stereo-adjust panel by path,
 * and records the host's gesture events through a HostRecorder registered as a processor listener.
 * Its tests then drive the knob with hand-made mouse events or host writes and compare the knob,
 * the store's parameter database and the host's normalised parameter. The free-standing tests
 * build a lone knob from a "PanoWranglerKnob" definition with no processor, to check the width and
 * level maps, the store binding, the logging of unusual values and the rejection of unusable
 * ranges.
 */
#include "panowrangler/ui/controls/XciKnobPanoWrangler.h"

#include "panowrangler/plugin/PanowranglerAudioProcessor.h"
#include "panowrangler/ui/theme/EasyLabel.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "panowrangler/plugin/ProductWidgetContext.h"
#include "support/ComponentSnapshot.h"
#include "support/HostRecorder.h"
#include "support/MessageLoop.h"
#include "support/ScopedTemporaryHome.h"
#include "support/SyntheticMouse.h"

#include "qvf_core/PlatformFolders.h"
#include "qvf_core/PluginLogs.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"

#include <gtest/gtest.h>

// Deprecated-declaration warnings are switched off up to the matching END at the bottom of the
// file, so the index-based getParameter and setParameter calls on the processor compile quietly.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
using qvf::test::pixelAt;
using qvf::test::renderComponent;

using qvf::test::HostRecorder;

// Depth-first search for the first "object" node whose "name" matches; when nothing matches it
// returns an invalid tree.
juce::ValueTree findElement (const juce::ValueTree& tree, const juce::String& name)
{
    if (tree.hasType ("object") && tree["name"].toString() == name)
        return tree;

    for (const auto& child : tree)
        if (auto found = findElement (child, name); found.isValid())
            return found;

    return {};
}

/** One of the product's own knobs of the stereo-adjust panel, picked from the instance's whole
    definition built as the editor builds it. Each knob is 90 square there, WIDTH at (97, 40). */
class ProductKnob : public ::testing::Test
{
protected:
    // Builds the widgets only on the first call and reuses them afterwards, so a second call in
    // one test, as for PAN in the configure test, picks a sibling knob from the same panel.
    XciKnobPanoWrangler* build (const juce::String& name)
    {
        registerPanoWranglerWidgetTypes();

        if (built == nullptr)
            built = std::make_unique<qvf::test::BuiltWidgets> (processor.store, context.config, parent);

        auto* knob = &built->get<XciKnobPanoWrangler> ("plugin/STEREO ADJUST/" + name);
        // The recorder is registered only after the widgets exist, so nothing the build itself
        // does reaches host.events.
        processor.addListener (&host);
        return knob;
    }

    double stored (int index)
    {
        // Reads the store side only, so a test can compare store and host separately.
        return qvf::PluginParameterDatabase::getParameterValue (processor.store, index).getValue();
    }

    juce::MouseEvent event (juce::Component& target, juce::Point<float> position, juce::Point<float> downAt,
                            juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        // Down time and event time are the same instant, and the last argument, mouseWasDragged,
        // is true whenever position differs from downAt.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &target, &target, now, downAt, now, clicks, position != downAt);
    }

    // TearDown runs before the members are destroyed, so whatever built's widgets do while they
    // are destroyed afterwards no longer reaches host.
    void TearDown() override
    {
        processor.removeListener (&host);
    }

    // Declared first, so it is destroyed last, after the processor and every widget.
    qvf::test::ScopedTemporaryHome home;
    PanowranglerAudioProcessor processor;
    juce::Component parent;
    HostRecorder host;
    qvf::test::ProductWidgetContext context { processor };
    // Null until the first build; a test may reset it to destroy the knobs in the middle of a
    // drag.
    std::unique_ptr<qvf::test::BuiltWidgets> built;
};

TEST_F (ProductKnob, aDragOnWidthWritesTheStoreInsideOneGestureAndTheHostFollows)
{
    auto knob = build ("WIDTH");
    // Width starts at its default of 1.
    EXPECT_DOUBLE_EQ (knob->getValue(), 1.0);

    const juce::Point<float> centre (45.0f, 45.0f);
    knob->mouseDown (event (*knob, centre, centre));
    EXPECT_FALSE (processor.automationStatus.isInGesture (0)) << "a press alone changes nothing";
    EXPECT_TRUE (host.events.isEmpty());

    // The 40-unit rise is the move that opens gesture 0, not the press.
    knob->mouseDrag (event (*knob, centre.translated (0.0f, -40.0f), centre));
    EXPECT_TRUE (processor.automationStatus.isInGesture (0));
    knob->mouseDrag (event (*knob, centre.translated (0.0f, -80.0f), centre));
    EXPECT_GT (knob->getValue(), 1.0);
    // The store keeps the knob's value rounded to float.
    EXPECT_DOUBLE_EQ (stored (0), (double) (float) knob->getValue());

    knob->mouseUp (event (*knob, centre.translated (0.0f, -80.0f), centre));
    EXPECT_FALSE (processor.automationStatus.isInGesture (0));

    // At least a begin, one change and an end.
    ASSERT_GE (host.events.size(), 3);
    EXPECT_EQ (host.events[0], "begin 0");
    EXPECT_EQ (host.events[host.events.size() - 1], "end 0");
    EXPECT_EQ (host.events.joinIntoString (",").indexOf ("begin"), 0);
    EXPECT_EQ (host.events.joinIntoString (",").lastIndexOf ("begin"), 0); // no gesture inside the gesture
    // Width runs from 0 to 3 and the host sees it normalised, so host = value / 3; width 1.8, for
    // example, is 0.6 to the host.
    EXPECT_NEAR (processor.getParameter (0), (float) knob->getValue() / 3.0f, 1.0e-6f);
}

TEST_F (ProductKnob, aKnobDeletedInTheMiddleOfADragClosesTheGestureItOpened)
{
    auto knob = build ("WIDTH");
    const juce::Point<float> centre (45.0f, 45.0f);
    knob->mouseDown (event (*knob, centre, centre));
    knob->mouseDrag (event (*knob, centre.translated (0.0f, -40.0f), centre));
    ASSERT_TRUE (processor.automationStatus.isInGesture (0));

    built.reset(); // the editor goes before the button comes up

    // Destroying the knob while it is held still closes gesture 0, and the last event the host
    // sees is its end.
    EXPECT_EQ (host.events[0], "begin 0");
    EXPECT_EQ (host.events[host.events.size() - 1], "end 0");
    EXPECT_FALSE (processor.automationStatus.isInGesture (0));
}

TEST_F (ProductKnob, automationMovesTheKnobWithoutWritingBack)
{
    auto knob = build ("PAN");
    processor.setParameter (2, 0.75f); // pan 0.5

    // The knob follows the host through the message loop, so the check pumps messages until it
    // gets there; pan 0.5 is host 0.75 mapped onto a range of −1 to 1.
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return std::abs (knob->getValue() - 0.5) < 1.0e-6; }));
    // Neither a begin nor a change reached the host, so the knob's move was not written back as a
    // user edit.
    EXPECT_FALSE (host.events.contains ("begin 2"));
    EXPECT_FALSE (host.events.contains ("change 2"));
}

TEST_F (ProductKnob, doubleClickAndAltClickResetInsideOneGesture)
{
    auto knob = build ("ROTATION");
    // Sets 0.7 synchronously, so the store holds it, then clears the events that write caused,
    // leaving only the reset's.
    knob->setValue (0.7, juce::sendNotificationSync);
    host.events.clear();

    const juce::Point<float> centre (45.0f, 45.0f);
    qvf::test::doubleClick (*knob, centre);
    // Rotation's default is 0, and the whole reset is a single begin, change and end.
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.0);
    EXPECT_DOUBLE_EQ (stored (1), 0.0);
    EXPECT_EQ (host.events.joinIntoString (","), "begin 1,change 1,end 1");

    knob->setValue (-0.4, juce::sendNotificationSync);
    host.events.clear();
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    // An alt-press and release with no movement also resets to 0, inside one gesture: exactly one
    // begin, and an end.
    knob->mouseDown (event (*knob, centre, centre, alt));
    knob->mouseUp (event (*knob, centre, centre, alt));
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.0);
    EXPECT_EQ (host.events[0], "begin 1");
    EXPECT_EQ (host.events.joinIntoString (",").lastIndexOf ("begin"), 0);
    EXPECT_TRUE (host.events.contains ("end 1"));
}

// What a few units of drag leave behind once the button comes up: a drag of r units turns the knob
// by r / (drag sensitivity) of its arc from where the press found it, and the knob, the store and
// the host all keep the value, inside one gesture. JUCE counts a press that moves less than 4
// units, is let go within 300 ms and comes within the double-click time of an earlier click at
// the same place as the next click of it, and a double-click returns the knob to its default: the
// last row.
TEST_F (ProductKnob, smallDragsKeepTheirValueWhenLetGoUnlessTheyEndADoubleClick)
{
    // With drag sensitivity 250 the whole arc takes 250 units, and width 1 sits at proportion 0.5,
    // so a 2-unit rise gives 0.5 + 2 / 250 = 0.508 before the width map turns it into a value.
    // Letting go further on moves nothing; only drag events do. In the double-click row the press
    // counted as a second click, so after the drag's gesture a second gesture resets the knob to
    // proportion 0.5.
    const struct
    {
        const char* what;
        std::vector<float> rises; // each a drag event, in units above the press
        float releaseRise;
        int clicks; // as the mouse counts the press
        double expectedProportion;
        const char* expectedGestures;
    } rows[] = {
        { "one unit", { 1.0f }, 1.0f, 1, 0.5 + 1.0 / 250.0, "begin 0,change 0,end 0" },
        { "two units", { 2.0f }, 2.0f, 1, 0.5 + 2.0 / 250.0, "begin 0,change 0,end 0" },
        { "two units, let go a unit further on", { 2.0f }, 3.0f, 1, 0.5 + 2.0 / 250.0, "begin 0,change 0,end 0" },
        { "two units and back to the start", { 2.0f, 0.0f }, 0.0f, 1, 0.5, "begin 0,change 0,change 0,end 0" },
        { "two units that end a double-click", { 2.0f }, 2.0f, 2, 0.5, "begin 0,change 0,end 0,begin 0,change 0,end 0" },
    };

    auto knob = build ("WIDTH");
    ASSERT_EQ (knob->getMouseDragSensitivity(), 250);
    const juce::Point<float> centre (45.0f, 45.0f);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // Each row starts from width 1 with an empty event list.
        knob->setValue (1.0, juce::sendNotificationSync);
        host.events.clear();

        const auto at = [&] (float rise)
        { return centre.translated (0.0f, -rise); };
        const auto mouse = [&] (float rise)
        { return qvf::test::makeMouseEvent (*knob, at (rise), centre, row.clicks); };

        knob->mouseDown (mouse (0.0f));

        for (auto rise : row.rises)
            knob->mouseDrag (mouse (rise));

        knob->mouseUp (mouse (row.releaseRise));

        // Delivered by hand after the release, in the order JUCE sends a double-click.
        if (row.clicks > 1)
            knob->mouseDoubleClick (mouse (row.releaseRise));

        // Rounded through float, since the store keeps single precision.
        const auto expected = (double) (float) XciKnobPanoWrangler::widthProportionToValue (row.expectedProportion);
        EXPECT_DOUBLE_EQ ((double) (float) knob->getValue(), expected);
        EXPECT_DOUBLE_EQ (stored (0), expected);
        EXPECT_NEAR (processor.getParameter (0), expected / 3.0, 1.0e-6);
        EXPECT_EQ (host.events.joinIntoString (","), row.expectedGestures);
        EXPECT_FALSE (processor.automationStatus.isInGesture (0));

        // Nothing comes back later: the database's next ticks find store and host agreeing.
        qvf::test::pumpMessages (3 * qvf::PluginParameterDatabase::timerIntervalMs);
        EXPECT_DOUBLE_EQ (stored (0), expected);
        EXPECT_NEAR (processor.getParameter (0), expected / 3.0, 1.0e-6);
        EXPECT_DOUBLE_EQ ((double) (float) knob->getValue(), expected);
    }
}

// The host writes the parameter while the user holds the knob after a small drag (automation in
// a mode that keeps playing during a touch): the knob shows the host's value, and letting go
// without moving further leaves knob, store and host on it, with nothing written back.
TEST_F (ProductKnob, aHostWriteDuringASmallDragStandsWhenTheKnobIsLetGo)
{
    auto knob = build ("WIDTH");
    // raised is 2 units above the press: a small drag.
    const juce::Point<float> centre (45.0f, 45.0f), raised (45.0f, 43.0f);
    knob->mouseDown (qvf::test::makeMouseEvent (*knob, centre, centre));
    knob->mouseDrag (qvf::test::makeMouseEvent (*knob, raised, centre));
    ASSERT_GT (knob->getValue(), 1.0);
    host.events.clear();

    processor.setParameter (0, 0.6f); // width 1.8
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return std::abs (knob->getValue() - 1.8) < 1.0e-6; }))
        << "the held knob follows the host";

    // Released where the last drag left it, so the release itself moves nothing.
    knob->mouseUp (qvf::test::makeMouseEvent (*knob, raised, centre));
    qvf::test::pumpMessages (3 * qvf::PluginParameterDatabase::timerIntervalMs);

    EXPECT_NEAR (knob->getValue(), 1.8, 1.0e-6);
    EXPECT_NEAR (stored (0), 1.8, 1.0e-6);
    EXPECT_NEAR (processor.getParameter (0), 0.6f, 1.0e-6f);
    // Only the close of the gesture reaches the host: neither the host's 1.8 nor the release is
    // written back as a change.
    EXPECT_EQ (host.events.joinIntoString (","), "end 0");
}

TEST_F (ProductKnob, valuesAreStoredInSinglePrecision)
{
    auto knob = build ("ROTATION");
    knob->setValue (0.1, juce::sendNotificationSync);
    // 0.1 rounded to float and widened back to double.
    EXPECT_EQ (stored (1), 0.10000000149011612);
}

TEST_F (ProductKnob, configureReadsTheDefinitionAndAttachesTheCaption)
{
    auto knob = build ("WIDTH");
    EXPECT_EQ (knob->leftLabel, "Mono");
    EXPECT_EQ (knob->rightLabel, "Wide");
    EXPECT_EQ (knob->midPointLabel, "Norm");
    // The width knob's colour is steelblue with its hue turned by −0.05.
    EXPECT_EQ (knob->colour, juce::Colours::steelblue.withRotatedHue (-0.05f));
    EXPECT_TRUE (knob->hasWidthMap());
    EXPECT_FALSE (knob->midpoint);
    EXPECT_EQ (knob->getMinimum(), 0.0);
    EXPECT_EQ (knob->getMaximum(), 3.0);
    EXPECT_EQ (knob->getDoubleClickReturnValue(), 1.0);

    // The caption is found through the knob's properties under EasyLabel's owner key, not among
    // the knob's children.
    auto* caption = dynamic_cast<EasyLabel*> (knob->getProperties()[EasyLabel::ownerPropertyName].getObject());
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getText(), "WIDTH");
    // Centred over the 90-wide knob at x 97: 97 + (90 − 68) / 2 = 108; it ends at 17 + 18 = 35,
    // five units above the knob's top at 40.
    EXPECT_EQ (caption->getBounds(), juce::Rectangle<int> (108, 17, 68, 18));

    // A second run replaces the caption instead of adding one; the panel holds the other knobs'
    // captions too.
    knob->configure();
    // Counted by text over the whole panel, because the other knobs' captions are siblings there
    // too.
    int captions = 0;

    for (auto* child : knob->getParentComponent()->getChildren())
        if (auto* label = dynamic_cast<EasyLabel*> (child))
            captions += label->getText() == "WIDTH" ? 1 : 0;

    EXPECT_EQ (captions, 1);

    // Reuses the widgets built above, so PAN comes from the same panel.
    auto pan = build ("PAN");
    EXPECT_TRUE (pan->midpoint);
    EXPECT_FALSE (pan->hasWidthMap());
}

//==============================================================================
TEST (XciKnobPanoWranglerTest, theWidthAndLevelMapsPutOneAtTheTopOfTheArc)
{
    // Each map sends proportion 0.5 to value 1; below it 0 to 1 takes half the arc, above it 1 to
    // 3 (width) or 1 to 5 (level) takes the other half, and each inverse map is checked on the
    // same rows.
    const struct
    {
        double p, width, level;
    } rows[] = {
        { 0.0, 0.0, 0.0 },
        { 0.25, 0.5, 0.5 },
        { 0.5, 1.0, 1.0 },
        { 0.75, 2.0, 3.0 },
        { 1.0, 3.0, 5.0 },
    };

    for (const auto& row : rows)
    {
        EXPECT_DOUBLE_EQ (XciKnobPanoWrangler::widthProportionToValue (row.p), row.width) << row.p;
        EXPECT_DOUBLE_EQ (XciKnobPanoWrangler::widthValueToProportion (row.width), row.p) << row.p;
        EXPECT_DOUBLE_EQ (XciKnobPanoWrangler::levelProportionToValue (row.p), row.level) << row.p;
        EXPECT_DOUBLE_EQ (XciKnobPanoWrangler::levelValueToProportion (row.level), row.p) << row.p;
    }

    // NaN falls into the lower row of both maps.
    EXPECT_TRUE (std::isnan (XciKnobPanoWrangler::widthProportionToValue (std::nan (""))));
}

// A knob built on its own in a 90 square, with no processor behind it.
struct LooseKnob
{
    explicit LooseKnob (std::initializer_list<std::pair<juce::Identifier, juce::var>> settings = {})
        : built (qvf::test::buildProductWidget<XciKnobPanoWrangler> ("PanoWranglerKnob", { 0, 0, 90, 90 }, settings)),
          knob (*built)
    {
    }

    qvf::test::BuiltWidget<XciKnobPanoWrangler> built;
    // Refers into built, which is declared first and therefore initialised before this reference
    // is bound.
    XciKnobPanoWrangler& knob;
};

TEST (XciKnobPanoWranglerTest, bothMapFlagsSetMeanTheWidthMap)
{
    // With both flags set, 0.75 gives the width map's 2, not the level map's 3.
    LooseKnob k ({ { "midpointHackForWidth", true }, { "midpointHackForLevel", true } });
    EXPECT_DOUBLE_EQ (k.knob.proportionOfLengthToValue (0.75), 2.0);

    // With only the level flag, 0.75 gives 3 and 5 sits at the very top.
    LooseKnob level ({ { "midpointHackForLevel", true } });
    EXPECT_DOUBLE_EQ (level.knob.proportionOfLengthToValue (0.75), 3.0);
    EXPECT_DOUBLE_EQ (level.knob.valueToProportionOfLength (5.0), 1.0);
}

TEST (XciKnobPanoWranglerTest, storeValuesSetTheKnobAndUnusualOnesAreLogged)
{
    qvf::test::ScopedTemporaryHome home;

    // The knob follows a store property of its own.
    auto built = qvf::test::buildProductWidget<XciKnobPanoWrangler> ("PanoWranglerKnob", { 0, 0, 90, 90 }, { { "db", true } },
                                                                     [] (qvf::test::WidgetContext&, qvf::UiDefinition& definition)
                                                                     { definition.getAttributes().getOrCreateChildWithName ("value", nullptr).setProperty ("binding", "/current/knob[value]", nullptr); });
    auto& knob = *built;

    // The widget's store has a home of its own, where the log goes.
    const auto logFile = qvf::getUserDataFolder().getChildFile (qvf::PluginLogs::logFileName);
    // The log file exists before the first row, so each row can compare its size before and after.
    ASSERT_TRUE (logFile.create());
    qvf::PluginLogs::deleteInstance();
    // A range of 0 to 2 holds every value the rows expect, −6 dB being about 0.501.
    knob.setRange (0.0, 2.0, 0.0);
    juce::Value stored;
    // stored is bound to the knob's store property, so assigning to it writes the store.
    ASSERT_TRUE (knob.getDefinition().getBoundValue ("value", stored));

    const struct
    {
        juce::var stored;
        double expected;
        bool logged;
    } rows[] = {
        { 0.5, 0.5, false },
        { "0.25", 0.25, false },                          // a plain number as text
        { "-6 dB", std::pow (10.0, -6.0 / 20.0), false }, // through the slider's text conversion
        { std::nan (""), -1.0, true },
        { std::numeric_limits<double>::infinity(), -1.0, true },
        { "nan", -1.0, true }, // converts to NaN
    };

    for (const auto& row : rows)
    {
        // Reset without notification each time, so a logged row that leaves the knob alone is seen
        // still at 1.5.
        knob.setValue (1.5, juce::dontSendNotification);
        const auto sizeBefore = logFile.getSize();
        stored = row.stored;

        EXPECT_NEAR (knob.getValue(), row.logged ? 1.5 : row.expected, 1.0e-6) << row.stored.toString();
        EXPECT_EQ (logFile.getSize() > sizeBefore, row.logged) << row.stored.toString();
    }

    EXPECT_TRUE (logFile.loadFileAsString().contains ("operator()"));
    EXPECT_TRUE (logFile.loadFileAsString().contains (" DEBUG: unusual value for slider"));
    qvf::PluginLogs::deleteInstance();
}

TEST (XciKnobPanoWranglerTest, anUnusableRangeOrSkewLeavesTheSliderAsItWas)
{
    LooseKnob k;
    auto value = k.knob.getDefinition().getAttributes().getOrCreateChildWithName ("value", nullptr);

    const struct
    {
        double min, max, skew;
    } rows[] = {
        { 0.0, 0.0, 1.0 },
        { 2.0, 1.0, 1.0 },
        { 0.0, 1.0, 0.0 },
        { 0.0, 1.0, -2.0 },
        { 0.0, std::nan (""), std::nan ("") },
    };

    for (const auto& row : rows)
    {
        // Every row starts from −4 to 4 with skew 0.5, which a rejected row must leave in place.
        k.knob.setRange (-4.0, 4.0, 0.0);
        k.knob.setSkewFactor (0.5);
        value.setProperty ("min", row.min, nullptr).setProperty ("max", row.max, nullptr).setProperty ("skew", row.skew, nullptr);
        k.knob.configure();

        // Comparisons with NaN are false, so the last row counts as unusable for both range and
        // skew.
        const auto rangeUsable = row.max > row.min;
        EXPECT_EQ (k.knob.getMinimum(), rangeUsable ? row.min : -4.0);
        EXPECT_EQ (k.knob.getMaximum(), rangeUsable ? row.max : 4.0);
        EXPECT_EQ (k.knob.getSkewFactor(), row.skew > 0.0 ? row.skew : 0.5);
        // Whatever a row does, the current value still maps to a finite proportion.
        EXPECT_TRUE (std::isfinite (k.knob.valueToProportionOfLength (k.knob.getValue())));
    }
}

TEST (XciKnobPanoWranglerTest, aKnobWithoutParameterOrBindingStillTurnsAndStartsNoGesture)
{
    LooseKnob k;
    k.knob.setValue (0.0, juce::dontSendNotification);
    k.knob.startedDragging();
    // With no parameter and no binding, the drag has nothing to report, yet the value still moves
    // to 3.
    k.knob.setValue (3.0, juce::sendNotificationSync);
    k.knob.stoppedDragging();
    EXPECT_EQ (k.knob.getValue(), 3.0);
}

TEST_F (ProductKnob, aParameterIndexOutsideTheHostParametersStartsNoGesture)
{
    auto knob = build ("PAN");
    auto valueNode = findElement (processor.store.getDefinitionTree(), "PAN").getChildWithName ("attributes").getChildWithName ("value");
    // Moves PAN's parameter index to 7, past the three host parameters checked below.
    valueNode.setProperty ("param_id", 7, nullptr);

    knob->startedDragging();
    knob->stoppedDragging();
    EXPECT_FALSE (host.events.contains ("begin 7"));
    // Starting and stopping a drag must reach the host not at all.
    EXPECT_TRUE (host.events.isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (processor.automationStatus.isInGesture (i));
}

TEST_F (ProductKnob, atItsDefaultTheKnobsPointerStandsStraightUpInWhite)
{
    auto knob = build ("PAN");
    const auto image = renderComponent (*knob);

    // Knob square 64 at (13, 13); the pointer runs from the centre (45, 45) up 0.21 * 64 units.
    EXPECT_EQ (pixelAt (image, 45, 35), juce::Colours::white);
    EXPECT_EQ (pixelAt (image, 45, 40), juce::Colours::white);
    // x 52 is 7 units right of the pointer's line, so it is off the pointer.
    EXPECT_NE (pixelAt (image, 52, 35), juce::Colours::white);
    // The cap in the knob colour beside the pointer.
    EXPECT_TRUE (qvf::test::coloursMatch (pixelAt (image, 40, 45), juce::Colours::steelblue, 3));
}
} // namespace

// Closes the warning block opened at the top of the file.
JUCE_END_IGNORE_WARNINGS_GCC_LIKE
