#pragma once

#include "qvf_plugin/store/AttributeBinding.h"
#include "qvf_plugin/store/ChangeActionProvider.h"
#include "qvf_plugin/store/ValueTreeActions.h"

#include <functional>
#include <map>

namespace qvf
{
/** One widget's view of its element in the definition tree.

    An element is an "object" node with "name" and "type", and the children "attributes",
    "children" and "gui": "gui" holds the widget's attribute values, "attributes" one node per
    store-bound attribute (its "binding" path, "defaultvalue", and for a host parameter
    "param_id", "min", "max", "skew"), "children" the nested elements in display order.

    The definition keeps the attributes its widget type declares (name, default, one-line
    description) so that every widget documents itself, answers attribute lookups, binds
    attributes to values elsewhere in the store, and runs its change actions whenever a property
    of "gui" changes. Bindings are resolved from the element's topmost ancestor, the store's root
    for a widget of the editor, so a binding follows its node when "/current" is replaced.

    Widgets own one for their lifetime; the store, the builder and the product definition make
    short-lived ones (the authoring constructors write a new element). Message thread only.
*/
class UiDefinition : public juce::ValueTree::Listener,
                     public ChangeActionProvider
{
public:
    struct AttributeDeclaration
    {
        juce::String name;
        juce::var defaultValue;
        juce::String description;
    };

    using AttributeCallback = std::function<void (const juce::var& value)>;

    /** A view of an existing element; creates nothing. Missing "gui", "attributes" or "children"
        stay invalid and read as empty. */
    explicit UiDefinition (const juce::ValueTree& element);

    /** Appends a new element, named name and of widget type typeName, as the last child of
        parent (the store's "definition" node, or an enclosing element's "children"). An invalid
        parent gets nothing and the element stays detached. */
    UiDefinition (const juce::ValueTree& parent, const juce::String& name, const juce::String& typeName);

    /** As above, with "gui" "bounds" set to the relative rectangle parsed from boundsText, in
        JUCE's own text form, e.g. "0, 0, parent.width, parent.height". */
    UiDefinition (const juce::ValueTree& parent, const juce::String& name, const juce::String& typeName,
                  const juce::String& boundsText);

    /** As above, with "gui" "x", "y", "w", "h" stored as doubles. */
    UiDefinition (const juce::ValueTree& parent, const juce::String& name, const juce::String& typeName,
                  float x, float y, float w, float h);

    /** Stops listening to "gui", then ends the attribute watchers; handles of bindings still
        held elsewhere become empty. */
    ~UiDefinition() override;

    /** The topmost ancestor of tree (tree itself when it has no parent). */
    static juce::ValueTree findRoot (const juce::ValueTree& tree);

    /** Declares an attribute the widget reads; a second declaration of the name replaces the
        first. */
    void declareAttribute (const juce::String& name, const juce::var& defaultValue, const juce::String& description);

    /** Every declared attribute, by name: the widget type's own documentation. */
    const std::map<juce::String, AttributeDeclaration>& getDeclarations() const noexcept { return declarations; }

    /** The "gui" property of that name when "gui" has it (even when void), else the declared
        default, else void. A binding is not consulted. */
    juce::var getAttribute (const juce::String& name) const;

    /** The attribute node's "binding" as text; empty when unbound. */
    juce::String getAttributeBinding (const juce::String& name) const;

    /** The attribute node of that name under "attributes"; invalid when absent. */
    juce::ValueTree getAttributesTree (const juce::String& name) const;

    /** The host parameter index behind the attribute's binding, or -1. Adds an empty attribute
        node of that name when it is missing. */
    int getParamId (const juce::String& name);

    /** Makes value refer to the store property the attribute is bound to, creating missing nodes
        on the way, and returns true. Returns false and leaves value alone when the attribute is
        unbound, or its binding does not start with "/", names no property or cannot be resolved
        (the last three are logged). Ask again at each write rather than keeping the value. */
    bool getBoundValue (const juce::String& name, juce::Value& value);

    /** Writes newValue to the store property the attribute is bound to (see getBoundValue) and
        returns true; returns false and writes nothing when the attribute is not bound. */
    bool setBoundValue (const juce::String& name, const juce::var& newValue);

    /** For a bound attribute, calls callback with the bound property's value after every change
        of that property and whenever its node is replaced. The callback is not called here (see
        runAttributeCallbacks). Nothing happens for an unbound attribute; a binding that cannot be
        resolved is logged and dropped. Returns the handle that withdraws the callback when it
        goes (empty when nothing was registered): the caller keeps it for as long as callback may
        run. */
    [[nodiscard]] AttributeBinding bindAttribute (const juce::String& name, const AttributeCallback& callback);

    /** Calls every bound attribute's callback once with its current value. */
    void runAttributeCallbacks();

    /** Sets "gui" "visible" to the boolean false, for windows that start closed. */
    void hide();

    juce::ValueTree getElement() const { return element; }
    juce::ValueTree getGui() const { return gui; }
    juce::ValueTree getAttributes() const { return attributes; }
    juce::ValueTree getChildren() const { return children; }
    juce::ValueTree getParentTree() const { return parent; }
    juce::ValueTree getRoot() const { return root; }

private:
    friend class AttributeBinding;

    /** Names one callback registered by bindAttribute; 0 names none. */
    using BindingId = int;

    /** Withdraws a callback registered by bindAttribute. Unknown ids and 0 are ignored. */
    void unbindAttribute (BindingId id);

    UiDefinition (juce::ValueTree newElement, const juce::ValueTree& parentTree);

    /** The node and property the attribute is bound to, creating missing nodes on the way (see
        getBoundValue); false, with node and property left unspecified, when it has none. */
    bool findBoundProperty (const juce::String& name, juce::ValueTree& node, juce::Identifier& property);

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;

    juce::ValueTree gui, children, attributes, parent, element, root;
    std::map<juce::String, AttributeDeclaration> declarations;
    ValueTreeActions actions;
    std::map<BindingId, const ValueTreeActions::ActionItem*> bindings;
    BindingId lastBindingId = 0;

    JUCE_DECLARE_WEAK_REFERENCEABLE (UiDefinition)
    JUCE_DECLARE_NON_COPYABLE (UiDefinition)
};
} // namespace qvf
