#pragma once

#include "qvf_core/PlatformFolders.h"
#include "qvf_plugin/common/VeltranePluginEditor.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include "corelib/qvf_plugin/common/BuiltWidgets.h"
#include "corelib/qvf_plugin/common/ProcessorTestSupport.h"
#include "qvf_core/LogMessage.h"
#include "support/MessageLoop.h"
#include "support/PendingErrors.h"

#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

namespace qvf::test
{
/** A widget context without an editor: a store in a temporary home, a router and its proxy. */
struct WidgetContext
{
    explicit WidgetContext (FunctionInitialiser::Function definition = [] (Store&) {})
        : harness (std::move (definition))
    {
        config.label = "ObjConfig";
        config.routerProxy = &proxy;
        config.store = harness.store.get();
    }

    /** Appends a top-level element of the given type to the definition; returns it. */
    juce::ValueTree defineElement (const juce::String& name, const juce::String& type)
    {
        return UiDefinition (harness.store->getDefinitionTree(), name, type).getElement();
    }

    /** As above, with its "gui" bounds. */
    juce::ValueTree defineElement (const juce::String& name, const juce::String& type, juce::Rectangle<float> bounds)
    {
        return UiDefinition (harness.store->getDefinitionTree(), name, type, bounds.getX(), bounds.getY(),
                             bounds.getWidth(), bounds.getHeight())
            .getElement();
    }

    /** As above, with these "gui" settings too. */
    juce::ValueTree defineElement (const juce::String& name, const juce::String& type, juce::Rectangle<float> bounds,
                                   std::initializer_list<std::pair<juce::Identifier, juce::var>> gui)
    {
        auto element = defineElement (name, type, bounds);

        for (const auto& [property, value] : gui)
            element.getChildWithName (DefinitionIds::gui).setProperty (property, value, nullptr);

        return element;
    }

    /** The store's root, from which bound attributes' paths resolve. */
    juce::ValueTree root() const { return harness.store->getRoot(); }

    /** The context of a new top-level element of the given type. */
    ObjConfig makeElementConfig (const juce::String& name, const juce::String& type)
    {
        return elementConfig (defineElement (name, type), name);
    }

    /** The context the builder gives the widget of a defined element at the given path: for a
        widget a test makes by hand. */
    ObjConfig elementConfig (const juce::ValueTree& element, const juce::String& path) const
    {
        auto widgetConfig = config;
        widgetConfig.element = element;
        widgetConfig.path = path;
        return widgetConfig;
    }

    /** Builds every element defined so far as the editor does, under a parent of the given bounds. */
    std::unique_ptr<BuiltWidgets> build (juce::Rectangle<int> parentBounds = { 0, 0, 400, 400 })
    {
        return std::make_unique<BuiltWidgets> (*harness.store, config, parentBounds);
    }

    void send (const juce::String& name, const juce::var& value = {})
    {
        proxy.sendMessage (Msg (router.getMessageId (name), value));
    }

    /** Counts deliveries of the named message from now on. */
    struct Counter : QvfMessageHandler
    {
        Counter (MessageRouter& r, const juce::String& name) : router (r) { router.addHandler (router.getMessageId (name), this); }
        ~Counter() override { router.removeHandler (this); }
        void handleMessage (const Msg&) override { ++count; }
        MessageRouter& router;
        int count = 0;
    };

    juce::ValueTree settings() const { return harness.store->getGlobalConfig().getConfigTree(); }

