/*
 * Builds and lays out a dialog panel with a centred text, an optional extra component and a row of
 * buttons, which it can lay over an audio plugin editor. addButton and setText fill it; setText
 * then lays it out, shows it on top and puts the keyboard focus on the extra component.
 * attachToEditor finds the editor up the parent chain, adds the dialog to it and sizes it to fill
 * it. Through placeBackdrop, a DialogBackdrop stays directly behind the dialog in the same parent
 * and follows its visibility. A button click hides the dialog and reports the button's index to
 * the listener, then to onButton.
 */
#include "qvf_plugin/xci/dialogs/GenericDialog.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace qvf
{
namespace
{
const juce::DropShadow dialogShadow { juce::Colour (0xff000000), 4, { 3, 3 } };

constexpr float panelOpacity = 0.8f;
constexpr float frameInset = 5.0f;
constexpr float frameThickness = 2.0f;
constexpr float logoOpacity = 0.3f;
constexpr float logoMaxHeight = 50.0f;
constexpr float logoRightInset = 20.0f;
constexpr float logoCentreY = 35.0f;
} // namespace

GenericDialog::GenericDialog()
    : shadower (dialogShadow)
{
    // The shadow follows this component as it moves and shows; the dialog stays hidden until
    // setText or attachToEditor shows it.
    shadower.setOwner (this);
    setVisible (false);
}

// Buttons go before the component base; OwnedArray deletes them last first.
GenericDialog::~GenericDialog() = default;

void GenericDialog::setText (const juce::AttributedString& newText)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto centred = newText;
    // Only the copy is re-justified, so the caller's text keeps its own justification.
    centred.setJustification (juce::Justification::centred);
    text.setText (centred);

    // layoutItems adds the children before resized sizes them.
    layoutItems();
    resized();

    setVisible (true);
    setAlwaysOnTop (true);
    toFront (false);
    // After toFront, because the backdrop must sit directly behind the dialog's new place among
    // its siblings.
    placeBackdrop();
    focusField();
}

void GenericDialog::placeBackdrop()
{
    // The backdrop follows the dialog: it leaves its old parent when the dialog has none;
    // otherwise it becomes a sibling that fills the parent, directly behind the dialog and visible
    // exactly while the dialog is.
    auto* parent = getParentComponent();

    if (parent == nullptr)
    {
        if (auto* previous = backdrop.getParentComponent())
            previous->removeChildComponent (&backdrop);

        return;
    }

    if (backdrop.getParentComponent() != parent)
        parent->addChildComponent (backdrop);

    backdrop.setBounds (parent->getLocalBounds());
    backdrop.setVisible (isVisible());
    backdrop.toBehind (this);
}

void GenericDialog::parentHierarchyChanged()
{
    FocusKeepingComponent::parentHierarchyChanged();
    placeBackdrop();
}

void GenericDialog::visibilityChanged()
{
    FocusKeepingComponent::visibilityChanged();
    placeBackdrop();
}

bool GenericDialog::focusFieldIfShowing()
{
    // False lets FocusKeepingComponent focus the dialog itself, so keys still reach keyPressed.
    if (extraComponent == nullptr || ! extraComponent->isShowing())
        return false;

    extraComponent->grabKeyboardFocus();
    return true;
}

bool GenericDialog::keyPressed (const juce::KeyPress& key)
{
    // A button's key answers when pressed: the dialog keeps the keys' states from JUCE's watch of
    // shortcuts (FocusKeepingComponent), which would answer at the key's release, after whatever the
    // press did (a focused button pressed with Return, say).
    for (auto* button : buttons)
    {
        // The first button registered for the key wins; the rest are not tried.
        if (button->isRegisteredForShortcut (key))
        {
            button->triggerClick();
            return true;
        }
    }

    return FocusKeepingComponent::keyPressed (key);
}

void GenericDialog::addButton (const juce::String& buttonText, const juce::KeyPress& shortcut)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* button = buttons.add (new juce::TextButton (buttonText));
    button->addListener (this);
    // Tab reaches it, and the look shows when it holds the keys.
    button->setHasFocusOutline (true);

    // An invalid key press adds no shortcut.
    if (shortcut.isValid())
        button->addShortcut (shortcut);

    // The row is rebuilt from the array, so its children keep the buttons' order.
    buttonRow.removeAllChildren();

    for (auto* b : buttons)
        buttonRow.addAndMakeVisible (b);

    // With no width limit every button fits in one row here; resized lays them out again within
    // the content width.
    layoutButtons (std::numeric_limits<int>::max());
    layoutItems();
}

