#include "qvf_plugin/xci/designer/ComponentPropertiesEditor.h"

#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"
#include "qvf_plugin/xci/designer/DesignableWidget.h"

namespace qvf
{
namespace
{
constexpr int nameMaxChars = 20;
constexpr int numberMaxChars = 6;

int readSize (const juce::Value& value)
{
    // Typed text: anything that is not a number reads as 0, and no size goes below 0.
    return juce::jmax (0, (int) static_cast<double> (value.getValue()));
}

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
    rows.add (new juce::TextPropertyComponent (nameValue, "Name", nameMaxChars, false, true));
    rows.add (new juce::TextPropertyComponent (widthValue, "Width", numberMaxChars, false, true));
    rows.add (new juce::TextPropertyComponent (heightValue, "Height", numberMaxChars, false, true));
    rows.add (new juce::TextPropertyComponent (xValue, "X", numberMaxChars, false, true));
    rows.add (new juce::TextPropertyComponent (yValue, "Y", numberMaxChars, false, true));
    for (auto* row : rows)
    {
        auto* field = textFieldOf (*row);
        fields.add (field);

        if (field != nullptr)
            field->addListener (this);
    }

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

    widthField->showEditor();

    // The label makes itself modal while its text field is open, which would swallow the next
    // click and every drag in the editor's window (the designer's own overlays). Losing the focus
    // still commits and closes the field.
    widthField->exitModalState (0);
    return widthField->getCurrentTextEditor() != nullptr;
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

    if (auto* shown = component.getComponent())
        shown->setSize (readSize (widthValue), readSize (heightValue));
}
} // namespace qvf
