#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"

#include "qvf_plugin/xci/designer/ComponentDesigner.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesEditor.h"
#include "qvf_plugin/xci/designer/DesignableWidget.h"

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

void ComponentPropertiesWindow::showWidget (DesignableWidget& widget, ComponentDesigner* opener)
{
    designer = opener;
    auto* editor = new ComponentPropertiesEditor (widget);
    setContentOwned (editor, true);

    // The click that asked came through the editor's window, which the window manager may have
    // brought over this one.
    toFront (true);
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
    handKeysBack();
    delete this;
}

bool ComponentPropertiesWindow::keyPressed (const juce::KeyPress& key)
{
    if (! ComponentDesigner::isToggleKey (key))
        return juce::DocumentWindow::keyPressed (key);

    // The keys go back first: leaving the designer already closes this window when it shows the
    // opener's widget.
    handKeysBack();
    const juce::Component::SafePointer<ComponentPropertiesWindow> stillOpen (this);

    if (auto* opener = designer.getComponent())
        opener->leaveEditing();

    delete stillOpen.getComponent();
    return true;
}

void ComponentPropertiesWindow::handKeysBack()
{
    auto* editor = getEditor();
    auto* widget = editor != nullptr ? editor->getWidget() : nullptr;
    auto* shown = widget != nullptr ? widget->getComponent() : nullptr;

    if (shown == nullptr || ! shown->isShowing())
        return;

    auto* window = shown->getTopLevelComponent();

    if (window == this)
        return;

    // A press in this window (on its close button) asked the window manager to activate it, which
    // a busy manager does late: after the editor's window has asked for the focus, it would give
    // the focus back to this window, which would go holding it and let it fall to the screen's
    // root. So the editor's window asks for the focus and this window leaves the screen at once,
    // with no answer awaited in between: a late activation finds it gone and does nothing.
    if (auto* editorPeer = window->getPeer())
        editorPeer->grabFocus();

    if (auto* peer = getPeer())
        peer->setVisible (false);

    window->toFront (true);
}
} // namespace qvf
