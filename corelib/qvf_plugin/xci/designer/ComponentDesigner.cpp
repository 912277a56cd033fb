#include "qvf_plugin/xci/designer/ComponentDesigner.h"

#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/xci/designer/ComponentPropertiesWindow.h"
#include "qvf_plugin/xci/designer/DesignableWidget.h"

namespace qvf
{
namespace
{
bool isVerticalBarSlider (juce::Component& component)
{
    auto* slider = dynamic_cast<juce::Slider*> (&component);
    return slider != nullptr && slider->getSliderStyle() == juce::Slider::LinearBarVertical;
}
} // namespace

ComponentDesigner::ComponentDesigner (juce::Component& targetToEdit, DesignableWidget& widgetToEdit,
                                      MessageRouterProxy* routerProxy)
    : router (routerProxy),
      target (&targetToEdit),
      targetParent (targetToEdit.getParentComponent()),
      widget (widgetToEdit)
{
    setName (targetToEdit.getName() + "-designer");
    setWantsKeyboardFocus (true);

    if (routerProxy != nullptr)
    {
        messageHandler = std::make_unique<AutoMessageHandler<MessageRouterProxy>> (*routerProxy);
        messageHandler->insertHandler (MessageNames::toggleEditGui, "Enable or disable GUI editing", [this] (const Msg&)
                                       {
            editing = ! editing;
            toggleEditing(); });
    }

    targetToEdit.addComponentListener (this);
}

ComponentDesigner::~ComponentDesigner()
{
    if (auto* editedTarget = target.getComponent())
        editedTarget->removeComponentListener (this);
}

void ComponentDesigner::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
{
    // The overlay is the target's child: only a change of the target's size moves its edges.
    if (wasResized && getParentComponent() == &component)
        setBounds (component.getLocalBounds());
}

bool ComponentDesigner::isToggleKey (const juce::KeyPress& key)
{
    return key.getKeyCode() == juce::KeyPress::escapeKey
           && key.getModifiers().withoutMouseButtons() == juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
}

void ComponentDesigner::leaveEditing()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (editing && router != nullptr)
        router->sendMessage (Msg (router->getRouter().getMessageId (MessageNames::toggleEditGui), {}));
}

void ComponentDesigner::toggleEditing()
{
    if (! editing)
    {
        mouseIsOver = false; // no exit event reaches an overlay taken off the screen

        // Left on the desktop, the window would keep offering a widget that is no longer edited,
        // whichever window held the key that ended the editing.
        ComponentPropertiesWindow::closeIfShowing (widget);

        if (auto* parent = getParentComponent())
            parent->removeChildComponent (this);

        return;
    }

    auto* editedTarget = target.getComponent();

    // Over a window of the editor's own, the overlay would take its clicks: a click in its empty
    // area would move the whole window and show it in the "Properties" window.
    if (editedTarget == nullptr || ! editedTarget->isVisible() || widget.isWindowOverTheLayout())
        return;

    setVisible (true);
    editedTarget->addChildComponent (this, isVerticalBarSlider (*editedTarget) ? -1 : 0);
    setBounds (editedTarget->getLocalBounds());
}

void ComponentDesigner::mouseEnter (const juce::MouseEvent& event)
{
    if (event.eventComponent == this)
    {
        mouseIsOver = true;
        repaint();
    }
}

void ComponentDesigner::mouseExit (const juce::MouseEvent&)
{
    mouseIsOver = false;
    repaint();
}

void ComponentDesigner::mouseDown (const juce::MouseEvent&)
{
    // A request made while the window is being created gets none: the click then only starts
    // the drag.
    if (auto* window = ComponentPropertiesWindow::getInstance())
        window->showWidget (widget, this);

    if (auto* editedTarget = target.getComponent())
    {
        targetParent = editedTarget->getParentComponent();
        dragStartPosition = editedTarget->getPosition();
        dragging = true;
    }
}

void ComponentDesigner::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* editedTarget = target.getComponent())
    {
        targetParent = editedTarget->getParentComponent();
        // The offset is measured on the screen, so it stays right while the overlay moves with
        // its target.
        editedTarget->setTopLeftPosition (dragStartPosition + event.getOffsetFromDragStart());
    }
}

void ComponentDesigner::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void ComponentDesigner::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();

    if (mouseIsOver)
        g.fillAll (juce::Colour (hoverFill));

    g.setColour (juce::Colour (mouseIsOver ? hoverOutline : idleOutline));
    g.drawRect (area, 1);

    if (mouseIsOver && target != nullptr)
    {
        g.setFont (nameFontHeight);
        g.drawText (target->getName(), area, juce::Justification::centred, false);
    }

    paintAlignmentMarks (g);
}

void ComponentDesigner::paintAlignmentMarks (juce::Graphics& g)
{
    auto* parent = targetParent.getComponent();
    auto* editedTarget = target.getComponent();

    if (parent == nullptr || editedTarget == nullptr)
        return;

    g.setColour (juce::Colour (alignmentMark));

    for (auto* sibling : parent->getChildren())
    {
        if (sibling == editedTarget)
            continue;

        if (sibling->getX() == editedTarget->getX() || sibling->getY() == editedTarget->getY())
            g.drawRect (getLocalArea (parent, sibling->getBounds()).toFloat(), alignmentMarkThickness);
    }
}

bool ComponentDesigner::keyPressed (const juce::KeyPress& key)
{
    // The editor switches every designer on this key; taking it here would leave this one alone.
    if (isToggleKey (key))
        return false;

    editing = false;
    toggleEditing();
    return true;
}
} // namespace qvf
