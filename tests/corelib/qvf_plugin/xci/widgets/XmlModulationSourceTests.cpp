// The modulation source widget and the ring label: the source's messages on click, hover and drag,
// its silent switch-off by other sources, a real drag and drop onto a ring label inside a
// drag-and-drop container, the label's clear message after drops, the label and caption
// background drawing, and a source that goes before the editor.

#include "corelib/qvf_plugin/common/BuiltWidget.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/xci/widgets/LabelBackground.h"
#include "qvf_plugin/xci/widgets/ModRingLabel.h"
#include "qvf_plugin/xci/widgets/XmlModulationSource.h"
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/PinnedColourScheme.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using ::qvf::qvf::LabelBackground;
using ::qvf::qvf::ModRingLabel;
using ::qvf::qvf::XmlModulationSource;
using ::qvf::qvf::XmlSliderQV;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XmlModulationSourceTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
/** Every "notify/modchan" text, in order. */
struct ChannelRecorder : QvfMessageHandler
{
    explicit ChannelRecorder (MessageRouter& r) : router (r)
    {
        router.addHandler (router.getMessageId (MessageNames::modulationChannel), this);
    }

    ~ChannelRecorder() override { router.removeHandler (this); }
    void handleMessage (const Msg& message) override { texts.add (message.value.toString()); }

    MessageRouter& router;
    juce::StringArray texts;
};

/** Modulation sources and XML sliders, each built from a definition of its own, all on the router
    of one context, as an editor's widgets share its router. */
struct Editorless
{
    BuiltWidget<XmlComponentInterface> make (const juce::String& name, const juce::String& type, juce::Rectangle<float> bounds,
                                             const std::function<void (UiDefinition&)>& define = {})
    {
        auto own = std::make_unique<WidgetContext>();
        own->config.routerProxy = &context.proxy;
        UiDefinition definition (own->defineElement (name, type, bounds));

        if (define)
            define (definition);

        return { std::move (own), name };
    }

    XmlModulationSource& source (const juce::String& name)
    {
        widgets.push_back (make (name, XmlModulationSource::typeName, { 0.0f, 0.0f, 40.0f, 20.0f }));
        return dynamic_cast<XmlModulationSource&> (*widgets.back());
    }

    /** A knob with one ring (channel 0), its source bound to "/current/mod[source]". */
    XmlSliderQV& ringedSlider()
    {
        widgets.push_back (make ("Knob", XmlSliderQV::typeName, { 0.0f, 0.0f, 80.0f, 100.0f }, [] (UiDefinition& definition)
                                 {
            PluginParameterDatabase::defineBinding (definition, XmlSliderQV::modSourceParamId (0), "/current/mod[source]", juce::String());
            auto range = definition.getAttributes().getOrCreateChildWithName (XmlSliderQV::valueAttribute, nullptr);
            range.setProperty ("max", 1.0, nullptr);
            range.setProperty ("skew", 1.0, nullptr); }));
        sliderContext = &widgets.back().getContext();
        return dynamic_cast<XmlSliderQV&> (*widgets.back());
    }

    juce::var storedSource()
    {
        return ValueTreeLocation ("/current/mod", sliderContext->harness.store->getRoot()).resolve().getProperty ("source");
    }

    PinnedColourScheme scheme;
    WidgetContext context;
    ChannelRecorder recorder { context.router };
    std::vector<BuiltWidget<XmlComponentInterface>> widgets;
    WidgetContext* sliderContext = nullptr;
};

/** A top-level window that is the drag-and-drop container, as the editor is. */
struct DragHost : juce::Component,
                  juce::DragAndDropContainer
{
    DragHost()
    {
        setBounds (100, 100, 200, 120);
        addToDesktop (0);
        setVisible (true);
    }

    ~DragHost() override { removeFromDesktop(); }

    /** A mouse event through the window, as the platform delivers it. */
    void mouse (juce::Point<float> position, bool buttonDown)
    {
        getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                     buttonDown ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                     juce::Time::currentTimeMillis());
    }
};
} // namespace

TEST (XmlModulationSourceTest, theSourceTakesItsNameAndColourFromTheElement)
{
    Editorless editor;
    struct Case
    {
        const char* name;
        juce::uint32 colour;
    };

    for (const auto& c : { Case { "OPEN", 0xffff0000 }, Case { "VEL", 0xffffa500 }, Case { "LFO3", 0xff555555 } })
    {
        auto& source = editor.source (c.name);
        EXPECT_EQ (source.getButton().label, c.name);
        EXPECT_EQ (source.getButton().colour, juce::Colour (c.colour)) << c.name;
        EXPECT_EQ (source.getComponent(), &source.getButton());
        EXPECT_FALSE (source.getButton().getToggleState());
    }
}

