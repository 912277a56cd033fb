/*
 * Checks the product's built-in UI definition as a store holds it: the order and types of the
 * top-level elements, each element's place and component ID, the elements placed by a bounds
 * string, the three knobs' host parameter bindings and records, the input-routing attributes with
 * the defaults the store writes for them, and that two stores never share a tree. Each test makes
 * a fresh ProductStore, which builds a store on a new definition, then reads elements by their
 * slash-joined path as walkDefinitionTree gives it, and reads bound values from the store's root.
 */
#include "panowrangler/plugin/PanoWranglerDefinition.h"

#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/PluginParameterDatabase.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/store/WalkDefinitionTree.h"

#include "support/ScopedTemporaryHome.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
namespace ids = qvf::DefinitionIds;

/** A store built the way the processor base builds it, on the product definition. */
struct ProductStore
{
    // The store takes ownership of the definition it is handed; whatever it queues for the audio
    // thread waits in toAudioThread until something runs it.
    ProductStore() : store (std::make_unique<PanoWranglerDefinition>(), toAudioThread) {}
    // Members are destroyed only after this body, so the queued calls run while the store they may
    // touch still exists.
    ~ProductStore() { toAudioThread.runPending(); }

    // A juce::ValueTree is a shared handle, so an edit made through this return value reaches the
    // store's own tree.
    juce::ValueTree definition() const { return store.getDefinitionTree(); }

    /** Every element by its path of names ("plugin/STEREO ADJUST/WIDTH"). */
    std::map<juce::String, juce::ValueTree> elements() const
    {
        // The map is rebuilt on every call, so it always reflects edits made since the last one.
        std::map<juce::String, juce::ValueTree> found;
        // The first callback receives each element with its path; the second does nothing here.
        qvf::walkDefinitionTree (
            definition(),
            [&] (const juce::String& path, juce::ValueTree& element)
            { found[path] = element; },
            [] (const juce::String&, juce::ValueTree&) {});
        return found;
    }

    // An unknown path gives an invalid tree, which the callers test with isValid.
    juce::ValueTree element (const juce::String& path) const
    {
        const auto all = elements();
        const auto it = all.find (path);
        return it != all.end() ? it->second : juce::ValueTree();
    }

    juce::var valueAt (const juce::String& path) const
    {
        // The location splits a binding path such as "/current/params/0/value[value]" into the
        // node to find under the store's root and the property named in brackets.
        const qvf::ValueTreeLocation location (path, store.getRoot());
        return location.find().getProperty (location.getPropertyName());
    }

    // Members are constructed in declaration order: the temporary home exists before the store is
    // built, and the queue exists before the store's constructor receives it.
    qvf::test::ScopedTemporaryHome home;
    qvf::LockFreeCallQueue toAudioThread { 16384 };
    qvf::Store store;
};

// A missing property converts to 0, so an element placed by a bounds string reads as an empty
// rectangle at the origin.
juce::Rectangle<double> definedBoundsOf (const juce::ValueTree& element)
{
    const auto gui = element.getChildWithName (ids::gui);
    return { gui[ids::x], gui[ids::y], gui[ids::w], gui[ids::h] };
}

TEST (PanoWranglerDefinition, topLevelElementsComeInOrderWithTheirTypes)
{
    ProductStore product;
    juce::StringArray written;

    // Iterating a ValueTree visits only its direct children, in stored order, so this lists just
    // the top level.
    for (const auto& element : product.definition())
        written.add (element[ids::name].toString() + ":" + element[ids::type].toString());

    EXPECT_EQ (written.joinIntoString (", "),
               "TOPLINE:PanoWranglerTopBar, BOTTOMLINE:PanoWranglerMiniBottomBar, plugin:PanoWranglerBackground, "
               "Preset Save Dialog:preset_saver, Main Preset Manager:configuration_manager_view, "
               "About Window:about_window");
}

