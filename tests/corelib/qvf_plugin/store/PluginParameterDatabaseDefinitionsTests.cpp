// Defining host parameters and bindings in the store, and finding them again.
#include "corelib/qvf_plugin/store/StoreTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using qvf::ParameterRepresentation;
using qvf::PluginParameterDatabase;
using qvf::Store;
using qvf::UiDefinition;
using qvf::test::StoreHarness;

juce::var valueAt (const juce::ValueTree& root, const juce::String& path)
{
    // The path splits into a node path and the property name in brackets, so
    // "/current/params/0/value[value]" reads the "value" property of node "value".
    const qvf::ValueTreeLocation location (path, root);
    return location.find().getProperty (location.getPropertyName());
}

juce::ValueTree knobAttribute (const juce::ValueTree& root, int index)
{
    // The definition tree's first child is taken as the panel whose "children" hold the knobs,
    // each named "knob_<index>".
    const auto panel = root.getChildWithName ("definition").getChild (0);
    const auto knobs = panel.getChildWithName ("children");

    for (const auto& knob : knobs)
        if (knob["name"].toString() == "knob_" + juce::String (index))
            return knob.getChildWithName ("attributes").getChildWithName ("value");

    // An invalid tree means no knob has that name, which the caller catches with isValid.
    return {};
}

TEST (ParameterDefinitions, definingAParameterFilesItsRepresentationBindingAndNodes)
{
    StoreHarness harness;
    // The default harness defines the stereo parameters, as the three info children and the loop
    // over stereoParameters show.
    const auto root = harness.root();

    // Filed in definition order: width, pan, rotation.
    const auto info = root.getChildWithName ("parameter_info");
    ASSERT_EQ (info.getNumChildren(), 3);
    // Info nodes are named by index and kept in definition order (0, 2, 1), not sorted by index.
    EXPECT_EQ (info.getChild (0).getType().toString(), "0");
    EXPECT_EQ (info.getChild (1).getType().toString(), "2");
    EXPECT_EQ (info.getChild (2).getType().toString(), "1");

    for (const auto& p : qvf::test::stereoParameters)
    {
        SCOPED_TRACE (p.name);
        const auto index = juce::String (p.index);

        const auto* r = PluginParameterDatabase::getParameterInfo (*harness.store, p.index);
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->index, p.index);
        EXPECT_EQ (r->name, p.name);
        EXPECT_EQ (r->suffix, "");
        EXPECT_EQ (r->minimum, p.minimum);
        EXPECT_EQ (r->maximum, p.maximum);
        EXPECT_EQ (r->defaultValue, p.defaultValue);
        EXPECT_EQ (r->skew, 1.0f);
        EXPECT_EQ (r->range, p.maximum - p.minimum);
        // "name_debug" repeats the name as plain text beside the stored representation.
        EXPECT_EQ (info.getChildWithName (index)["name_debug"].toString(), p.name);

        const auto attribute = knobAttribute (root, p.index);
        ASSERT_TRUE (attribute.isValid());
        // The binding uses the same path form that valueAt reads, which ties the knob to the
        // stored value.
        EXPECT_EQ (attribute["binding"].toString(), "/current/params/" + index + "/value[value]");
        EXPECT_EQ (attribute["defaultvalue"], juce::var ((double) p.defaultValue));
        EXPECT_EQ (attribute["skew"], juce::var (1.0));
        EXPECT_EQ (attribute["max"], juce::var ((double) p.maximum));
        EXPECT_EQ (attribute["min"], juce::var ((double) p.minimum));
        EXPECT_EQ (attribute["param_id"], juce::var (p.index));
        // param_id must be an int var; a double holding 0.0 would fail this check.
        EXPECT_TRUE (attribute["param_id"].isInt());

        const auto base = "/current/params/" + index;
        // Each defined parameter gets a value node holding its default, and a metadata node
        // copying its limits, skew and name.
        EXPECT_EQ (valueAt (root, base + "/value[value]"), juce::var ((double) p.defaultValue));
        EXPECT_EQ (valueAt (root, base + "/metadata[max]"), juce::var ((double) p.maximum));
        EXPECT_EQ (valueAt (root, base + "/metadata[min]"), juce::var ((double) p.minimum));
        EXPECT_EQ (valueAt (root, base + "/metadata[skew]"), juce::var (1.0));
        EXPECT_EQ (valueAt (root, base + "/metadata[name]"), juce::var (p.name));
    }
}

