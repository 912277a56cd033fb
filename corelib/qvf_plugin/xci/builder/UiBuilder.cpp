/*
 * Builds widgets from the store's definition tree by walking it depth-first with enter and leave
 * callbacks. A stack of parent components puts each widget under its enclosing element's
 * component. Each enter pushes exactly one entry and each leave pops one, and a null entry marks a
 * skipped subtree. Every widget that gets made is owned by the builder until it goes.
 */
#include "qvf_plugin/xci/builder/UiBuilder.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/store/Store.h"
#include "qvf_plugin/store/WalkDefinitionTree.h"
#include "qvf_plugin/xci/builder/XmlComponentRegistry.h"

#include <memory>

namespace qvf
{
namespace
{
void logSkipped (const juce::String& path, const juce::String& typeName, const juce::String& reason)
{
    QVF_LOG_MESSAGE (LogLevel::error, UiBuilder::skippedMessage, "\"" + path + "\" of type \"" + typeName + "\" " + reason);
}
} // namespace

UiBuilder::~UiBuilder()
{
    // Removing from the end deletes widgets in reverse creation order, so nested widgets go before
    // the widgets they sit inside.
    for (int i = components.size(); --i >= 0;)
        components.remove (i);
}

void UiBuilder::buildOnParent (Store& store, ObjConfig config, juce::Component* parent)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (parent != nullptr); // the widgets need somewhere to go

    // The given parent is the bottom entry, the one a top-level element's enter reads.
    parents.push_back (parent);

    walkDefinitionTree (
        store.getDefinitionTree(),
        [this, &config] (const juce::String& path, juce::ValueTree& element)
        { enterElement (config, path, element); },
        [this] (const juce::String&, juce::ValueTree&)
        { leaveElement(); });
}

void UiBuilder::enterElement (const ObjConfig& baseConfig, const juce::String& path, juce::ValueTree& element)
{
    auto* parent = parents.back();

    if (parent == nullptr) // inside a skipped element
    {
        parents.push_back (nullptr);
        return;
    }

    auto config = baseConfig;
    config.element = element;
    config.path = path;

    const auto typeName = element.getProperty (DefinitionIds::type).toString();
    const auto factory = findXmlComponentFactory (typeName);

    if (factory == nullptr)
    {
        logSkipped (path, typeName, element.hasProperty (DefinitionIds::type) ? "is not registered" : "has no type");
        parents.push_back (nullptr);
        return;
    }

    // The factory returns a raw pointer. Wrapping it at once means a widget that gives no
    // component is deleted on the early return below.
    std::unique_ptr<XmlComponentInterface> widget (factory (config));
    auto* component = widget != nullptr ? widget->getComponent() : nullptr;

    if (component == nullptr)
    {
        logSkipped (path, typeName, "was not made");
        parents.push_back (nullptr);
        return;
    }

    // Ownership moves to components before configure runs, so the widget is still kept and deleted
    // later even if configure leaves it without a component.
    auto* made = components.add (widget.release());

    if (auto* oldParent = component->getParentComponent())
        oldParent->removeChildComponent (component);

    made->configure();

    // configure may have replaced the component.
    component = made->getComponent();

    if (component == nullptr)
    {
        logSkipped (path, typeName, "has no component after configure");
        parents.push_back (nullptr);
        return;
    }

    // Index -1 appends, which puts later siblings in front. addChildComponent does not change
    // visibility; applyCommonAttributes then sets it from "visible".
    parent->addChildComponent (component, -1);
    made->applyCommonAttributes (*component);
    // The bound attributes get their current values before any nested element is made.
    made->getDefinition().runAttributeCallbacks();
    parents.push_back (component);
}

void UiBuilder::leaveElement()
{
    parents.pop_back();
}
} // namespace qvf