    StoreHarness harness;
    MessageRouter router;
    MessageRouterProxy proxy { router };
    ObjConfig config;
};

/** A plain widget for definitions: a component with nothing of its own. */
class TestBoxWidget : public XmlComponentInterface,
                      public juce::Component
{
public:
    static constexpr const char* typeName = "test_box";

    explicit TestBoxWidget (ObjConfig& context) : XmlComponentInterface (context) {}
    juce::Component* getComponent() override { return this; }
    void configure() override {}
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    static void registerType() { registerXmlComponentType (typeName, makeXmlComponent<TestBoxWidget>); }
};

/** A test definition without host parameters: a box the tour can frame ("box", component id "box") and a tour that
    describes it; optionally the about window, hidden, over the whole editor. */
inline void defineTestEditor (Store& store, bool withAboutWindow = false)
{
    UiDefinition box (store.getDefinitionTree(), "box", TestBoxWidget::typeName, 40.0f, 300.0f, 100.0f, 60.0f);
    box.getGui().setProperty ("component_id", "box", nullptr);

    if (withAboutWindow)
    {
        UiDefinition about (store.getDefinitionTree(), "about", "about_window", "0, 0, parent.width, parent.height");
        about.getGui().setProperty ("text", "A test product", nullptr);
        about.hide();
    }

    juce::ValueTree step ("step");
    step.setProperty (PluginTour::actionProperty, "describe", nullptr);
    step.setProperty (PluginTour::componentIdProperty, "box", nullptr);
    step.setProperty (PluginTour::headingProperty, "The box", nullptr);
    step.setProperty (PluginTour::textProperty, "It holds/two lines", nullptr);
    store.getRoot().getOrCreateChildWithName (PluginTour::tourNodeType, nullptr).appendChild (step, nullptr);
}

/** An editor on the editor base that makes the calls a product editor makes: its constrainer
    (the product's limits, none, or no constrainer at all), restoreWindowSize (285, 522),
    initaliseStageTwo, and saveWindowSize from resized with the holding component kept at the
    design size, scaled to the width. */
class TestEditor : public VeltranePluginEditor
{
public:
    enum class Limits
    {
        product,
        unlimited,
        noConstrainer
    };

    static constexpr int designWidth = 285;
    static constexpr int designHeight = 522;

    explicit TestEditor (VeltraneProcessor& processorToUse, Limits limits = Limits::product)
        : VeltranePluginEditor (processorToUse, limits == Limits::noConstrainer ? nullptr : &constrainer)
    {
        if (limits == Limits::product)
        {
            constrainer.setFixedAspectRatio ((double) designWidth / designHeight);
            constrainer.setSizeLimits (designWidth * 3 / 4, designHeight * 3 / 4, designWidth * 3 / 2,
                                       std::numeric_limits<int>::max());
        }

        restoreWindowSize (designWidth, designHeight);
        initaliseStageTwo();
    }

    void resized() override
    {
        VeltranePluginEditor::resized();
        saveWindowSize (getVeltraneProcessor().store, getWidth(), getHeight());

        auto& holding = getHoldingComponent();
        holding.setBounds (holding.getX(), holding.getY(), designWidth, designHeight);
        holding.setTransform (juce::AffineTransform::scale ((float) getWidth() / (float) designWidth));
    }

    juce::ComponentBoundsConstrainer constrainer;
};

/** A processor for editor tests, built inside a temporary home (so the settings start empty),
    with the test definition. Settings may be preset before the editor opens. */
struct EditorFixture
{
    explicit EditorFixture (bool withAboutWindow = false)
    {
        TestBoxWidget::registerType();
        TestProcessor::Options options;
        options.definition = [withAboutWindow] (Store& s)
        { defineTestEditor (s, withAboutWindow); };
        processor.emplace (log, appliedMarks, options);
        takePendingErrors();
    }

    ~EditorFixture()
    {
        editor.reset();
        processor.reset();
    }

    TestEditor& open (TestEditor::Limits limits = TestEditor::Limits::product)
    {
        editor.reset();
        editor = std::make_unique<TestEditor> (*processor, limits);
        return *editor;
    }

    void close() { editor.reset(); }

    juce::ValueTree settings() { return processor->store.getGlobalConfig().getConfigTree(); }

    void send (const juce::String& name, const juce::var& value = {})
    {
        processor->router.sendMessage (Msg (processor->router.getMessageId (name), value));
    }

    /** The time stamp the crash-log scan writes. */
    static juce::File scanStamp() { return getUserDataFolder().getChildFile (crashScanTimeStampFileName); }

    ScopedTemporaryHome home;
    EventLog log;
    std::vector<juce::String> appliedMarks;
    std::optional<TestProcessor> processor;
    std::unique_ptr<TestEditor> editor;
};
} // namespace qvf::test
