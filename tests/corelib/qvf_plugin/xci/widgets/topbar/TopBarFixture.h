#pragma once

#include "corelib/qvf_plugin/common/BuiltWidget.h"
#include "corelib/qvf_plugin/interthread/RecordingProcessor.h"
#include "corelib/qvf_plugin/presets/PresetTargetFixture.h"

#include "qvf_core/DesktopOpener.h"
#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/interthread/Msg.h"
#include "qvf_plugin/xci/widgets/topbar/ConfigurationTargetMenuView.h"

#include "support/MessageLoop.h"
#include "support/PlainEditor.h"
#include "support/PopupMenuAccess.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <vector>

namespace qvf::test
{
/** What the tests of both top bars share: a bar of the given type built in an editor on the
    preset target of a temporary home, a router that records save requests, a desktop opener that
    records what it would open, and mouse presses on items. Message thread. */
class TopBarFixture : public PresetTargetFixture<PluginPresetConfigurationTarget>
{
protected:
    explicit TopBarFixture (const juce::String& typeName)
        : barType (typeName)
    {
        config.routerProxy = &proxy;
        config.store = &store;
        config.configurationTargets = &targets;
        handlers.addHandlerById (MessageIds::savePreset, "save requests", [this] (const Msg& m)
                                 { saveRequests.add (m.value.toString()); });
        DesktopOpener::setLauncherForTests ([this] (const juce::StringArray& arguments)
                                            {
            launches.push_back (arguments);
            return true; });
    }

    ~TopBarFixture() override
    {
        PopupMenuAccess::dismissAll();
        DesktopOpener::setLauncherForTests ({});
    }

    /** Builds the bar as the editor does, from a definition holding just its element: at the
        editor's top, the editor made as wide as the bar (a bar spans its editor). The caller drops
        any bar it built before. */
    template <typename Bar>
    BuiltWidget<Bar> buildBar (int width, int height)
    {
        auto definition = store.getDefinitionTree();
        definition.removeAllChildren (nullptr);
        UiDefinition (definition, "bar", barType, 0.0f, 0.0f, (float) width, (float) height);
        editor.setSize (width, editor.getHeight());
        return BuiltWidget<Bar> (std::make_unique<BuiltWidgets> (store, config, editor), "bar");
    }

    /** Puts the editor with its bar in a window at a known place, for the tests that use menus
        or the pointer. */
    void showOnDesktop()
    {
        editor.addToDesktop (0);
        editor.setTopLeftPosition (40, 40);
        editor.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this]
                                { return editor.isShowing() && editor.getPeer() != nullptr; }));
    }

    static void press (juce::Component& c, juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseDown (makeMouseEvent (c, centre, centre, 1, modifiers));
    }

    static void release (juce::Component& c)
    {
        const auto centre = c.getLocalBounds().getCentre().toFloat();
        c.mouseUp (makeMouseEvent (c, centre, centre));
    }

    /** The pointer entering (true) or leaving an item, as its window would report it. */
    static void hover (juce::Component& c, bool entering)
    {
        const auto event = makeMouseEvent (c, { 2.0f, 2.0f });

        if (entering)
            c.mouseEnter (event);
        else
            c.mouseExit (event);
    }

    static void click (juce::Component& c)
    {
        press (c);
        release (c);
    }

    /** Saves empty presets with these names into the user root. */
    void savePresets (std::initializer_list<const char*> names)
    {
        for (auto name : names)
            ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild (juce::String (name) + ".preset")).wasOk());
    }

    /** Where the menu view's latest build shows the preset of that name; -1 when it does not. */
    static int presetIndex (const ConfigurationTargetMenuView& view, const juce::String& name)
    {
        const auto& shown = view.getItemPresets();

        for (int i = 0; i < shown.size(); ++i)
            if (shown[i]->getName() == name)
                return i;

        return -1;
    }

    juce::String currentFile() const
    {
        return target->getCurrentFile() != nullptr ? target->getCurrentFile()->getName() : juce::String ("none");
    }

    /** How many pixels inside the area differ between two renderings of a bar. Rendered with a
        long name and with none, a bar differs inside an arrow's rectangle only where the name's
        letters reach into it. */
    static int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++count;

        return count;
    }

    /** A preset name longer than either bar's name field at any width tried. */
    static juce::String longName() { return juce::String::repeatedString ("Wide Stereo Pad ", 12).trim(); }

    /** A folder whose name a shell would run, quotes included. */
    juce::File hostileFolder() const { return home.getRoot().getChildFile ("$(touch pwned) 'single' \"double\""); }

    MessageRouterProxy proxy { router };
    AutoMessageHandler<MessageRouter> handlers { router };
    juce::StringArray saveRequests;
    std::vector<juce::StringArray> launches;
    const juce::String barType;
    ObjConfig config;
    RecordingProcessor processor;
    PlainEditor editor { processor };
};
} // namespace qvf::test
