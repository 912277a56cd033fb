/*
 * Walks a definition tree depth first, building each element's slash-joined path from its parent's
 * path and handing it to the enter action before recursing into the element's "children" node and
 * to the leave action after.
 */
#include "qvf_plugin/store/WalkDefinitionTree.h"

#include "qvf_plugin/store/DefinitionIds.h"

namespace qvf
{
namespace
{
void visitElement (juce::ValueTree element,
                   const juce::String& parentPath,
                   const DefinitionTreeAction& enterAction,
                   const DefinitionTreeAction& leaveAction)
{
    const auto name = element.getProperty (DefinitionIds::name).toString();
    // An element under an unnamed top-level element gets just its own name as path, because the
    // parent path passed down is empty; a child b under a gets "a/b".
    const auto path = parentPath.isEmpty() ? name : parentPath + "/" + name;
    const auto children = element.getChildWithName (DefinitionIds::children);

    enterAction (path, element);

    // Without a "children" node, children is an invalid tree that reports no children, so the loop
    // does nothing.
    for (int i = 0; i < children.getNumChildren(); ++i)
        visitElement (children.getChild (i), path, enterAction, leaveAction);

    leaveAction (path, element);
}
} // namespace

void walkDefinitionTree (const juce::ValueTree& container,
                         const DefinitionTreeAction& enterAction,
                         const DefinitionTreeAction& leaveAction)
{
    for (int i = 0; i < container.getNumChildren(); ++i)
        visitElement (container.getChild (i), {}, enterAction, leaveAction);
}
} // namespace qvf