TEST (XmlModulationSourceTest, clicksAndHoversAnnounceTheSourceAndOtherSourcesTurnOffSilently)
{
    Editorless editor;
    auto& lfo = editor.source ("LFO1");
    auto& vel = editor.source ("VEL");
    auto& slider = editor.ringedSlider();

    const auto click = [] (XmlModulationSource& source)
    {
        const bool before = source.getButton().getToggleState();
        clickAndWait (source.getButton());
        ASSERT_TRUE (pumpUntil ([&]
                                { return source.getButton().getToggleState() != before; }));
    };

    vel.getButton().setToggleState (true, juce::dontSendNotification);
    click (lfo);
    EXPECT_EQ (editor.recorder.texts, juce::StringArray { "sLFO1" });
    EXPECT_TRUE (lfo.getButton().getToggleState());
    EXPECT_FALSE (vel.getButton().getToggleState()) << "another source's announcement turns it off";
    EXPECT_TRUE (slider.getRingLabel (0)->isVisible());

    // Hovering VEL announces it and turns LFO1 off, while the slider keeps LFO1 pending.
    vel.mouseEnter (makeMouseEvent (vel.getButton(), { 5.0f, 5.0f }));
    vel.mouseExit (makeMouseEvent (vel.getButton(), { 5.0f, 5.0f }));
    EXPECT_EQ (editor.recorder.texts, (juce::StringArray { "sLFO1", "hVEL", "dVEL" }));
    EXPECT_FALSE (lfo.getButton().getToggleState());
    EXPECT_EQ (slider.getPendingSource(), "LFO1");

    click (lfo);
    click (lfo);
    EXPECT_EQ (editor.recorder.texts.joinIntoString (","), "sLFO1,hVEL,dVEL,sLFO1,cLFO1");
    EXPECT_FALSE (slider.getRingLabel (0)->isVisible());

    // A message with a source's own name leaves it on.
    lfo.getButton().setToggleState (true, juce::dontSendNotification);
    editor.context.send (MessageNames::modulationChannel, "hLFO1");
    EXPECT_TRUE (lfo.getButton().getToggleState());

    // The drop's clear ("c" with no name) turns off every named source, but not an unnamed one.
    auto& unnamed = editor.source ("");
    unnamed.getButton().setToggleState (true, juce::dontSendNotification);
    editor.context.send (MessageNames::modulationChannel, "c");
    EXPECT_FALSE (lfo.getButton().getToggleState());
    EXPECT_TRUE (unnamed.getButton().getToggleState());
}

TEST (XmlModulationSourceTest, draggingASourceOntoARingLabelAssignsIt)
{
    Editorless editor;
    auto& lfo = editor.source ("LFO1");
    auto& slider = editor.ringedSlider();
    DragHost host;
    host.addAndMakeVisible (lfo.getButton());
    lfo.getButton().setBounds (0, 0, 40, 20);
    host.addAndMakeVisible (slider);
    slider.setBounds (100, 0, 80, 100);

    auto* label = slider.getRingLabel (0);
    const auto onLabel = host.getLocalPoint (label, label->getLocalBounds().getCentre()).toFloat();

    host.mouse ({ 20.0f, 10.0f }, false);
    EXPECT_EQ (editor.recorder.texts, juce::StringArray { "hLFO1" }) << "the mouse entered the source";
    host.mouse ({ 20.0f, 10.0f }, true);
    host.mouse ({ 30.0f, 12.0f }, true);
    EXPECT_EQ (editor.recorder.texts, (juce::StringArray { "hLFO1", "sLFO1" })) << "the drag start offers the source";
    EXPECT_TRUE (host.isDragAndDropActive());
    EXPECT_TRUE (label->isVisible());

    host.mouse ({ 60.0f, 30.0f }, true);
    host.mouse (onLabel, true);
    EXPECT_EQ (editor.recorder.texts, (juce::StringArray { "hLFO1", "sLFO1" })) << "a source that is on posts nothing more";

    host.mouse (onLabel, false);

    // The drop clicks the label (from the message loop), and 350 ms later the label clears.
    ASSERT_TRUE (pumpUntil ([&]
                            { return editor.recorder.texts.contains ("c"); }))
        << editor.recorder.texts.joinIntoString (",");
    EXPECT_EQ (editor.recorder.texts.joinIntoString (","), "hLFO1,sLFO1,dLFO1,c");
    EXPECT_EQ (editor.storedSource(), juce::var ("LFO1"));
    EXPECT_EQ (slider.getRing (0)->sourceName, "LFO1");
    EXPECT_FALSE (label->isVisible());
    EXPECT_FALSE (lfo.getButton().getToggleState());
    host.removeAllChildren();
}

TEST (XmlModulationSourceTest, aDragOutsideAContainerOnlyOffersTheSource)
{
    Editorless editor;
    auto& lfo = editor.source ("LFO1");
    const auto drag = makeMouseEvent (lfo.getButton(), { 25.0f, 10.0f }, { 20.0f, 10.0f });

    lfo.mouseDrag (drag);
    lfo.mouseDrag (drag);
    EXPECT_EQ (editor.recorder.texts, juce::StringArray { "sLFO1" });
    EXPECT_TRUE (lfo.getButton().getToggleState());
}