TEST (ParameterDefinitions, ensureParameterNodeKeepsWhatIsThereAndFillsWhatIsMissing)
{
    StoreHarness harness;
    auto root = harness.root();
    auto parameter = harness.current().getChildWithName ("params").getChildWithName ("0");
    // The setup changes the value, renames the parameter and deletes max, so each of these three
    // checks tests one rule: present values stay, and missing ones come back from the
    // representation.
    parameter.getChildWithName ("value").setProperty ("value", 2.5, nullptr);
    auto metadata = parameter.getChildWithName ("metadata");
    metadata.setProperty ("name", "Old Name", nullptr);
    metadata.removeProperty ("max", nullptr);

    const auto* width = PluginParameterDatabase::getParameterInfo (*harness.store, 0);
    PluginParameterDatabase::ensureParameterNode (root, *width);

    EXPECT_EQ (valueAt (root, "/current/params/0/value[value]"), juce::var (2.5));
    EXPECT_EQ (valueAt (root, "/current/params/0/metadata[name]"), juce::var ("Old Name"));
    EXPECT_EQ (valueAt (root, "/current/params/0/metadata[max]"), juce::var (3.0));

    // A void value is as good as none: something watching the node created it empty.
    parameter.getChildWithName ("value").setProperty ("value", juce::var(), nullptr);
    // The void value is refilled with the width default of 1.0.
    PluginParameterDatabase::ensureParameterNode (root, *width);
    EXPECT_EQ (valueAt (root, "/current/params/0/value[value]"), juce::var (1.0));

    // Nothing there at all: every node is created.
    harness.current().removeAllChildren (nullptr);
    // With "params" gone, both the value and metadata nodes are built anew.
    PluginParameterDatabase::ensureParameterNode (root, *width);
    EXPECT_EQ (valueAt (root, "/current/params/0/value[value]"), juce::var (1.0));
    EXPECT_EQ (valueAt (root, "/current/params/0/metadata[name]"), juce::var ("Stereo Width"));
}

TEST (ParameterDefinitions, unknownIndexHasNoRepresentationAndLeavesAnEmptyNode)
{
    StoreHarness harness;
    const auto info = harness.root().getChildWithName ("parameter_info");

    for (int index : { 3, -1, 42 })
    {
        // A failed lookup still leaves a node with that name under "parameter_info", but one with
        // no properties.
        EXPECT_EQ (PluginParameterDatabase::getParameterInfo (*harness.store, index), nullptr);
        const auto node = info.getChildWithName (juce::String (index));
        ASSERT_TRUE (node.isValid());
        EXPECT_EQ (node.getNumProperties(), 0);
    }

    // Something else than a representation in "info" is not taken for one.
    info.getChildWithName ("3").setProperty ("info", new juce::DynamicObject(), nullptr);
    // Node "3" exists after the loop, so the property lands on it; the lookup still returns
    // nullptr, so it checks what kind of object "info" holds, not just that it is set.
    EXPECT_EQ (PluginParameterDatabase::getParameterInfo (*harness.store, 3), nullptr);
}

TEST (ParameterDefinitions, parameterValueReadsAndWritesTheStoredValue)
{
    StoreHarness harness;
    // The returned object reads and writes the stored value in place; pan starts at its default of
    // 0.
    auto pan = PluginParameterDatabase::getParameterValue (*harness.store, 2);
    EXPECT_EQ (pan.getValue(), juce::var (0.0));

    pan = -0.5;
    EXPECT_EQ (valueAt (harness.root(), "/current/params/2/value[value]"), juce::var (-0.5));

    // No such parameter: reads as void and ignores writes, creating nothing.
    auto missing = PluginParameterDatabase::getParameterValue (*harness.store, 5);
    EXPECT_TRUE (missing.getValue().isVoid());
    missing = 1.0;
    EXPECT_TRUE (missing.getValue().isVoid());
    // Writing to a parameter that does not exist added no node "5" under "params".
    EXPECT_FALSE (harness.current().getChildWithName ("params").getChildWithName ("5").isValid());
}

TEST (ParameterDefinitions, defineBindingOverwritesBindingAndDefaultOnly)
{
    // The empty definition function leaves the store with no parameters, so only the binding
    // defined below exists.
    StoreHarness harness ([] (Store&) {});
    UiDefinition element (harness.store->getDefinitionTree(), "routing", "panel");

    PluginParameterDatabase::defineBinding (element, "enabled", "/current/other/input_routing[enabled]", true);
    auto attribute = element.getAttributesTree ("enabled");
    attribute.setProperty ("param_id", 4, nullptr);

    // The second call rewrites the binding and default of the same attribute node, keeps the
    // param_id set by hand, and adds no second node, so the count stays 1.
    PluginParameterDatabase::defineBinding (element, "enabled", "/current/other[enabled]", false);
    EXPECT_EQ (attribute["binding"].toString(), "/current/other[enabled]");
    EXPECT_EQ (attribute["defaultvalue"], juce::var (false));
    EXPECT_EQ (attribute["param_id"], juce::var (4));
    EXPECT_EQ (element.getAttributes().getNumChildren(), 1);
}
} // namespace
