#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace qvf
{
/** A path into a value tree, parsed once into steps and anchored at a root.

    State is named by paths such as "/current/other/input_routing[enabled]" rather than by node
    handles, so that a binding survives when the node it names is replaced: observers resolve
    the location again whenever the tree around them is rebuilt.

    Path syntax: steps separated by "/" (a "/" inside single or double quotes does not split);
    a step is a node type ("other"), a node type addressing one property of that node
    ("input_routing[enabled]"), a node type picking the first child whose property has a value
    ("item[id=7]", "preset[name='a/b']"), or a child index of its own ("{2}", the third child
    whatever its type). A leading "/" makes the location absolute.

    Parsing accepts any text and never logs: malformed text yields whatever steps the rules give,
    and a step that cannot be taken resolves to an invalid tree. Steps that could never name a
    node (a negative index, a step with no type name) are invalid rather than guessed at, and once
    a step is invalid nothing further is created.

    An immutable value: copy it freely between threads. resolve() changes the tree it walks, so it
    runs on the thread that owns that tree.
*/
class ValueTreeLocation
{
public:
    /** One step of a location. */
    struct Element
    {
        juce::Identifier type;           // child node type; empty for an index step
        int index = -1;                  // child position of an index step; -1 otherwise
        juce::Identifier selectProperty; // property that picks the child, from type[name=value]
        juce::Identifier property;       // property this step addresses, from type[name]
        juce::var selectValue;           // value selectProperty must hold (always a string when parsed)
        bool indexStep = false;          // written as {n}; kept apart from index so {-1} stays an index step

        bool isSelectorStep() const noexcept { return ! selectProperty.isNull(); }
        bool isIndexStep() const noexcept { return indexStep; }
    };

    using Elements = std::vector<Element>;

    /** Parses the path and anchors it at root. The location is absolute when root is valid and
        the path starts with "/". A step with no type name ("/current/[x]") makes the location
        resolve to an invalid tree. */
    ValueTreeLocation (const juce::String& path, const juce::ValueTree& root);

    /** The base's steps followed by those of a relative path (a leading "/" there changes
        nothing). Root and absoluteness come from the base. A step with no type name, such as
        "[value]", is folded into the step before it. */
    ValueTreeLocation (const ValueTreeLocation& base, const juce::String& relativePath);

    /** Splits a path into its steps (no folding). */
    static Elements parsePath (const juce::String& path);

    /** The node the location names, creating missing nodes on the way and, when the location
        addresses a property the node lacks, that property with a void value. Invalid when a step
        cannot be taken. Runs on the thread that owns the tree. */
    juce::ValueTree resolve() const;

    /** As resolve(), but taking the steps from another root: what resolve() will give once the
        tree below that root has taken the place of the tree below the location's own. */
    juce::ValueTree resolveFrom (const juce::ValueTree& otherRoot) const;

    /** The node the location names when every step exists; creates nothing. */
    juce::ValueTree find() const;

    /** The first child of parent of the step's type whose selector property equals the step's
        value; invalid when there is none. */
    static juce::ValueTree findChildWithProperty (const juce::ValueTree& parent, const Element& step);

    /** The property addressed by the last step; empty when there is none. */
    juce::Identifier getPropertyName() const;

    bool isAbsolute() const noexcept { return absolute; }
    const juce::ValueTree& getRoot() const noexcept { return root; }
    const Elements& getElements() const noexcept { return elements; }

private:
    juce::ValueTree walk (const juce::ValueTree& start, bool createMissing) const;

    bool absolute = false;
    juce::ValueTree root;
    Elements elements;
};
} // namespace qvf
