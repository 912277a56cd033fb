/*
 * Checks that walkDefinitionTree calls an enter and a leave callback for each node of a definition
 * tree, passing a path built from the "name" properties of the node and its ancestors, joined with
 * "/". Elements nest through a "children" node under each element. The expected events show
 * depth-first order: a node's leave comes after every one of its descendants, and top-level
 * elements are walked in child order. Nodes without a name, or of another type, are still visited,
 * and elements appended during the walk are reached too.
 */
#include "qvf_plugin/store/WalkDefinitionTree.h"

#include <gtest/gtest.h>

namespace
{
// An element is an "object" node whose "name" property gives its segment of the path.
juce::ValueTree element (const juce::String& name)
{
    juce::ValueTree e ("object");
    e.setProperty ("name", name, nullptr);
    return e;
}

// The "children" node is created on the first call and reused after that, so all of an element's
// children land under one node.
juce::ValueTree childrenOf (juce::ValueTree e)
{
    return e.getOrCreateChildWithName ("children", nullptr);
}

TEST (WalkDefinitionTree, visitsDepthFirstWithPathsAndEnterBeforeLeave)
{
    juce::ValueTree definition ("definition");
    auto top = element ("top");
    auto a = element ("a");
    auto b = element ("b");
    auto a1 = element ("a1");
    definition.appendChild (top, nullptr);
    childrenOf (top).appendChild (a, nullptr);
    childrenOf (top).appendChild (b, nullptr);
    childrenOf (a).appendChild (a1, nullptr);
    definition.appendChild (element ("second"), nullptr);

    juce::StringArray events;
    qvf::walkDefinitionTree (
        definition,
        [&] (const juce::String& path, juce::ValueTree&)
        { events.add ("enter " + path); },
        [&] (const juce::String& path, juce::ValueTree&)
        { events.add ("leave " + path); });

    // a1 is entered and left inside a, and both happen before b is entered; "second" comes only
    // after "top" is left.
    const juce::StringArray expected { "enter top", "enter top/a", "enter top/a/a1", "leave top/a/a1",
                                       "leave top/a", "enter top/b", "leave top/b", "leave top",
                                       "enter second", "leave second" };
    EXPECT_EQ (events.joinIntoString (","), expected.joinIntoString (","));
}

TEST (WalkDefinitionTree, namelessAndForeignNodesAreVisitedToo)
{
    juce::ValueTree definition ("definition");
    auto top = element ("top");
    juce::ValueTree nameless ("object");
    definition.appendChild (top, nullptr);
    childrenOf (top).appendChild (nameless, nullptr);
    childrenOf (nameless).appendChild (element ("inner"), nullptr);
    definition.appendChild (juce::ValueTree ("something_else"), nullptr);

    juce::StringArray visits;
    qvf::walkDefinitionTree (
        definition,
        [&] (const juce::String& path, juce::ValueTree& e)
        { visits.add (e.getType().toString() + ":" + path); },
        [] (const juce::String&, juce::ValueTree&) {});

    // The nameless object adds an empty segment, which gives "top/" and "top//inner";
    // "something_else" has no name and no parent element, so its path is empty.
    EXPECT_EQ (visits.joinIntoString (","), "object:top,object:top/,object:top//inner,something_else:");
}

TEST (WalkDefinitionTree, elementsAppendedDuringTheWalkAreVisited)
{
    juce::ValueTree definition ("definition");
    definition.appendChild (element ("first"), nullptr);

    juce::StringArray paths;
    qvf::walkDefinitionTree (
        definition,
        [&] (const juce::String& path, juce::ValueTree&)
        {
            paths.add (path);
            // This stops growth at three top-level elements: visiting "first" appends "added1"
            // (the count is 1) and visiting that appends "added2", and the expected result shows
            // that the walk reaches both.
            if (definition.getNumChildren() < 3)
                definition.appendChild (element ("added" + juce::String (definition.getNumChildren())), nullptr);
        },
        [] (const juce::String&, juce::ValueTree&) {});

    EXPECT_EQ (paths.joinIntoString (","), "first,added1,added2");
}
} // namespace