TEST (ModRingLabelTest, onlyADraggedSourceIsAcceptedAndOneClearFollowsTheLastDrop)
{
    Editorless editor;
    auto& slider = editor.ringedSlider();
    auto* label = slider.getRingLabel (0);
    juce::Component dragged;

    const auto details = [&dragged] (const juce::var& description)
    { return juce::DragAndDropTarget::SourceDetails (description, &dragged, {}); };

    EXPECT_TRUE (label->isInterestedInDragSource (details ("modchan")));

    for (const auto& other : { juce::var ("modchan2"), juce::var ("MODCHAN"), juce::var(), juce::var (1) })
        EXPECT_FALSE (label->isInterestedInDragSource (details (other))) << other.toString();

    editor.context.send (MessageNames::modulationChannel, "sVEL");
    editor.recorder.texts.clear();
    int clicks = 0;
    label->onClick = [&clicks]
    { ++clicks; };

    label->itemDropped (details ("modchan"));
    label->itemDropped (details ("modchan"));
    EXPECT_TRUE (editor.recorder.texts.isEmpty()) << "the clear waits for its timer";

    ASSERT_TRUE (pumpUntil ([&]
                            { return editor.recorder.texts.size() == 1; }));
    EXPECT_EQ (editor.recorder.texts, juce::StringArray { "c" });
    EXPECT_EQ (clicks, 2);
    EXPECT_EQ (editor.storedSource(), juce::var ("VEL"));

    // The timer stopped with its message: nothing follows.
    pumpMessages (2 * ModRingLabel::clearDelayMs);
    EXPECT_EQ (editor.recorder.texts.size(), 1);
}

TEST (ModRingLabelTest, theLabelDrawsItsSourceOnADarkFace)
{
    PinnedColourScheme scheme;
    ModRingLabel label (nullptr);
    label.setSize (60, 20);
    const juce::Colour face (ModRingLabel::faceColour);

    // Unassigned: no text, dark grey outline at alpha 0xcc until the mouse is over it.
    auto image = renderComponent (label);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 30, 10), face));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 10), face.overlaidWith (juce::Colour (0xcc555555))));

    label.setState (juce::Button::buttonOver);
    image = renderComponent (label);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 10), juce::Colour (0xff555555)));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 59, 19), juce::Colour (0xff555555)));

    // A source's name is written in its colour.
    label.sourceName = "LFO1";
    label.sourceColour = juce::Colour (0xff90ee90);
    image = renderComponent (label);
    bool written = false;

    for (int y = 5; y < 15 && ! written; ++y)
        for (int x = 15; x < 45 && ! written; ++x)
            written = coloursMatch (pixelAt (image, x, y), label.sourceColour, 30);

    EXPECT_TRUE (written);
}

TEST (LabelBackgroundTest, aRoundedBarWithOptionallySquareEnds)
{
    const juce::Colour fill (0xff302010);
    struct Case
    {
        bool left, right;
    };

    for (const auto& c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        LabelBackground background (fill, c.left, c.right);
        background.setSize (100, 20);
        const auto image = renderComponent (background);
        const auto where = juce::String ("left ") + (c.left ? "square" : "round") + ", right " + (c.right ? "square" : "round");

        EXPECT_EQ (pixelAt (image, 50, 10), fill) << where;
        EXPECT_EQ (pixelAt (image, 50, 2), juce::Colours::transparentBlack) << where;
        EXPECT_EQ (pixelAt (image, 50, 17), juce::Colours::transparentBlack) << where;
        // The rounded bar (7, 4, 86, 12) leaves its corners and the outer 7 pixels empty.
        EXPECT_EQ (pixelAt (image, 1, 10) == fill, c.left) << where;
        EXPECT_EQ (pixelAt (image, 98, 10) == fill, c.right) << where;
        EXPECT_EQ (pixelAt (image, 7, 4) == fill, c.left) << where;
        EXPECT_EQ (pixelAt (image, 92, 4) == fill, c.right) << where;
    }
}

TEST (XmlModulationSourceTest, aSourceDestroyedBeforeTheEditorIsNeverCalledAgain)
{
    Editorless editor;
    auto& lfo = editor.source ("LFO1");
    auto& vel = editor.source ("VEL");
    juce::ignoreUnused (vel);

    // The layout designer rebuilds: the first source goes while the router proxy lives on.
    editor.widgets.erase (std::find_if (editor.widgets.begin(), editor.widgets.end(),
                                        [&lfo] (const auto& widget)
                                        { return widget.get() == &lfo; }));
    editor.context.send (MessageNames::modulationChannel, "sVEL");
    editor.context.send (MessageNames::modulationChannel, "c");
    EXPECT_EQ (editor.recorder.texts.size(), 2);
}
} // namespace XmlModulationSourceTests
