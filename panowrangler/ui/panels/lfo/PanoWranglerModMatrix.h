#pragma once

#include "panowrangler/ui/theme/PanoWranglerColours.h"
#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/store/UiDefinition.h"
#include "qvf_plugin/xci/context/ObjConfig.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The LFO panel's modulation destination: shows the stored destination as a word ("WIDTH",
    "ROTATE", "PAN") and, when clicked, offers "PAN", "ROTATION" and "WIDTH" in a menu whose
    choice is written to the store value bound to "p_mod_dest_a". The button follows that value
    through the binding; it never changes its destination itself.

    Owned by the LFO panel, which owns definition and outlives it; the button withdraws its store
    callback, and closes its menu, when it goes. Message thread only. */
class PanoWranglerModMatrix : public juce::Button
{
public:
    static constexpr const char* destinationAttribute = "p_mod_dest_a";
    static constexpr juce::uint32 textColour = PanoWranglerColours::accent;
    static constexpr float textHeight = 11.0f;

    enum Destination
    {
        width = 0,
        rotation = 1,
        pan = 2
    };

    /** Binds "p_mod_dest_a" of uiDefinition. The context is the panel's; the button needs nothing
        of it beyond the definition. */
    PanoWranglerModMatrix (qvf::ObjConfig& objConfig, qvf::UiDefinition& uiDefinition);
    ~PanoWranglerModMatrix() override;

    /** The word the button shows for a destination; empty for anything but 0, 1 and 2. */
    static juce::String buttonText (int destination);

    /** The destination menu, top to bottom "PAN", "ROTATION", "WIDTH"; each item's action
        chooses its destination. */
    juce::PopupMenu createMenu();

    /** Writes a destination to the bound store value; nothing happens when the attribute is
        unbound. */
    void chooseDestination (int newDestination);

    int getDestination() const noexcept { return destination; }

protected:
    /** Opens the destination menu inside the component that holds the LFO panel, at the mouse. */
    void clicked() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::SharedResourcePointer<SharedFonts> fonts;
    qvf::UiDefinition& uiDefinition;
    int destination = width;
    qvf::AttributeBinding binding;
    juce::Component::SafePointer<juce::Component> openMenu; // the window of the menu last opened, while it lives

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerModMatrix)
};
