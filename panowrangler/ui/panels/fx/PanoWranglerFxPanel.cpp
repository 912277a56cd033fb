/*
 * Builds the effect panel's four pages and its mix knob, and keeps the selector, the visible page
 * and the caption in step with the "fx_selection" store value. A selector click writes the bound
 * value and shows the page at once. A stored value re-selects the button without calling onChange,
 * shows the page and renames the caption. "p_fx_enable" sets the panel's dimmed look. The pages
 * fill the whole panel, and the mix knob and selector lie in front of them.
 */
#include "panowrangler/ui/panels/fx/PanoWranglerFxPanel.h"

#include "panowrangler/ui/panels/EnabledLook.h"
#include "panowrangler/ui/theme/EasyLabel.h"

#include <cmath>

namespace
{
using Knob = PanoWranglerFxPanel::Knob;

const juce::Rectangle<int> switchBounds { 50, 120, 43, 27 };

/** The effect a stored selection names; -1, which names none, for a number no int can hold. */
int toEffect (const juce::var& value)
{
    // Only a double needs the range check. A finite value under 1e9 in size is truncated toward
    // zero, so 2.7 gives 2, while NaN, infinity or 3e9 give -1; showPage then hides every page,
    // and effectName gives an empty caption.
    if (value.isDouble())
    {
        const auto number = (double) value;
        return std::isfinite (number) && std::abs (number) < 1.0e9 ? (int) number : -1;
    }

    return (int) value;
}

/** How one page knob looks: its caption box above it, in the knob's colour, and the knob's own
    texts. */
struct KnobLook
{
    // The fields are in aggregate order, so a look given as { "SIZE" } keeps steelblue, a gap of
    // -5, empty texts and no midpoint.
    const char* caption;
    juce::Colour colour = juce::Colours::steelblue;
    int gap = -5;
    const char* leftLabel = "";
    const char* rightLabel = "";
    const char* midPointLabel = "";
    const char* units = "";
    bool midpoint = false;
};

/** Adds the knob to its page, attaches its caption, then gives it its look. */
void addKnob (juce::Component& page, Knob& knob, const KnobLook& look)
{
    page.addAndMakeVisible (knob, -1);

    new EasyLabel (&knob, look.caption, EasyLabel::badge (look.colour, look.gap)); // owned by the knob's property

    knob.colour = look.colour;
    knob.leftLabel = look.leftLabel;
    knob.rightLabel = look.rightLabel;
    knob.midPointLabel = look.midPointLabel;
    knob.units = look.units;
    knob.midpoint = look.midpoint;
}

void addSwitch (juce::Component& page, PanoWranglerFxPanel::Switch& button, const juce::String& text)
{
    button.setButtonText (text); // repaints when the text changes
    page.addAndMakeVisible (button, -1);
}
} // namespace

//==============================================================================
PanoWranglerFxPanel::PitchPanel::PitchPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition)
    : detuneKnob ("Detune", config, definition, detuneAttribute),
      timingKnob ("Timing", config, definition, timingAttribute),
      swapButton (config, definition, swapAttribute)
{
    setComponentID ("DETUNE");
    addKnob (*this, detuneKnob, { "DETUNE", juce::Colours::steelblue, -5, "0", "1", "", "cents" });
    // The page spans the whole panel, so it takes no clicks itself and only its controls receive
    // them; every page below does the same.
    setInterceptsMouseClicks (false, true);

    addKnob (*this, timingKnob, { "TIMING", PanoWranglerKnob::defaultColour, -5, "Tight", "Loose" });
    // Whole steps over the range the attribute gave, shown as a percentage of it.
    if (timingKnob.isEnabled())
        timingKnob.setRange (timingKnob.getMinimum(), timingKnob.getMaximum(), 1.0);
    timingKnob.percentage = true;
    timingKnob.setPlacement (qvf::LabelledComponent::Placement::above, -1, 10);

    addSwitch (*this, swapButton, "R-L");
}

PanoWranglerFxPanel::PitchPanel::~PitchPanel() = default;

void PanoWranglerFxPanel::PitchPanel::resized()
{
    detuneKnob.setBounds (fxPageKnobBounds);
    timingKnob.setBounds (fxPageKnobBounds.withX (15));
    swapButton.setBounds (switchBounds);
}

//==============================================================================
PanoWranglerFxPanel::DelayPanel::DelayPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition)
    : delayKnob ("Delay Time", config, definition, delayAttribute)
{
    setComponentID ("DELAY");
    // The delay knob is a midpoint knob that reads "40ms" at both ends and "0ms" at its centre,
    // with a caption gap of 0.
    addKnob (*this, delayKnob, { "DELAY", juce::Colours::steelblue, 0, "40ms", "40ms", "0ms", "ms", true });
    setInterceptsMouseClicks (false, true);
}

PanoWranglerFxPanel::DelayPanel::~DelayPanel() = default;

void PanoWranglerFxPanel::DelayPanel::resized()
{
    delayKnob.setBounds (fxPageKnobBounds);
}

//==============================================================================
PanoWranglerFxPanel::ExpanderPanel::ExpanderPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition)
    : sizeKnob ("Size", config, definition, sizeAttribute),
      warmButton (config, definition, warmAttribute)
{
    setComponentID ("EXPANDER");
    addKnob (*this, sizeKnob, { "SIZE" });
    setInterceptsMouseClicks (false, true);
    addSwitch (*this, warmButton, "WARM");
}

PanoWranglerFxPanel::ExpanderPanel::~ExpanderPanel() = default;

void PanoWranglerFxPanel::ExpanderPanel::resized()
{
    sizeKnob.setBounds (fxPageKnobBounds);
    warmButton.setBounds (switchBounds);
}

