#include "qvf_plugin/store/UiDefinition.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/TextKeyedCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
namespace ids = DefinitionIds;

namespace
{
// Bindings come from definitions and presets, so a bad one is skipped, never trusted. Only noted:
// a path that simply does not bind is no error to put in front of the user (callers ask again at
// every write).
void logIgnoredBinding (const juce::String& attribute, const juce::String& binding)
{
    QVF_LOG_MESSAGE (LogLevel::info, "Attribute binding ignored: %s", attribute + " -> \"" + binding + "\"");
}

// The text JUCE makes of a relative rectangle given as text: the few bounds the definitions write
// come back with every instance, and each parse and print of them costs tens of thousands of
// instructions.
juce::String normaliseBounds (const juce::String& boundsText)
{
    static TextKeyedCache<juce::String> normalised (256, 256);
    return normalised.get (boundsText, [] (const juce::String& text)
                           { return juce::RelativeRectangle (text).toString(); });
}

// The element in the order a reader of the tree expects it: the named "object" in its parent,
// then "attributes", "children" and "gui", then the names and the type.
juce::ValueTree makeElement (const juce::ValueTree& parent, const juce::String& name, const juce::String& typeName)
{
    juce::ValueTree element (ids::object);
    element.setProperty (ids::name, name, nullptr);

    if (parent.isValid())
        juce::ValueTree (parent).appendChild (element, nullptr);

    element.appendChild (juce::ValueTree (ids::attributes), nullptr);
    element.appendChild (juce::ValueTree (ids::children), nullptr);
    juce::ValueTree gui (ids::gui);
    element.appendChild (gui, nullptr);

    gui.setProperty (ids::name, name, nullptr);
    element.setProperty (ids::type, typeName, nullptr);
    gui.setProperty (ids::componentId, name, nullptr);
    return element;
}
} // namespace

UiDefinition::UiDefinition (const juce::ValueTree& elementToView)
    : gui (elementToView.getChildWithName (ids::gui)),
      children (elementToView.getChildWithName (ids::children)),
      attributes (elementToView.getChildWithName (ids::attributes)),
      element (elementToView),
      root (findRoot (elementToView))
{
    gui.addListener (this);
}

UiDefinition::UiDefinition (juce::ValueTree newElement, const juce::ValueTree& parentTree)
    : gui (newElement.getChildWithName (ids::gui)),
      children (newElement.getChildWithName (ids::children)),
      attributes (newElement.getChildWithName (ids::attributes)),
      parent (parentTree),
      element (newElement),
      root (findRoot (parentTree))
{
    gui.addListener (this);
}

UiDefinition::UiDefinition (const juce::ValueTree& parentTree, const juce::String& name, const juce::String& typeName)
    : UiDefinition (makeElement (parentTree, name, typeName), parentTree)
{
}

UiDefinition::UiDefinition (const juce::ValueTree& parentTree, const juce::String& name, const juce::String& typeName,
                            const juce::String& boundsText)
    : UiDefinition (parentTree, name, typeName)
{
    for (const auto& id : { ids::x, ids::y, ids::w, ids::h })
        gui.removeProperty (id, nullptr);

    gui.setProperty (ids::bounds, normaliseBounds (boundsText), nullptr);
}

UiDefinition::UiDefinition (const juce::ValueTree& parentTree, const juce::String& name, const juce::String& typeName,
                            float x, float y, float w, float h)
    : UiDefinition (parentTree, name, typeName)
{
    gui.setProperty (ids::x, (double) x, nullptr);
    gui.setProperty (ids::y, (double) y, nullptr);
    gui.setProperty (ids::w, (double) w, nullptr);
    gui.setProperty (ids::h, (double) h, nullptr);
}

UiDefinition::~UiDefinition()
{
    gui.removeListener (this);
}

juce::ValueTree UiDefinition::findRoot (const juce::ValueTree& tree)
{
    return tree.getRoot();
}

void UiDefinition::declareAttribute (const juce::String& name, const juce::var& defaultValue, const juce::String& description)
{
    declarations[name] = { name, defaultValue, description };
}

juce::var UiDefinition::getAttribute (const juce::String& name) const
{
    const juce::Identifier id (name);

    if (gui.hasProperty (id))
        return gui.getProperty (id);

    const auto declared = declarations.find (name);
    return declared != declarations.end() ? declared->second.defaultValue : juce::var();
}

juce::String UiDefinition::getAttributeBinding (const juce::String& name) const
{
    return getAttributesTree (name).getProperty (ids::binding).toString();
}

juce::ValueTree UiDefinition::getAttributesTree (const juce::String& name) const
{
    return attributes.getChildWithName (name);
}

int UiDefinition::getParamId (const juce::String& name)
{
    const auto node = attributes.getOrCreateChildWithName (name, nullptr);
    return node.hasProperty (ids::paramId) ? (int) node.getProperty (ids::paramId) : -1;
}

bool UiDefinition::findBoundProperty (const juce::String& name, juce::ValueTree& node, juce::Identifier& property)
{
    const auto binding = getAttributeBinding (name);

    if (binding.isEmpty())
        return false;

    const ValueTreeLocation location (binding, root);

    if (! location.isAbsolute())
    {
        logIgnoredBinding (name, binding);
        return false;
    }

    // Resolved before the property is checked: a binding that names no property still leaves
    // its nodes behind, as a watcher on it would.
    node = location.resolve();
    property = location.getPropertyName();

    if (! node.isValid() || property.isNull())
    {
        logIgnoredBinding (name, binding);
        return false;
    }

    return true;
}

bool UiDefinition::getBoundValue (const juce::String& name, juce::Value& value)
{
    juce::ValueTree node;
    juce::Identifier property;

    if (! findBoundProperty (name, node, property))
        return false;

    value.referTo (node.getPropertyAsValue (property, nullptr, false));
    return true;
}

bool UiDefinition::setBoundValue (const juce::String& name, const juce::var& newValue)
{
    juce::ValueTree node;
    juce::Identifier property;

    if (! findBoundProperty (name, node, property))
        return false;

    // What a juce::Value bound to the property would do, without making one.
    node.setProperty (property, newValue, nullptr);
    return true;
}

AttributeBinding UiDefinition::bindAttribute (const juce::String& name, const AttributeCallback& callback)
{
    const auto binding = getAttributeBinding (name);

    if (binding.isEmpty())
        return {};

    // Resolved from the root whether or not the binding starts with "/".
    auto item = std::make_unique<ValueTreeActions::ActionItem> (ValueTreeLocation (binding, root), callback);
    const auto* kept = item.get();

    if (! actions.add (std::move (item)))
    {
        logIgnoredBinding (name, binding);
        return {};
    }

    bindings[++lastBindingId] = kept;
    return { *this, lastBindingId };
}

void UiDefinition::unbindAttribute (BindingId id)
{
    const auto found = bindings.find (id);

    if (found == bindings.end())
        return;

    actions.remove (found->second);
    bindings.erase (found);
}

void UiDefinition::runAttributeCallbacks()
{
    actions.runAll();
}

void UiDefinition::hide()
{
    // JUCE skips the notification when "visible" already holds the boolean false.
    if (gui.isValid())
        gui.setProperty (ids::visible, false, nullptr);
}

void UiDefinition::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    runChangeActions();
}
} // namespace qvf
