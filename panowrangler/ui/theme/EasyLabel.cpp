/*
 * Attaches a caption component to a target. The label lives in the target's parent, follows the
 * target through a component listener, and is owned by the reference-counted var stored in the
 * target's properties. Its size comes from the text width in makeFont plus padding, and the
 * placement decides where beside the target it sits. An interactive label over a slider creates a
 * value overlay on hover. A double-click on that overlay opens a modal text editor, and Return
 * writes a finite typed value to the slider.
 */
#include "panowrangler/ui/theme/EasyLabel.h"

#include <cmath>

EasyLabel::Options EasyLabel::badge (juce::Colour boxColour, int gap, float fontHeight)
{
    Options options;
    options.boxColour = boxColour.getARGB();
    options.style = boxed;
    options.gap = gap;
    // The badge keeps the default black text colour from Options; only the box colour comes from
    // the caller.
    options.minimumWidth = 60;
    options.fontHeight = fontHeight;
    return options;
}

EasyLabel::Options EasyLabel::sideCaption (juce::Colour textColour, int gap, float fontHeight)
{
    Options options;
    options.textColour = textColour.getARGB();
    // The box is fully transparent. The boxed style still pads the label and upper-cases the text,
    // but nothing shows behind it.
    options.boxColour = 0x00000000;
    options.placement = left;
    options.style = boxed;
    options.gap = gap;
    options.minimumWidth = 60;
    options.fontHeight = fontHeight;
    return options;
}

EasyLabel::EasyLabel (juce::Component* targetComponent, const juce::String& labelText, Options labelOptions)
    : textColour (labelOptions.textColour),
      boxColour (labelOptions.boxColour),
      target (targetComponent),
      text (labelOptions.style == boxed ? labelText.toUpperCase() : labelText),
      options (labelOptions)
{
    jassert (target != nullptr); // a caption needs something to follow

    // With no target the label stays detached, and each later use of target checks for null first.
    if (target == nullptr)
        return;

    target->addComponentListener (this);

    // A target with no parent yet is picked up later by componentParentHierarchyChanged.
    if (target->getParentComponent() != nullptr)
        followTargetParent();

    updatePosition();
    setVisible (target->isVisible());

    setInterceptsMouseClicks (options.interactive, options.interactive);

    // The label also listens to the slider's mouse events, so hovering the slider itself brings up
    // the value overlay.
    if (options.interactive)
        if (auto* slider = getSliderTarget())
            slider->addMouseListener (this, true);

    // Takes the owning reference, and lets go of any label attached before.
    target->getProperties().set (ownerPropertyName, juce::var (this));
}

EasyLabel::~EasyLabel()
{
    // Stops the target's listener calls first, then destroys the editor and the overlay. The
    // overlay unregisters from the slider if it still holds one.
    detachFromTarget();
    valueEditor.reset();
    valueOverlay.reset();
}

void EasyLabel::detachFromTarget()
{
    if (target == nullptr)
        return;

    target->removeComponentListener (this);
    // Removes the mouse listener that was added on a slider target.
    target->removeMouseListener (this);
    target = nullptr;
}

juce::Slider* EasyLabel::getSliderTarget() const
{
    return dynamic_cast<juce::Slider*> (target);
}

void EasyLabel::followTargetParent()
{
    setVisible (true);
    // An index of -1 puts the label last among the parent's children, in front of its siblings,
    // the target included.
    target->getParentComponent()->addChildComponent (this, -1);
    updatePosition();
    setVisible (target->isVisible());
}

//==============================================================================
juce::Font EasyLabel::makeFont() const
{
    switch (options.style)
    {
        case boxed:
            return fonts->regularFont (options.fontHeight);
        case plain:
            // The height is clamped to 0.1 .. 10000 here, while the boxed face receives it
            // unclamped.
            return juce::Font (juce::jlimit (0.1f, 10000.0f, options.fontHeight),
                               options.bold ? juce::Font::bold : juce::Font::plain);
        default:
            return {};
    }
}

void EasyLabel::updatePosition()
{
    if (target == nullptr)
        return;

    const auto font = makeFont();
    const auto textWidth = (int) std::ceil (font.getStringWidthFloat (text));
    // The width is the text width plus 2, raised to the minimum width. For example, a 40-unit text
    // with a minimum of 60 gives 60, and the boxed style then adds 8 and 4, making the label 68 by
    // 18 at font height 14.
    auto w = juce::jmax (textWidth + 2, options.minimumWidth);
    auto h = juce::roundToInt (options.fontHeight);

    if (options.style == boxed)
    {
        w += 8;
        h += 4;
    }

    const auto t = target->getBounds();
    const auto gap = options.gap;

    switch (options.placement)
    {
        // Centred placements split the spare width evenly: a 68-wide label over a 40-wide target
        // starts 14 units left of the target.
        case above: setBounds (t.getX() + (t.getWidth() - w) / 2, t.getY() - h - gap, w, h); break;
        // This placement takes the target's width and ignores w.
        case aboveFullWidth: setBounds (t.getX(), t.getY() - juce::jmax (0, h) - gap, t.getWidth(), juce::jmax (0, h)); break;
        case below: setBounds (t.getX() + (t.getWidth() - w) / 2, t.getBottom() + gap, w, h); break;
        case belowMiddle: setBounds (t.getX() + (t.getWidth() - w) / 2, t.getY() + t.getHeight() / 2 + gap, w, h); break;
        case left: setBounds (t.getX() - w - gap, t.getY() + (t.getHeight() - h) / 2, w, h); break;
        // The label is centred on options.position, which is already in the parent's coordinates.
        case atPoint: setBounds (options.position.x - w / 2, options.position.y - h / 2, w, h); break;
        default: break;
    }
}