//==============================================================================
PanoWranglerFxPanel::SplitPanel::SplitPanel (qvf::ObjConfig& config, qvf::UiDefinition& definition)
    : splitKnob ("Split Tune", config, definition, splitAttribute)
{
    setComponentID ("SPLIT");
    addKnob (*this, splitKnob, { "FOCUS", juce::Colours::steelblue, -5, "", "", "", "", true });
    setInterceptsMouseClicks (false, true);
}

PanoWranglerFxPanel::SplitPanel::~SplitPanel() = default;

void PanoWranglerFxPanel::SplitPanel::resized()
{
    splitKnob.setBounds (fxPageKnobBounds);
}

//==============================================================================
juce::String PanoWranglerFxPanel::effectName (int effect)
{
    const char* names[] = { "DETUNE", "DELAY", "REFLECT", "SPLIT" };
    // isPositiveAndBelow keeps the table read in range: 2 gives "REFLECT", while 4 or -1 give an
    // empty string.
    return juce::isPositiveAndBelow (effect, numEffects) ? names[effect] : "";
}

PanoWranglerFxPanel::PanoWranglerFxPanel (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
    // The values are 0 to 3 in effect order, each captioned by effectName, so one selector value
    // names both a page index and a caption.
    for (int index = 0; index < numEffects; ++index)
        selector.addSelectionButton (effectName (index), index);

    // Only button clicks arrive here; selectionStored calls selectValue with false, which does not
    // call onChange.
    selector.onChange = [this] (const juce::var& value)
    { selectorChanged (value); };

    // Registered once: configure replaces the pages and the mix knob, never these.
    selectionBinding = definition.bindAttribute (selectionAttribute, [this] (const juce::var& value)
                                                 { selectionStored (value); });
    enableBinding = definition.bindAttribute (enableAttribute, [this] (const juce::var& value)
                                              { enableStored (value); });

    setInterceptsMouseClicks (false, true);
}

PanoWranglerFxPanel::~PanoWranglerFxPanel() = default;

void PanoWranglerFxPanel::configure()
{
    // Each new page takes the place of the earlier one of its kind; the replaced controls
    // withdraw their store callbacks as they go.
    detunePage = std::make_unique<PitchPanel> (config, definition);
    delayPage = std::make_unique<DelayPanel> (config, definition);
    expanderPage = std::make_unique<ExpanderPanel> (config, definition);
    splitPage = std::make_unique<SplitPanel> (config, definition);
    // The pages are kept in effect order, so showPage and the selector use one index: 0 detune, 1
    // delay, 2 reflect, 3 split.
    pages = { detunePage.get(), delayPage.get(), expanderPage.get(), splitPage.get() };

    for (auto* page : pages)
        addAndMakeVisible (page, -1);

    // The mix knob is added after the pages, so it lies in front of them and stays clickable over
    // their area.
    mixKnob = std::make_unique<Knob> ("FX Mix", config, definition, mixAttribute);
    addKnob (*this, *mixKnob, { "MIX", PanoWranglerKnob::defaultColour, -5, "Dry", "Wet" });

    addAndMakeVisible (selector, -1);
    selector.toFront (false); // a selector added by an earlier configure keeps its place otherwise
    selector.setWantsKeyboardFocus (false);

    // Page 0 is shown after each build. The caption keeps its last text until a stored selection
    // renames it.
    showPage (0);
    // Called directly because a rebuild need not change the panel's size, so no resize would reach
    // the new pages.
    resized();
}

void PanoWranglerFxPanel::resized()
{
    for (auto* page : pages)
        page->setBounds (getLocalBounds());

    if (mixKnob != nullptr)
        mixKnob->setBounds (fxPageKnobBounds.getX(), 65, 90, 90);

    selector.setBounds (20, 15, getWidth() - 30, 26);
}

void PanoWranglerFxPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    g.setFont (fonts->regularFont (captionHeight));
    g.setColour (juce::Colour (captionColour));
    // Glyphs beyond the box are left out rather than shortened to an ellipsis.
    g.drawText (caption, juce::Rectangle<int> (15, 90, 60, 20), juce::Justification::centredLeft, false);

    // The caption stands in the gap between the upper and the lower rule.
    g.fillRect (15, 15, 1, 70);

    // The lower rule runs from y 145 to 15 rows above the bottom, and the test keeps its height
    // positive. A 300-high panel draws rows 145 to 284, while a panel 160 high or less draws none.
    if (getHeight() - 15 > 145)
        g.fillRect (15, 145, 1, getHeight() - 160);
}

void PanoWranglerFxPanel::showPage (int page)
{
    // Only the page whose index equals the effect is shown; -1 or any value outside 0 to 3 hides
    // them all.
    for (int i = 0; i < pages.size(); ++i)
        pages.getUnchecked (i)->setVisible (i == page);
}

void PanoWranglerFxPanel::selectorChanged (const juce::var& value)
{
    juce::Value bound;

    // The value is written only when the selection attribute has a bound store value. The page
    // changes either way, but the caption changes only in selectionStored.
    if (definition.getBoundValue (selectionAttribute, bound))
        bound = value;

    showPage (toEffect (value));
}

void PanoWranglerFxPanel::selectionStored (const juce::var& value)
{
    const auto selected = toEffect (value);
    // Passing false selects the button without calling onChange, so the stored value is not
    // written back from here.
    selector.selectValue (juce::var (selected), false);
    selector.repaint();
    showPage (selected);
    caption = effectName (selected);
    repaint();
}

void PanoWranglerFxPanel::enableStored (const juce::var& value)
{
    // Switch::isOn turns the stored value into the on flag that EnabledLook applies to this panel.
    EnabledLook::apply (*this, Switch::isOn (value));
}
