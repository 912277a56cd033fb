#include "qvf_plugin/xci/designer/ComponentPropertiesEditor.h"

#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"
#include "qvf_plugin/xci/designer/DesignableWidget.h"

#include "qvf_plugin/store/PluginParameterDatabase.h"

#include <cmath>
#include <optional>

namespace qvf
{
namespace
{
constexpr int nameMaxChars = 20;
constexpr int numberMaxChars = 6;

/** The size a row holds: a decimal number, blanks around it aside, taken to the whole number
    towards zero; nothing when that is no size the editor gives ("", "abc", "-5", "0", "1e9"). */
std::optional<int> readSize (const juce::Value& value)
{
    const auto number = PluginParameterDatabase::readPlainValue (value.getValue());

    if (! number.has_value())
        return std::nullopt;

    const auto size = std::trunc (*number);

    if (size < (float) ComponentPropertiesEditor::minimumSize || size > (float) ComponentPropertiesEditor::maximumSize)
        return std::nullopt;

    return (int) size;
}

/** Draws a row's text as plain text on the row, without the box of a field that takes typing. */
void showAsReadOnly (juce::PropertyComponent& row)
{
    row.setColour (juce::TextPropertyComponent::backgroundColourId, juce::Colours::transparentBlack);
    row.setColour (juce::TextPropertyComponent::outlineColourId, juce::Colours::transparentBlack);
    row.setColour (juce::TextPropertyComponent::textColourId, row.findColour (juce::PropertyComponent::labelTextColourId));
}

/** The row's text field: the private label juce::TextPropertyComponent adds as its child, which no
    API hands out (juce_TextPropertyComponent.cpp, on cmake/JuceFollowedFiles.txt). */
juce::Label* textFieldOf (juce::Component& row)
{
    for (auto* child : row.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}
} // namespace

ComponentPropertiesEditor::ComponentPropertiesEditor (DesignableWidget& widgetToShow)
    : widget (&widgetToShow)
{
    setSize (defaultWidth, defaultHeight);
    panel.setBounds (0, 0, defaultWidth, defaultHeight);

    component = widgetToShow.getComponent();

    if (component == nullptr)
        return;

    nameValue = component->getName();
    widthValue = component->getWidth();
    heightValue = component->getHeight();
    xValue = component->getX();
    yValue = component->getY();

    juce::Array<juce::PropertyComponent*> rows;
    const auto addRow = [this, &rows] (juce::Value& value, const juce::String& name, int maxChars, bool takesTyping)
    {
        auto* row = new juce::TextPropertyComponent (value, name, maxChars, false, takesTyping);

        if (! takesTyping)
            showAsReadOnly (*row);

        auto* field = textFieldOf (*row);
        fields.add (field);

        if (field != nullptr)
            field->addListener (this);

        rows.add (row);
    };

    // Nothing reads the name or the position back: their rows take no typing.
    addRow (nameValue, "Name", nameMaxChars, false);
    addRow (widthValue, "Width", numberMaxChars, true);
    addRow (heightValue, "Height", numberMaxChars, true);
    addRow (xValue, "X", numberMaxChars, false);
    addRow (yValue, "Y", numberMaxChars, false);

    widthField = fields[1];
    panel.addProperties (rows, 0);
    addAndMakeVisible (panel);

    widthValue.addListener (this);
    heightValue.addListener (this);
}

ComponentPropertiesEditor::~ComponentPropertiesEditor()
{
    widthValue.removeListener (this);
    heightValue.removeListener (this);

    for (auto& field : fields)
        if (field != nullptr)
            field->removeListener (this);
}

DesignableWidget* ComponentPropertiesEditor::getWidget() const noexcept
{
    return widget.get();
}

void ComponentPropertiesEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void ComponentPropertiesEditor::resized()
{
    panel.setSize (getWidth(), getHeight());
}

bool ComponentPropertiesEditor::focusFieldIfShowing()
{
    for (auto& field : fields)
    {
        if (auto* open = field != nullptr ? field->getCurrentTextEditor() : nullptr; open != nullptr && open->isShowing())
        {
            open->grabKeyboardFocus();
            return true;
        }
    }

    if (widthField == nullptr || ! widthField->isShowing())
        return false;

    openField (*widthField);
    return widthField->getCurrentTextEditor() != nullptr;
}

void ComponentPropertiesEditor::openField (juce::Label& field)
{
    field.showEditor();

    // The label makes itself modal while its text field is open, which would swallow the next
    // click and every drag in the editor's window (the designer's own overlays). Losing the focus
    // still commits and closes the field.
    field.exitModalState (0);
}

bool ComponentPropertiesEditor::keyPressed (const juce::KeyPress& key)
{
    // The window answers the designer's key.
    return ! ComponentDesigner::isToggleKey (key) && FocusKeepingComponent::keyPressed (key);
}

void ComponentPropertiesEditor::editorShown (juce::Label*, juce::TextEditor& textEditor)
{
    // A text field would take Shift+Escape as Escape and close itself.
    textEditor.addKeyListener (this);
}

void ComponentPropertiesEditor::editorHidden (juce::Label* label, juce::TextEditor& textEditor)
{
    // A click elsewhere took the keys first: they stay where they went.
    if (label == nullptr || ! textEditor.hasKeyboardFocus (true))
        return;

    // The text field gives the focus away as it goes, to no component at all, and the window
    // answers no Tab then. The label is still closing it here, and it may yet take a new text
    // (a refused size shown again), which closes a field open by then.
    juce::MessageManager::callAsync ([self = juce::Component::SafePointer<ComponentPropertiesEditor> (this),
                                      field = juce::Component::SafePointer<juce::Label> (label)]
                                     {
        auto* peer = self != nullptr ? self->getPeer() : nullptr;
        auto* focused = getCurrentlyFocusedComponent();

        // Nothing to reopen once the window lost the system's focus or another component took the keys.
        if (field == nullptr || ! field->isShowing() || field->isBeingEdited() || peer == nullptr || ! peer->isFocused()
            || (focused != nullptr && focused != &peer->getComponent() && ! field->isParentOf (focused)))
            return;

        openField (*field); });
}

bool ComponentPropertiesEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (! ComponentDesigner::isToggleKey (key))
        return false;

    if (auto* window = findParentComponentOfClass<ComponentPropertiesWindow>())
        return window->keyPressed (key);

    return false;
}

void ComponentPropertiesEditor::valueChanged (juce::Value&)
{
    if (widget == nullptr)
        return;

    auto* shown = component.getComponent();

    if (shown == nullptr)
        return;

    shown->setSize (readSize (widthValue).value_or (shown->getWidth()), readSize (heightValue).value_or (shown->getHeight()));

    // A refused value gives way to the size the widget kept, an accepted one to the whole number
    // it became.
    widthValue = shown->getWidth();
    heightValue = shown->getHeight();
}
} // namespace qvf