juce::Justification EasyLabel::textJustification() const
{
    // A plain caption on the left aligns to the edge facing its target, and a plain full-width
    // caption starts at the left.
    if (options.style == plain && options.placement == left)
        return juce::Justification::right;

    if (options.style == plain && options.placement == aboveFullWidth)
        return juce::Justification::left;

    return juce::Justification::centred;
}

void EasyLabel::paint (juce::Graphics& g)
{
    const auto font = makeFont();
    g.setFont (font);
    const auto showsText = valueOverlay == nullptr && valueEditor == nullptr;

    if (options.style == boxed)
    {
        // The box is 6 units wider than the text and centred, so it can be narrower than the
        // label's minimum width.
        const auto boxWidth = (int) std::ceil (font.getStringWidthFloat (text)) + 6;
        g.setColour (boxColour);
        g.fillRoundedRectangle (juce::Rectangle<int> ((getWidth() - boxWidth) / 2, 0, boxWidth, getHeight()).toFloat(), 3.0f);
    }
    else if (options.style != plain)
    {
        // Unknown styles draw nothing at all.
        return;
    }

    // While the value overlay or the editor is open, it takes the place of the caption text.
    if (showsText)
    {
        g.setColour (textColour);
        g.drawText (text, getLocalBounds(), textJustification(), false);
    }
}

//==============================================================================
void EasyLabel::componentMovedOrResized (juce::Component&, bool, bool)
{
    updatePosition();
}

void EasyLabel::componentVisibilityChanged (juce::Component&)
{
    // The label mirrors its target's visibility.
    if (target != nullptr)
        setVisible (target->isVisible());
}

void EasyLabel::componentParentHierarchyChanged (juce::Component&)
{
    if (target != nullptr && target->getParentComponent() != nullptr)
        followTargetParent();
}

void EasyLabel::componentBeingDeleted (juce::Component&)
{
    // The target's properties, which own this label, go right after. By now a slider target's
    // slider part is already gone: the overlay must not unregister from it.
    if (valueOverlay != nullptr)
        valueOverlay->forgetSlider();

    detachFromTarget();
}

//==============================================================================
void EasyLabel::mouseEnter (const juce::MouseEvent&)
{
    // A label that is not interactive never keeps an overlay.
    if (! options.interactive)
    {
        valueOverlay.reset();
        return;
    }

    // One overlay is made per hover, and only for slider targets. It covers the whole label and
    // forwards its mouse events here, which is how a double-click on it reaches mouseDoubleClick.
    if (valueOverlay == nullptr)
    {
        if (auto* slider = getSliderTarget())
        {
            valueOverlay = std::make_unique<SliderValueOverlay> (*slider, *this);
            valueOverlay->setVisible (true);
            addChildComponent (valueOverlay.get(), -1);
            valueOverlay->setBounds (getLocalBounds());
            valueOverlay->addMouseListener (this, true);
        }
    }

    repaint();
}

void EasyLabel::mouseExit (const juce::MouseEvent&)
{
    // isMouseOver(true) counts children, so moving from the label onto its own overlay keeps the
    // overlay.
    if (! isMouseOver (true))
    {
        valueOverlay.reset();
        repaint();
    }
}

void EasyLabel::mouseDoubleClick (const juce::MouseEvent& e)
{
    auto* slider = getSliderTarget();

    // Only a double-click on the overlay itself opens the editor; a double-click on the slider,
    // also heard here, is ignored.
    if (! options.interactive || valueOverlay == nullptr || e.eventComponent != valueOverlay.get() || slider == nullptr)
        return;

    valueOverlay.reset();

    auto editor = std::make_unique<juce::TextEditor> (juce::String(), 0);
    editor->addListener (this);
    valueEditor = std::move (editor); // replaces (and destroys) an editor still open
    valueEditor->setVisible (true);
    addChildComponent (valueEditor.get(), -1);
    valueEditor->setBounds (getLocalBounds());
    // The editor takes keyboard focus so typing goes straight in. It is not deleted on dismissal,
    // so valueEditor stays its only owner.
    valueEditor->enterModalState (true, nullptr, false);
}

void EasyLabel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    if (auto* slider = getSliderTarget())
    {
        // The slider's own text-to-value conversion reads the typed text, matching how the overlay
        // prints values.
        const auto value = slider->getValueFromText (editor.getText());

        // JUCE reads "nan" and "inf" as numbers; neither may reach the value the slider drives.
        if (std::isfinite (value))
            slider->setValue (value, juce::sendNotification);
    }

    // The editor closes whether or not the value was accepted.
    closeValueEditor();
}

void EasyLabel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    closeValueEditor();
}

void EasyLabel::closeValueEditor()
{
    // The editor calls its listeners with a bail-out check, so it may go from inside one.
    valueEditor.reset();
    repaint();
}

//==============================================================================
EasyLabel::SliderValueOverlay::SliderValueOverlay (juce::Slider& s, EasyLabel& label)
    : slider (&s),
      owner (label)
{
    // Listening to the slider lets the shown value follow every change.
    slider->addListener (this);
}

EasyLabel::SliderValueOverlay::~SliderValueOverlay()
{
    // Skips unregistering once forgetSlider has run during the slider's deletion.
    if (slider != nullptr)
        slider->removeListener (this);
}

void EasyLabel::SliderValueOverlay::paint (juce::Graphics& g)
{
    if (slider == nullptr)
        return;

    g.setColour (owner.textColour);
    // Uses the owner's colour and justification, so the value sits where the caption text was.
    g.drawText (slider->getTextFromValue (slider->getValue()), getLocalBounds(), owner.textJustification(), true);
}

void EasyLabel::SliderValueOverlay::sliderValueChanged (juce::Slider*)
{
    repaint();
}
