#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include "qvf_plugin/xci/designer/ComponentPropertiesEditor.h"

namespace qvf
{
JUCE_IMPLEMENT_SINGLETON (ComponentPropertiesWindow)

ComponentPropertiesWindow::ComponentPropertiesWindow()
    : juce::DocumentWindow (title, juce::Colours::black, juce::DocumentWindow::closeButton, true)
{
    setBounds (getInitialBounds());
    setResizable (true, true);
    setTitleBarHeight (titleBarHeight);
    setVisible (true);
    toFront (true);
}

ComponentPropertiesWindow::~ComponentPropertiesWindow()
{
    clearSingletonInstance();
}

void ComponentPropertiesWindow::showWidget (DesignableWidget& widget)
{
    auto* editor = new ComponentPropertiesEditor (widget);
    setContentOwned (editor, true);
    editor->focusField();
}

ComponentPropertiesEditor* ComponentPropertiesWindow::getEditor() const
{
    return dynamic_cast<ComponentPropertiesEditor*> (getContentComponent());
}

void ComponentPropertiesWindow::closeIfShowing (const DesignableWidget& widget)
{
    auto* window = getInstanceWithoutCreating();

    if (window == nullptr)
        return;

    // An editor whose widget is already gone shows nothing worth keeping either.
    auto* editor = window->getEditor();

    if (editor != nullptr && (editor->getWidget() == &widget || editor->getWidget() == nullptr))
        delete window;
}

void ComponentPropertiesWindow::closeButtonPressed()
{
    delete this;
}
} // namespace qvf
