#include "qvf_plugin/xci/windows/BasicWindowHolder.h"

#include "qvf_plugin/xci/focus/SeenFocusTraverser.h"
#include "qvf_plugin/xci/focus/WindowFocus.h"
#include "qvf_plugin/xci/focus/WindowKeys.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
namespace
{
constexpr float backdropBrightness = 0.5f;
constexpr juce::uint8 backdropAlpha = 0x80;
constexpr float gradientBottomBrightness = 0.8f;
constexpr juce::uint8 frameOutlineAlpha = 0x33;
constexpr juce::uint8 closeGlyphAlphaHighlighted = 0xb2;
constexpr juce::uint8 closeGlyphAlpha = 0x66;
constexpr int closeButtonInset = 2;
constexpr double fadeStartSpeed = 0.0;
constexpr double fadeEndSpeed = 0.0;

void fillVerticalGradient (juce::Graphics& g, juce::Rectangle<int> area, juce::Colour top)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, (float) area.getY(),
                                                       top.withMultipliedBrightness (gradientBottomBrightness),
                                                       (float) area.getBottom()));
    g.fillRect (area);
}
} // namespace

BasicWindowHolder::CloseButton::CloseButton()
    : juce::Button ("Close Button")
{
    setButtonText ("X");
    // Tab reaches it, and it shows when it holds the keys. A click leaves the keys where they
    // were: holding them after a click, it would close the window on the next Return, which the
    // user meant for something else.
    setWantsKeyboardFocus (true);
    setHasFocusOutline (true);
    setMouseClickGrabsKeyboardFocus (false);
}

void BasicWindowHolder::CloseButton::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const int w = getWidth(), h = getHeight();

    g.fillAll (schemeText);
    const bool holdsTheKeys = hasKeyboardFocus (false);
    g.setColour (schemeBackground.withAlpha (highlighted || holdsTheKeys ? closeGlyphAlphaHighlighted : closeGlyphAlpha));

    const int glyphSize = juce::jmax (0, h - 2 * closeButtonInset);
    g.setFont (juce::Font (sharedResources->iconTypeface).withHeight ((float) glyphSize));
    g.drawText (juce::String::charToString (closeGlyph),
                juce::Rectangle<int> (closeButtonInset, closeButtonInset, juce::jmax (0, w - 2 * closeButtonInset), glyphSize),
                juce::Justification::centred, false);

    // Holding the keys, the cross shows as under the mouse and the faint outline becomes a ring
    // in the title's own colour, which reads on the bright title bar where the bright ring of the
    // dialog buttons would not.
    if (holdsTheKeys)
        g.setColour (schemeBackground);

    g.drawRoundedRectangle (juce::Rectangle<int> (1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2)).toFloat(), 1.0f, 2.0f);
}

BasicWindowHolder::BasicWindowHolder()
    : backgroundColour (schemeBackground)
{
    addAndMakeVisible (closeButton);
    closeButton.addListener (this);

    // The window holds the keys itself when nothing of its content takes them, so that Escape
    // closes it; Tab stays among its own controls.
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
}

BasicWindowHolder::~BasicWindowHolder()
{
    animator.cancelAllAnimations (false);
}

void BasicWindowHolder::setContent (juce::Component* newContent)
{
    content = newContent;

    if (content != nullptr)
        addAndMakeVisible (content);

    resized();
}

void BasicWindowHolder::setVisible (bool shouldBeVisible)
{
    // The animator hides and shows the component itself; those calls change visibility only.
    if (changingVisibility)
    {
        juce::Component::setVisible (shouldBeVisible);
        return;
    }

    const juce::ScopedValueSetter<bool> guard (changingVisibility, true);

    if (shouldBeVisible)
    {
        if (! isVisible() || getAlpha() != 1.0f)
        {
            // Faintly there from the first frame, the window is seen and holds the keys at once:
            // a key pressed while it fades in is meant for it.
            setAlpha (juce::jmax (getAlpha(), fadeInStartAlpha));
            juce::Component::setVisible (true);
            animator.animateComponent (this, getBounds(), 1.0f, fadeInMs, false, fadeStartSpeed, fadeEndSpeed);
        }

        toFront (false);
        takeTheKeys();
        return;
    }

    if (isShowing())
        animator.animateComponent (this, getBounds(), 0.0f, fadeOutMs, true, fadeStartSpeed, fadeEndSpeed);

    juce::Component::setVisible (false);
}

void BasicWindowHolder::paint (juce::Graphics& g)
{
    const auto c = backgroundColour;

    g.fillAll (c.withMultipliedBrightness (backdropBrightness).withAlpha (backdropAlpha));

    fillVerticalGradient (g, frameArea, c);
    g.setColour (schemeTextBright.withAlpha (frameOutlineAlpha));
    g.drawRect (frameArea, (int) frameThickness);

    fillVerticalGradient (g, titleArea, schemeTextBright);

    g.setColour (c);
    g.drawText (title, titleArea.reduced (1), juce::Justification::centred, true);
}

void BasicWindowHolder::resized()
{
    if (content == nullptr)
        return;

    const int W = getWidth(), H = getHeight();
    const int m = margin, p = contentGap, t = titleHeight;
    int offX = 0, offY = 0;

    if (preferredContentWidth > 0 && preferredContentHeight > 0)
    {
        const int availableWidth = W - 2 * p - 2;
        const int availableHeight = H - 2 * p - t - 2;
        offX = availableWidth > preferredContentWidth ? (availableWidth - preferredContentWidth) / 2 : 0;
        offY = availableHeight > preferredContentHeight ? (availableHeight - preferredContentHeight) / 2 : 0;
    }

    const int fw = juce::jmax (0, juce::jmax (0, W - 2 * m) - 2 * offX);
    const int fh = juce::jmax (0, juce::jmax (0, H - 2 * m) - 2 * offY);
    frameArea = { m + offX, m + offY, fw, fh };
    titleArea = { frameArea.getX() + 1, frameArea.getY() + 1, fw > 2 ? fw - 2 : 0, t };
    contentArea = { frameArea.getX() + p, frameArea.getY() + t + p,
                    juce::jmax (0, fw - 2 * p), juce::jmax (0, juce::jmax (0, fh - 2 * p) - t) };
    content->setBounds (contentArea);

    const int s = juce::jmax (0, t - 4);
    closeButton.setBounds (titleArea.getX() + 2, titleArea.getY() + 2, s, s);
}

void BasicWindowHolder::buttonClicked (juce::Button*)
{
    setVisible (false);
}

bool BasicWindowHolder::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress (juce::KeyPress::escapeKey))
    {
        setVisible (false);
        return true;
    }

    return WindowKeys::handle (*this, key);
}

std::unique_ptr<juce::ComponentTraverser> BasicWindowHolder::createKeyboardFocusTraverser()
{
    return std::make_unique<SeenFocusTraverser>();
}

void BasicWindowHolder::takeTheKeys()
{
    if (! isShowing())
        return;

    SeenFocusTraverser traverser;

    // The close button comes first in the Tab order but never takes the keys here: the next
    // Return would close the window unasked.
    auto* first = content != nullptr ? traverser.getDefaultComponent (content) : nullptr;
    auto& taker = first != nullptr ? *first : *this;
    taker.grabKeyboardFocus();

    // Opened from a pop-up menu's choice, the window gets the system's focus back only now, or
    // has taken it back as the menu closed with the system's answer still on its way, and would
    // hand it to what held it before the menu: the keys go back to the control that took them,
    // not to the window around it, which answers no arrow.
    WindowFocus::settleOn (taker);
}
} // namespace qvf