void GenericDialog::layoutButtons (int maxRowWidth)
{
    // Rows are filled in the buttons' order; a button that does not fit beside the previous ones
    // starts the next row. Each row ends at the right edge, as a single row does.
    std::vector<std::vector<juce::TextButton*>> rows;
    std::vector<int> rowWidths;

    for (auto* b : buttons)
    {
        // Each button is at least buttonWidth wide, and never wider than the row unless the row is
        // narrower than buttonWidth.
        const int width = juce::jmin (juce::jmax (buttonWidth, b->getBestWidthForHeight (buttonHeight)),
                                      juce::jmax (buttonWidth, maxRowWidth));
        b->setSize (width, buttonHeight);

        // Each row's width starts at -margin, so its first button adds only its own width. Say
        // margin is 10, the limit is 200 and three buttons are 80 wide: the widths go 80, then
        // 170, then 260, which exceeds 200, so the third button starts a second row at 80.
        if (rows.empty() || rowWidths.back() + margin + width > maxRowWidth)
        {
            rows.emplace_back();
            rowWidths.push_back (-margin);
        }

        rows.back().push_back (b);
        rowWidths.back() += margin + width;
    }

    const int rowAreaWidth = rowWidths.empty() ? 0 : *std::max_element (rowWidths.begin(), rowWidths.end());

    for (size_t r = 0; r < rows.size(); ++r)
    {
        // Rows are right-aligned within the width of the widest row: in the example above the
        // second row starts at x = 170 - 80 = 90.
        int x = rowAreaWidth - rowWidths[r];

        for (auto* b : rows[r])
        {
            b->setTopLeftPosition (x, (int) r * (buttonHeight + margin));
            x += b->getWidth() + margin;
        }
    }

    const int numRows = (int) rows.size();
    // With no buttons the row is still buttonHeight tall, so resized always leaves room for it.
    buttonRow.setSize (juce::jmax (0, rowAreaWidth), juce::jmax (buttonHeight, numRows * (buttonHeight + margin) - margin));
}

void GenericDialog::layoutItems()
{
    // Order matters: resized counts these items to find the gaps between them.
    items.clearQuick();
    items.add (&text);

    if (extraComponent != nullptr)
        items.add (extraComponent.get());

    items.add (&buttonRow);

    for (auto* item : items)
        addAndMakeVisible (item);
}

// Static so that DialogBox draws the same panel: a translucent black fill and a bright frame inset
// by frameInset.
void GenericDialog::drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    g.setColour (juce::Colour (0xff000000).withAlpha (panelOpacity));
    g.fillRoundedRectangle (bounds, cornerRadius);

    g.setColour (schemeTextBright);
    g.drawRoundedRectangle (bounds.reduced (frameInset), cornerRadius, frameThickness);
}

void GenericDialog::paint (juce::Graphics& g)
{
    drawPanel (g, getLocalBounds().toFloat());

    // The maker's logo, faint, its right edge 20 from the right and centred on y = 35. An image
    // without size is drawn untransformed, which shows nothing.
    const auto& logo = sharedResources->headerImage;
    juce::AffineTransform logoTransform;

    if (logo.getWidth() > 0 && logo.getHeight() > 0)
    {
        // The scale fits the logo both to logoMaxHeight and to the dialog's right half less the
        // inset. A 200 by 100 logo in a 400-wide dialog gets min(0.5, 0.9) = 0.5, with its top
        // left at (280, 10).
        const auto scale = juce::jmin (logoMaxHeight / (float) logo.getHeight(),
                                       ((float) (getWidth() / 2) - logoRightInset) / (float) logo.getWidth());
        logoTransform = juce::AffineTransform::scale (scale)
                            .translated ((float) getWidth() - logoRightInset - (float) logo.getWidth() * scale,
                                         logoCentreY - (float) logo.getHeight() * scale * 0.5f);
    }

    // The layer draws the whole logo at logoOpacity over the panel.
    g.beginTransparencyLayer (logoOpacity);
    g.drawImageTransformed (logo, logoTransform);
    g.endTransparencyLayer();
}