TEST (PanoWranglerDefinition, elementsTileTheDesignArea)
{
    ProductStore product;

    // Each case gives an element's path, its expected type and its rectangle in the parent's
    // coordinates.
    const struct
    {
        const char* path;
        const char* type;
        juce::Rectangle<double> place;
    } cases[] = {
        { "TOPLINE", "PanoWranglerTopBar", { 0, 0, 285, 46 } },
        { "plugin", "PanoWranglerBackground", { 0, 46, 285, 430 } },
        { "BOTTOMLINE", "PanoWranglerMiniBottomBar", { 0, 476, 285, 46 } },
        { "plugin/METER", "pano_wrangler_display", { 0, 0, 285, 285 } },
        { "plugin/STEREO ADJUST", "panel", { 0, 285, 285, 145 } },
        { "plugin/STEREO ADJUST/PAN", "PanoWranglerKnob", { 5, 40, 90, 90 } },
        { "plugin/STEREO ADJUST/WIDTH", "PanoWranglerKnob", { 97, 40, 90, 90 } },
        { "plugin/STEREO ADJUST/ROTATION", "PanoWranglerKnob", { 190, 40, 90, 90 } },
        { "plugin/METER/Goniometer", "PanoWranglerGoniometer", { 50, 80, 185, 100 } },
        { "plugin/METER/Input", "PanoWranglerMeter", { 15, 20, 30, 225 } },
        { "plugin/METER/Output", "PanoWranglerMeter", { 240, 20, 30, 225 } },
        { "plugin/METER/Phasemeter", "phasemeter", { 50, 234, 185, 10 } },
        { "plugin/INPUT ROUTING", "pwpanel", { 0, 285, 0, 145 } }, // zero width: built, never seen
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto element = product.element (c.path);
        ASSERT_TRUE (element.isValid());
        EXPECT_EQ (element[ids::type].toString(), c.type);
        EXPECT_EQ (definedBoundsOf (element), c.place);
        // The component ID must equal the element's own name, not its full path.
        EXPECT_EQ (element.getChildWithName (ids::gui)[ids::componentId].toString(), element[ids::name].toString());
    }

    // The 17 elements found at all depths are the 13 listed here plus the 4 placed by bounds
    // strings in the next test.
    EXPECT_EQ (product.elements().size(), 17u);
}