void GenericDialog::resized()
{
    const int m = margin;

    // A dialog no larger than its margins keeps its previous layout.
    if (getHeight() <= 2 * m || getWidth() <= 2 * m)
        return;

    const int availableWidth = juce::jmax (0, getWidth() - 2 * m - 2 * contentInset);
    const int availableHeight = juce::jmax (0, getHeight() - 2 * m - 2 * contentInset);
    const int contentWidth = juce::jmin (availableWidth, maxContentSize);
    const int contentHeight = juce::jmin (availableHeight, maxContentSize);
    // Content is capped at maxContentSize and centred in the space the margins and insets leave.
    const int x0 = m + contentInset + (availableWidth - contentWidth) / 2;
    const int y0 = m + contentInset + (availableHeight - contentHeight) / 2;

    layoutButtons (contentWidth);

    const bool hasExtra = extraComponent != nullptr;
    // Items count one gap each, less one, so the text gets what the gaps, the button row and the
    // extra component leave. Say itemGap is 10, with content 300 high, three items, a 20-high row
    // and a 24-high extra: 300 - 30 - 20 + 10 - 24 = 236.
    const int textHeight = contentHeight - itemGap * items.size() - buttonRow.getHeight() + itemGap
                           - (hasExtra ? extraComponentHeight : 0);

    text.setBounds (x0, y0, contentWidth, juce::jmax (0, textHeight));

    int rowY = y0 + textHeight + itemGap;

    if (hasExtra)
    {
        extraComponent->setBounds (x0, y0 + textHeight + itemGap, contentWidth, extraComponentHeight);
        rowY = y0 + textHeight + extraComponent->getHeight() + 2 * itemGap;
    }

    // The button row lines up with the content's right edge, below the text and the extra
    // component.
    buttonRow.setTopLeftPosition (x0 + contentWidth - buttonRow.getWidth(), rowY);
}

void GenericDialog::lookAndFeelChanged()
{
    // Button widths follow the look-and-feel's fonts.
    resized();
}

void GenericDialog::parentSizeChanged()
{
    auto* parent = getParentComponent();

    if (! fillParent || parent == nullptr)
        return;

    // The dialog fills the parent less fillParentInset in each dimension, half on each side, and
    // follows the parent's size.
    setBounds (parent->getLocalBounds().withSizeKeepingCentre (parent->getWidth() - fillParentInset,
                                                               parent->getHeight() - fillParentInset));
    setAlwaysOnTop (true);
}

void GenericDialog::buttonClicked (juce::Button* button)
{
    if (isCurrentlyModal())
        exitModalState (0);

    // Hiding first hands the focus back and hides the backdrop (through visibilityChanged) before
    // the listener runs.
    setVisible (false);

    // A button not in the array gives index -1.
    const int index = buttons.indexOf (static_cast<juce::TextButton*> (button));
    const juce::Component::SafePointer<GenericDialog> self (this);

    if (listener != nullptr)
        listener->dialogDismissed (index);

    // The listener may have deleted the dialog.
    if (self != nullptr && onButton != nullptr)
    {
        // Calling a copy keeps the callback alive if it replaces onButton or deletes the dialog.
        const auto callback = onButton;
        callback (index);
    }
}
juce::AudioProcessorEditor* GenericDialog::findEditor (juce::Component* start)
{
    auto* candidate = start;

    // Checks start itself and up to maxAncestorsSearched of its ancestors.
    for (int i = 0; candidate != nullptr && i <= maxAncestorsSearched; ++i, candidate = candidate->getParentComponent())
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (candidate))
            return editor;

    return nullptr;
}

bool GenericDialog::attachToEditor (juce::Component* start)
{
    auto* editor = findEditor (start);

    if (editor == nullptr)
        return false;

    // Shown first, so the backdrop placed by the parent change below is visible too.
    setVisible (true);
    editor->addAndMakeVisible (*this);
    toFront (false);
    placeBackdrop();
    // Set only now, so that parentSizeChanged fills the editor from here on, starting with the
    // call just below.
    fillParent = true;
    parentSizeChanged();
    return true;
}
} // namespace qvf