TEST (PanoWranglerDefinition, elementsPlacedByBoundsCarryNoRectangle)
{
    ProductStore product;

    const struct
    {
        const char* path;
        const char* bounds;
        bool hidden;
    } cases[] = {
        { "plugin/INPUT ROUTING/Input Routing", "0, 0, parent.width, parent.height", false },
        { "Preset Save Dialog", "0, 0, 0, 0", false },
        { "Main Preset Manager", "0, 0, parent.width, parent.height", true },
        { "About Window", "0, 0, parent.width, parent.height", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto gui = product.element (c.path).getChildWithName (ids::gui);
        EXPECT_EQ (gui[ids::bounds].toString(), c.bounds);
        // An element placed by a bounds string must have no x or w property, since definedBoundsOf
        // would read those as 0.
        EXPECT_FALSE (gui.hasProperty (ids::x) || gui.hasProperty (ids::w));

        // Hidden elements store visible as false; shown ones leave visible unset rather than
        // writing true.
        if (c.hidden)
            EXPECT_TRUE (gui.hasProperty (ids::visible) && ! (bool) gui[ids::visible]);
        else
            EXPECT_FALSE (gui.hasProperty (ids::visible));
    }

    const auto aboutGui = product.element ("About Window").getChildWithName (ids::gui);
    EXPECT_EQ (aboutGui["text"].toString(), PanoWranglerDefinition::aboutText);
    // Checking the start as well means a changed constant still fails, not only a mismatch between
    // tree and constant.
    EXPECT_TRUE (aboutGui["text"].toString().startsWith ("PanoWrangler Keystone"));
}

// For each knob, the single value attribute must be bound to /current/params/<index>/value[value]
// and carry that index as paramId. The database record of that index must give the same name,
// range and default with a skew of 1; for ROTATION the index is 1, giving
// "/current/params/1/value[value]".
TEST (PanoWranglerDefinition, knobsCarryTheHostParametersByIndex)
{
    ProductStore product;

    const struct
    {
        const char* knob;
        int index;
        const char* name;
        double minimum, maximum, defaultValue;
        juce::uint32 colour;
    } cases[] = {
        // Indices follow the host's numbering, not the order of the knobs or of definition.
        { "WIDTH", 0, "Stereo Width", 0, 3, 1, 0xff46a3b4 },
        { "PAN", 2, "Stereo Pan", -1, 1, 0, 0xff4682b4 },
        { "ROTATION", 1, "Stereo Rotation", -1, 1, 0, 0xff4682b4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.knob);
        const auto knob = product.element (juce::String ("plugin/STEREO ADJUST/") + c.knob);
        const auto value = knob.getChildWithName (ids::attributes).getChildWithName ("value");
        const auto path = "/current/params/" + juce::String (c.index) + "/value[value]";

        EXPECT_EQ (knob.getChildWithName (ids::attributes).getNumChildren(), 1);
        EXPECT_EQ (value[ids::binding].toString(), path);
        EXPECT_EQ ((int) value[ids::paramId], c.index);
        EXPECT_EQ ((double) value[ids::min], c.minimum);
        EXPECT_EQ ((double) value[ids::max], c.maximum);
        EXPECT_EQ ((double) value[ids::defaultValue], c.defaultValue);
        EXPECT_EQ ((double) value[ids::skew], 1.0);

        // A null result would mean the store holds no parameter record for that host index.
        const auto* info = qvf::PluginParameterDatabase::getParameterInfo (product.store, c.index);
        ASSERT_NE (info, nullptr);
        EXPECT_EQ (info->index, c.index);
        EXPECT_EQ (info->name, c.name);
        EXPECT_TRUE (info->suffix.isEmpty());
        // The records hold floats, so the expected doubles are narrowed first; -1, 0, 1 and 3 are
        // exact in float.
        EXPECT_EQ (info->minimum, (float) c.minimum);
        EXPECT_EQ (info->maximum, (float) c.maximum);
        EXPECT_EQ (info->defaultValue, (float) c.defaultValue);
        EXPECT_EQ (info->skew, 1.0f);

        // The store starts every parameter at its default.
        EXPECT_EQ ((double) product.valueAt (path), c.defaultValue);

        const auto gui = knob.getChildWithName (ids::gui);
        // The colour is stored as an int; casting through int to uint32 keeps its bit pattern, so
        // it compares with the listed hexadecimal values.
        EXPECT_EQ ((juce::uint32) (int) gui["colour"], c.colour);
        EXPECT_EQ (gui["label"].toString(), c.knob);
    }

    // Defined width, pan, rotation: their records come in that order.
    juce::StringArray infoOrder;

    // Each parameter_info child is named by its host index, while the children keep the order of
    // definition.
    for (const auto& child : product.store.getRoot().getChildWithName ("parameter_info"))
        infoOrder.add (child.getType().toString() + "=" + child["name_debug"].toString());

    EXPECT_EQ (infoOrder.joinIntoString (","), "0=Stereo Width,2=Stereo Pan,1=Stereo Rotation");
}

TEST (PanoWranglerDefinition, inputRoutingIsBoundToTheLiveStateWithItsDefaults)
{
    ProductStore product;
    const auto attributes = product.element ("plugin/INPUT ROUTING/Input Routing").getChildWithName (ids::attributes);

    const struct
    {
        const char* attribute;
        juce::var defaultValue;
    } cases[] = {
        { "channel_l_on", true },
        { "channel_r_on", true },
        { "channel_l_phase", false },
        { "channel_r_phase", false },
        { "channel_input_routing", 0 },
        { "enabled", true },
    };

    // Checking the count first keeps getChild(i) in range and makes the attributes match the
    // listed order one for one.
    ASSERT_EQ (attributes.getNumChildren(), (int) std::size (cases));

    for (int i = 0; i < (int) std::size (cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.attribute);
        const auto attribute = attributes.getChild (i);
        // For example, channel_l_on is bound to "/current/other/input_routing[channel_l_on]".
        const auto path = juce::String ("/current/other/input_routing[") + c.attribute + "]";

        EXPECT_EQ (attribute.getType().toString(), c.attribute);
        EXPECT_EQ (attribute[ids::binding].toString(), path);
        // These are store-only settings, not host parameters, so they carry no paramId.
        EXPECT_FALSE (attribute.hasProperty (ids::paramId));

        // Written into the store with its type: a switch stays a bool, the mode an int.
        const auto stored = product.valueAt (path);
        // Equality alone would not reveal the stored type, so the isBool and isInt results are
        // compared as well.
        EXPECT_EQ (stored, c.defaultValue);
        EXPECT_EQ (stored.isBool(), c.defaultValue.isBool());
        EXPECT_EQ (stored.isInt(), c.defaultValue.isInt());
    }
}

TEST (PanoWranglerDefinition, eachStoreGetsItsOwnTree)
{
    ProductStore first, second;

    EXPECT_TRUE (first.definition().isEquivalentTo (second.definition()));
    // isEquivalentTo compares content while != compares node identity: the two trees are equal but
    // separate.
    EXPECT_NE (first.definition(), second.definition());

    // Changing a label in the first store must leave the second store's label at WIDTH, which
    // shows no node is shared.
    first.element ("plugin/STEREO ADJUST/WIDTH").getChildWithName (ids::gui).setProperty ("label", "changed", nullptr);
    EXPECT_EQ (second.element ("plugin/STEREO ADJUST/WIDTH").getChildWithName (ids::gui)["label"].toString(), "WIDTH");
}
} // namespace
